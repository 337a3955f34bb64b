// The GDI file exports that look into a file within the call: whether it is a
// GDI file and its settings, its title, its sheet count, a page's paper.
#include "gdi_reader.h"
#include "nqtslib.h"

#include <algorithm>
#include <cstring>

namespace tslib {
namespace {

constexpr WORD kNotGdi = 0xFFFF;
constexpr size_t kTitleChars = 63;
constexpr uint8_t kLayoutShortEdge = 2;
constexpr uint8_t kLayoutShortEdgeLandscape = 6;

// When the path is null or cannot be opened, header is left unset, so callers must test the result
// before they read it.
std::optional<JobFile> OpenWithHeader(LPCSTR path, GdiPageHeader& header) {
    if (path == nullptr) {
        return std::nullopt;
    }
    std::optional<JobFile> file = JobFile::Open(path);
    if (file && !file->LoadHeader(header)) {
        file.reset();
    }
    return file;
}

} // namespace
} // namespace tslib

using namespace tslib;

// A non-null out needs room for six words. Elements 1 to 3 come from the current job settings, not
// from the file: g = 0x36 gives 1, 2 and 3. The others come from the header.
extern "C" WORD WINAPI SPOOLER_IsGDIFile(LPCSTR path, WORD* out) {
    GdiPageHeader header;
    if (!OpenWithHeader(path, header)) {
        return kNotGdi;
    }
    if (out != nullptr) {
        const DWORD g = QueryJobSettings(JOB_SETTINGS_KIND_GDI);
        const uint8_t layout = header.twoSidedLayout & 0xFF;
        out[0] = header.resolutionCode;
        out[1] = static_cast<WORD>((g >> 2) & 3);
        out[2] = static_cast<WORD>(g & 3);
        out[3] = static_cast<WORD>((g >> 4) & 7);
        out[4] = header.method;
        out[5] = layout == kLayoutShortEdge || layout == kLayoutShortEdgeLandscape ? 1 : 0;
    }
    return header.headerForm;
}

// The caller's buffer needs 64 bytes: up to 63 characters and the terminator. The bounded length
// also covers a docName without a terminator. On FALSE the buffer is unchanged.
extern "C" BOOL WINAPI SPOOLER_GetGDITitle(LPCSTR path, LPSTR title) {
    GdiPageHeader header;
    if (title == nullptr || !OpenWithHeader(path, header)) {
        return FALSE;
    }
    const size_t n = strnlen(header.docName, kTitleChars);
    std::memcpy(title, header.docName, n);
    title[n] = '\0';
    return TRUE;
}

extern "C" INT WINAPI SPOOLER_GetGDIPage(LPCSTR path) {
    GdiPageHeader header;
    if (!OpenWithHeader(path, header)) {
        return -1;
    }
    const INT pages = header.pageCount;
    if ((header.twoSidedLayout & 0xFF) == 0 || pages < 2) {
        return pages;
    }
    // An odd count is rounded up to even, and a nonzero high byte of the layout adds two more: 5
    // pages become 6, or 8 with that byte set.
    return pages + (pages % 2) + ((header.twoSidedLayout >> 8) != 0 ? 2 : 0);
}

// Follows the index to the directory block and then to the entry by two small reads, leaving the
// loaded directory of Reader() alone. Any failure gives 0.
extern "C" DWORD WINAPI GetJobSourceAndSize(LPCSTR path, WORD page) {
    GdiPageHeader header;
    std::optional<JobFile> file = OpenWithHeader(path, header);
    const std::optional<GdiPageSlot> slot = LocatePageEntry(page);
    if (!file || !slot) {
        return 0;
    }
    uint32_t blockOffset = 0;
    GdiPageDirEntry e{};
    if (!file->ReadRecord(uint64_t{header.indexOffset} + slot->block * 4, blockOffset) ||
        !file->ReadRecord(uint64_t{blockOffset} + slot->entry * GDI_DIR_ENTRY_SIZE, e)) {
        return 0;
    }
    // Source goes in the high word, paper in the low: source 2 with paper 9 gives 0x00020009.
    return static_cast<DWORD>(e.sourceCode) << 16 | e.paperCode;
}
