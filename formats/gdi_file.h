// The GDI file (the page-file format of the system) and the job header that
// the driver sends ahead of a job's pages. All integers are little-endian;
// every offset stored in a file counts from the start of that file's header
// (for an embedded document, from the start of the embedded document).
//
// A file holds: a 544-byte page header at 0 (NT form or packed form), the
// 400-byte page index at 544, the first 2,000-byte directory block at 944,
// then page data, with further directory blocks between the page data.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

static_assert(std::endian::native == std::endian::little);

// Layout.
inline constexpr size_t GDI_HEADER_SIZE = 544;
inline constexpr uint32_t GDI_INDEX_OFFSET = 544;
inline constexpr size_t GDI_INDEX_ENTRIES = 100;
inline constexpr size_t GDI_INDEX_SIZE = 400;
inline constexpr uint32_t GDI_FIRST_BLOCK_OFFSET = 944;
inline constexpr size_t GDI_BLOCK_ENTRIES = 100;
inline constexpr size_t GDI_DIR_ENTRY_SIZE = 20;
inline constexpr size_t GDI_DIR_BLOCK_SIZE = 2000;
// Where the data of the first page starts; also the head size of a one-page file.
inline constexpr uint32_t GDI_FIRST_PAGE_DATA_OFFSET = 2944;
inline constexpr size_t GDI_MAX_BLOCKS = 100;
inline constexpr uint32_t GDI_MAX_PAGES = 10000;
// Blank lines after each page's own lines.
inline constexpr uint16_t GDI_TRAILER_LINES = 4;

static_assert(GDI_FIRST_BLOCK_OFFSET == GDI_INDEX_OFFSET + GDI_INDEX_SIZE);
static_assert(GDI_FIRST_PAGE_DATA_OFFSET == GDI_FIRST_BLOCK_OFFSET + GDI_DIR_BLOCK_SIZE);
static_assert(GDI_MAX_PAGES == GDI_MAX_BLOCKS * GDI_BLOCK_ENTRIES);

// Magics and header forms.
inline constexpr char GDI_MAGIC_NT[4] = {'T', 'S', 'N', 'T'};
inline constexpr char GDI_MAGIC_PACKED[4] = {'T', 'S', 'F', 'W'};
inline constexpr size_t GDI_PACKED_MAGIC_OFFSET = 38;
inline constexpr uint16_t GDI_HEADER_FORM_NT = 2;
inline constexpr uint16_t GDI_HEADER_FORM_PACKED = 3;
inline constexpr uint16_t GDI_FIXED_WORD_44 = 2;
inline constexpr uint16_t GDI_FIXED_WORD_46 = 1;
inline constexpr size_t GDI_PATH_CHARS = 144;
inline constexpr size_t GDI_DOC_NAME_CHARS = 64;

// Compression methods of the page data.
inline constexpr uint16_t GDI_METHOD_LZRW = 2;
inline constexpr uint16_t GDI_METHOD_M9 = 3;

// resolutionCode.
inline constexpr uint16_t GDI_RES_300 = 0;
inline constexpr uint16_t GDI_RES_600 = 1;
inline constexpr uint16_t GDI_RES_1260 = 2;
inline constexpr uint16_t GDI_RES_630 = 3;

// twoSidedLayout: the low byte is the layout (0 one-sided; 1 or 2 the binding,
// plus GDI_LAYOUT_LANDSCAPE), the high byte GDI_LAYOUT_GUIDE_PAGES or 0.
inline constexpr uint16_t GDI_LAYOUT_LANDSCAPE = 0x0004;
inline constexpr uint16_t GDI_LAYOUT_GUIDE_PAGES = 0xFF00;

// options: the low bits are the private DEVMODE's wOptions (cover 0x1,
// trailer 0x2, overlay 0x4 and the overlay modes 0x40, 0x80, 0x400); the
// driver adds these.
inline constexpr uint16_t GDI_OPT_GUIDE_PAGES = 0x0008;
inline constexpr uint16_t GDI_OPT_NUP = 0x2000;
inline constexpr uint16_t GDI_OPT_SPOOL_JOB = 0x4000;
inline constexpr uint16_t GDI_OPT_FORCE_SPOOL = 0x8000;

// The page header in the NT form: the driver's form in memory and inside the
// spool file while a job is being written.
struct GdiPageHeader {
    char magic[4];           // 0: GDI_MAGIC_NT ("TSFW" after LoadPageHeader of a packed header)
    uint16_t pageCount;      // 4: directory entries in the file
    uint16_t copies;         // 6: copies of each entry
    uint16_t twoSidedLayout; // 8
    uint16_t sideOrder;      // 10
    uint16_t resolutionCode; // 12: GDI_RES_*
    uint16_t reserved14[3];  // 14, 16, 18
    uint16_t method;         // 20: GDI_METHOD_*
    uint16_t options;        // 22
    uint16_t headerForm;     // 24: GDI_HEADER_FORM_*
    uint16_t reserved26;     // 26
    uint32_t indexOffset;    // 28: GDI_INDEX_OFFSET
    uint32_t coverOffset;    // 32: embedded cover document, 0 when none
    uint32_t trailerOffset;  // 36: embedded trailer document, 0 when none
    uint32_t reserved40;     // 40
    uint16_t fixedWord44;    // 44: GDI_FIXED_WORD_44
    uint16_t fixedWord46;    // 46: GDI_FIXED_WORD_46
    char coverPath[GDI_PATH_CHARS];   // 48
    char trailerPath[GDI_PATH_CHARS]; // 192
    char overlayPath[GDI_PATH_CHARS]; // 336
    char docName[GDI_DOC_NAME_CHARS]; // 480: not always NUL-terminated
};

static_assert(sizeof(GdiPageHeader) == GDI_HEADER_SIZE);
static_assert(offsetof(GdiPageHeader, magic) == 0);
static_assert(offsetof(GdiPageHeader, pageCount) == 4);
static_assert(offsetof(GdiPageHeader, copies) == 6);
static_assert(offsetof(GdiPageHeader, twoSidedLayout) == 8);
static_assert(offsetof(GdiPageHeader, sideOrder) == 10);
static_assert(offsetof(GdiPageHeader, resolutionCode) == 12);
static_assert(offsetof(GdiPageHeader, reserved14) == 14);
static_assert(offsetof(GdiPageHeader, method) == 20);
static_assert(offsetof(GdiPageHeader, options) == 22);
static_assert(offsetof(GdiPageHeader, headerForm) == 24);
static_assert(offsetof(GdiPageHeader, reserved26) == 26);
static_assert(offsetof(GdiPageHeader, indexOffset) == 28);
static_assert(offsetof(GdiPageHeader, coverOffset) == 32);
static_assert(offsetof(GdiPageHeader, trailerOffset) == 36);
static_assert(offsetof(GdiPageHeader, reserved40) == 40);
static_assert(offsetof(GdiPageHeader, fixedWord44) == 44);
static_assert(offsetof(GdiPageHeader, fixedWord46) == 46);
static_assert(offsetof(GdiPageHeader, coverPath) == 48);
static_assert(offsetof(GdiPageHeader, trailerPath) == 192);
static_assert(offsetof(GdiPageHeader, overlayPath) == 336);
static_assert(offsetof(GdiPageHeader, docName) == 480);

// The packed form, in the same 544-byte slot: the form of every file that
// leaves the driver.
#pragma pack(push, 1)
struct GdiPageHeader95 {
    uint16_t pageCount;               // 0
    uint16_t copies;                  // 2
    uint16_t twoSidedLayout;          // 4
    uint16_t sideOrder;               // 6
    uint16_t resolutionCode;          // 8
    uint16_t reserved10[3];           // 10, 12, 14: the NT form's 14, 16, 18
    uint16_t method;                  // 16
    uint16_t options;                 // 18
    uint16_t headerForm;              // 20: GDI_HEADER_FORM_PACKED
    uint32_t indexOffset;             // 22
    uint32_t coverOffset;             // 26
    uint32_t trailerOffset;           // 30
    uint32_t reserved34;              // 34: the NT form's 40
    char magic[4];                    // 38: GDI_MAGIC_PACKED
    uint16_t fixedWord44;             // 42
    uint16_t fixedWord46;             // 44
    char coverPath[GDI_PATH_CHARS];   // 46
    char trailerPath[GDI_PATH_CHARS]; // 190
    char overlayPath[GDI_PATH_CHARS]; // 334
    char docName[GDI_DOC_NAME_CHARS]; // 478
    uint8_t reserved542[2];           // 542: 0
};
#pragma pack(pop)

static_assert(sizeof(GdiPageHeader95) == GDI_HEADER_SIZE);
static_assert(offsetof(GdiPageHeader95, pageCount) == 0);
static_assert(offsetof(GdiPageHeader95, copies) == 2);
static_assert(offsetof(GdiPageHeader95, twoSidedLayout) == 4);
static_assert(offsetof(GdiPageHeader95, sideOrder) == 6);
static_assert(offsetof(GdiPageHeader95, resolutionCode) == 8);
static_assert(offsetof(GdiPageHeader95, reserved10) == 10);
static_assert(offsetof(GdiPageHeader95, method) == 16);
static_assert(offsetof(GdiPageHeader95, options) == 18);
static_assert(offsetof(GdiPageHeader95, headerForm) == 20);
static_assert(offsetof(GdiPageHeader95, indexOffset) == 22);
static_assert(offsetof(GdiPageHeader95, coverOffset) == 26);
static_assert(offsetof(GdiPageHeader95, trailerOffset) == 30);
static_assert(offsetof(GdiPageHeader95, reserved34) == 34);
static_assert(offsetof(GdiPageHeader95, magic) == GDI_PACKED_MAGIC_OFFSET);
static_assert(offsetof(GdiPageHeader95, fixedWord44) == 42);
static_assert(offsetof(GdiPageHeader95, fixedWord46) == 44);
static_assert(offsetof(GdiPageHeader95, coverPath) == 46);
static_assert(offsetof(GdiPageHeader95, trailerPath) == 190);
static_assert(offsetof(GdiPageHeader95, overlayPath) == 334);
static_assert(offsetof(GdiPageHeader95, docName) == 478);
static_assert(offsetof(GdiPageHeader95, reserved542) == 542);

// The page index at indexOffset: entry k is the offset of the directory block
// of pages 100k+1 to 100k+100, 0 for blocks that do not exist.
struct GdiPageIndex {
    uint32_t blockOffset[GDI_INDEX_ENTRIES];
};

static_assert(sizeof(GdiPageIndex) == GDI_INDEX_SIZE);

struct GdiPageDirEntry {
    uint32_t dataLength;   // 0: bytes of compressed page data
    uint32_t dataOffset;   // 4: offset of the page data
    uint16_t bytesPerLine; // 8: bytes of one decompressed line
    uint16_t lineCount;    // 10: lines, the trailer lines included
    uint16_t paperCode;    // 12: printer paper code, 128 for a custom size
    uint16_t sourceCode;   // 14: printer paper-source code
    uint16_t placementA;   // 16
    uint16_t placementB;   // 18
};

static_assert(sizeof(GdiPageDirEntry) == GDI_DIR_ENTRY_SIZE);
static_assert(offsetof(GdiPageDirEntry, dataLength) == 0);
static_assert(offsetof(GdiPageDirEntry, dataOffset) == 4);
static_assert(offsetof(GdiPageDirEntry, bytesPerLine) == 8);
static_assert(offsetof(GdiPageDirEntry, lineCount) == 10);
static_assert(offsetof(GdiPageDirEntry, paperCode) == 12);
static_assert(offsetof(GdiPageDirEntry, sourceCode) == 14);
static_assert(offsetof(GdiPageDirEntry, placementA) == 16);
static_assert(offsetof(GdiPageDirEntry, placementB) == 18);

inline constexpr uint16_t GDI_PAPER_CODE_CUSTOM = 128;

// 100 directory entries; entries past the last page are 0.
struct GdiPageDirBlock {
    GdiPageDirEntry entry[GDI_BLOCK_ENTRIES];
};

static_assert(sizeof(GdiPageDirBlock) == GDI_DIR_BLOCK_SIZE);

// The job header that the driver sends ahead of a job's pages; no part of
// the system reads it.
inline constexpr char GDI_JOB_MAGIC[4] = {'G', 'D', 'I', 'J'};
inline constexpr size_t GDI_JOB_TEXT_CHARS = 128;
inline constexpr size_t GDI_JOB_HEADER_SIZE = 468;

struct GdiJobHeader {
    char magic[4];                       // 0: GDI_JOB_MAGIC
    uint16_t jobPages;                   // 4: pageCount of the page header when written
    uint16_t jobCopies;                  // 6: copies of the page header when written
    uint16_t jobResolution;              // 8: wResolution
    uint16_t jobMethod;                  // 10: wCompression
    uint16_t jobNup;                     // 12: wNup
    uint16_t reserved14;                 // 14
    uint32_t jobCollate;                 // 16: wCollate
    uint32_t jobSpoolOption;             // 20: dwSpoolJob
    uint32_t jobForceSpool;              // 24: dwForceSpool
    uint32_t jobSpooled;                 // 28: 0 direct job, 1 spooled job
    uint32_t jobTwoSided;                // 32: wTwoSided
    char jobServer[GDI_JOB_TEXT_CHARS];  // 36: server part of a port name beginning with a
                                         // backslash; byte 0 stays 0
    char jobText[GDI_JOB_TEXT_CHARS];    // 164: szJobText
    char jobDocName[GDI_JOB_TEXT_CHARS]; // 292: szDocName
    uint32_t jobFlags;                   // 420: GDI_JOB_FLAG_*
    uint8_t reserved424[44];             // 424
};

static_assert(sizeof(GdiJobHeader) == GDI_JOB_HEADER_SIZE);
static_assert(offsetof(GdiJobHeader, magic) == 0);
static_assert(offsetof(GdiJobHeader, jobPages) == 4);
static_assert(offsetof(GdiJobHeader, jobCopies) == 6);
static_assert(offsetof(GdiJobHeader, jobResolution) == 8);
static_assert(offsetof(GdiJobHeader, jobMethod) == 10);
static_assert(offsetof(GdiJobHeader, jobNup) == 12);
static_assert(offsetof(GdiJobHeader, reserved14) == 14);
static_assert(offsetof(GdiJobHeader, jobCollate) == 16);
static_assert(offsetof(GdiJobHeader, jobSpoolOption) == 20);
static_assert(offsetof(GdiJobHeader, jobForceSpool) == 24);
static_assert(offsetof(GdiJobHeader, jobSpooled) == 28);
static_assert(offsetof(GdiJobHeader, jobTwoSided) == 32);
static_assert(offsetof(GdiJobHeader, jobServer) == 36);
static_assert(offsetof(GdiJobHeader, jobText) == 164);
static_assert(offsetof(GdiJobHeader, jobDocName) == 292);
static_assert(offsetof(GdiJobHeader, jobFlags) == 420);
static_assert(offsetof(GdiJobHeader, reserved424) == 424);

// jobFlags.
inline constexpr uint32_t GDI_JOB_FLAG_DIRECT = 0x10;
inline constexpr uint32_t GDI_JOB_FLAG_NUP_SINGLE = 0x40; // the driver's PDEV_NUP_SINGLE
inline constexpr uint32_t GDI_JOB_FLAG_DUPLEX_BIN = 0x80; // the driver's PDEV_DUPLEX_BIN

// The packed form of an NT header: every field moved to its packed place,
// headerForm 3 and the magic "TSFW"; the NT form's reserved26 has no place.
GdiPageHeader95 ConvertToWin95Header(const GdiPageHeader& nt);

// The same conversion over a header slot, in place: the slot holds an NT
// header before and its packed form after. The index and the directory that
// follow the slot are not touched.
void ConvertToWin95Header(std::span<std::byte, GDI_HEADER_SIZE> slot);

// Which form of page header starts at base.
enum GdiHeaderKind : int {
    GDI_NOT_GDI_FILE = 0,
    GDI_FORM_NT = 1,     // "TSNT" at base
    GDI_FORM_PACKED = 2, // "TSFW" at base + 38
};

// The form test: "TSNT" at base gives the NT form; else "TSFW" at base + 38
// the packed form; else, or when the bytes end first, not a GDI file.
GdiHeaderKind CheckGdiFileMagic(std::span<const std::byte> file, size_t base = 0);

// Reads the page header at base into the NT layout. The header is cleared
// first. An NT header is taken whole; a packed header's fields are moved to
// their NT places, so headerForm is 3 and the magic reads "TSFW". FALSE, with
// the header left cleared, when there is no GDI header at base or fewer than
// 544 bytes follow base.
bool LoadPageHeader(std::span<const std::byte> file, GdiPageHeader& header, size_t base = 0);

// Where the directory entry of a page lives.
struct GdiPageSlot {
    uint32_t block; // index entry and directory block: (page - 1) / 100
    uint32_t entry; // entry within the block: (page - 1) mod 100
};

// Page n (1-based) is entry (n-1) mod 100 of block (n-1) / 100; none for
// page 0 and for pages past GDI_MAX_PAGES.
std::optional<GdiPageSlot> LocatePageEntry(uint32_t page);
