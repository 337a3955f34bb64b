// The driver-specific part of every DEVMODE of the system: 1328 bytes that
// follow the 220-byte public DEVMODEW, stored and exchanged byte for byte
// (queue printer data, the UI data file, the DEVMODE of each document).
#pragma once

#include "paper_tables.h"
#include "wintypes.h"

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

// Public part of a DEVMODE of this driver.
inline constexpr uint16_t PDM_SPEC_VERSION = 0x401;
inline constexpr uint16_t PDM_DRIVER_VERSION = 0x400;
inline constexpr uint16_t PDM_PUBLIC_SIZE = 220;
inline constexpr uint16_t PDM_DRIVER_EXTRA = 1328;

// Text fields of the private part.
inline constexpr size_t PDM_TEXT_CHARS = 128;
inline constexpr size_t PDM_RESERVED_TEXT_CHARS = 32;
inline constexpr size_t PDM_TONE_MAP_SIZE = 256;

struct PrivateDevmode {
    PaperRecord CurrentPaper;                 // 0: row of the selected paper
    BinRecord CurrentBin;                     // 52: row of the selected paper source
    uint32_t bLsOrientation;                  // 64: 1 landscape, 0 portrait
    uint16_t wScale;                          // 68: percent, 50 to 200
    uint16_t wCollate;                        // 70: 1 collate
    uint32_t dwSpoolJob;                      // 72: job-control option; non-zero spools
    uint16_t wTwoSided;                       // 76: PDM_TWOSIDED_* bits
    uint16_t wReserved78;                     // 78: always 0
    uint32_t dwDuplexGuide;                   // 80: instruction pages of manual two-sided printing
    uint32_t dwDuplexOrder;                   // 84: side order, 0 or 1
    uint32_t dwForceSpool;                    // 88: non-zero makes the driver spool
    uint16_t wCompression;                    // 92: 2 LZRW, 3 M9
    uint16_t wResolution;                     // 94: class 300, 600, 630 or 1260
    uint16_t dwCopies;                        // 96: copies 1 to 99 (16 bits despite the name)
    uint16_t wNup;                            // 98: pages per sheet, 1, 2 or 4
    uint16_t wNupFrame;                       // 100: 1 frames each page of a sheet
    uint16_t wReserved102;                    // 102
    uint16_t wReserved104;                    // 104: 0
    uint16_t wReserved106[3];                 // 106
    uint16_t wOverlayFirst;                   // 112: first page of the overlay range
    uint16_t wOverlayLast;                    // 114: last page of the overlay range
    uint16_t wOptions;                        // 116: PDM_OPT_* bits
    uint16_t wReserved118;                    // 118
    uint16_t wPrinterDpi;                     // 120: 300, 600 or 1200
    uint16_t wRenderDpi;                      // 122: 300 or 600
    uint16_t wBrightness;                     // 124: 1 to 100, 50 neutral
    uint16_t wContrast;                       // 126: 1 to 100, 50 neutral
    uint8_t BrightnessMap[PDM_TONE_MAP_SIZE]; // 128: tone table from wBrightness
    uint8_t ContrastMap[PDM_TONE_MAP_SIZE];   // 384: tone table from wContrast, applied first
    uint16_t wCustomWidth;                    // 640: 0.1 mm
    uint16_t wCustomLength;                   // 642: 0.1 mm
    uint16_t wReserved644;                    // 644
    char szJobText[PDM_TEXT_CHARS];           // 646: copied into the job header
    char szCoverFile[PDM_TEXT_CHARS];         // 774: ANSI path of the cover-page GDI file
    char szTrailerFile[PDM_TEXT_CHARS];       // 902: ANSI path of the trailer-page GDI file
    char szOverlayFile[PDM_TEXT_CHARS];       // 1030: ANSI path of the overlay GDI file
    char szReserved1158[PDM_RESERVED_TEXT_CHARS]; // 1158
    uint16_t dwPrinterType;                       // 1190: model code 68, 69 or 70 (16 bits)
    uint32_t dwPrivDATA;                          // 1192: PDM_PRIVDATA_* validity mark
    uint32_t dwFlags;                             // 1196: PDM_FLAG_* and the driver's bits
    char szDocName[PDM_TEXT_CHARS]; // 1200: written by the driver at the start of a document
};

static_assert(sizeof(PrivateDevmode) == PDM_DRIVER_EXTRA);
static_assert(offsetof(PrivateDevmode, CurrentPaper) == 0);
static_assert(offsetof(PrivateDevmode, CurrentBin) == 52);
static_assert(offsetof(PrivateDevmode, bLsOrientation) == 64);
static_assert(offsetof(PrivateDevmode, wScale) == 68);
static_assert(offsetof(PrivateDevmode, wCollate) == 70);
static_assert(offsetof(PrivateDevmode, dwSpoolJob) == 72);
static_assert(offsetof(PrivateDevmode, wTwoSided) == 76);
static_assert(offsetof(PrivateDevmode, wReserved78) == 78);
static_assert(offsetof(PrivateDevmode, dwDuplexGuide) == 80);
static_assert(offsetof(PrivateDevmode, dwDuplexOrder) == 84);
static_assert(offsetof(PrivateDevmode, dwForceSpool) == 88);
static_assert(offsetof(PrivateDevmode, wCompression) == 92);
static_assert(offsetof(PrivateDevmode, wResolution) == 94);
static_assert(offsetof(PrivateDevmode, dwCopies) == 96);
static_assert(offsetof(PrivateDevmode, wNup) == 98);
static_assert(offsetof(PrivateDevmode, wNupFrame) == 100);
static_assert(offsetof(PrivateDevmode, wReserved102) == 102);
static_assert(offsetof(PrivateDevmode, wReserved104) == 104);
static_assert(offsetof(PrivateDevmode, wReserved106) == 106);
static_assert(offsetof(PrivateDevmode, wOverlayFirst) == 112);
static_assert(offsetof(PrivateDevmode, wOverlayLast) == 114);
static_assert(offsetof(PrivateDevmode, wOptions) == 116);
static_assert(offsetof(PrivateDevmode, wReserved118) == 118);
static_assert(offsetof(PrivateDevmode, wPrinterDpi) == 120);
static_assert(offsetof(PrivateDevmode, wRenderDpi) == 122);
static_assert(offsetof(PrivateDevmode, wBrightness) == 124);
static_assert(offsetof(PrivateDevmode, wContrast) == 126);
static_assert(offsetof(PrivateDevmode, BrightnessMap) == 128);
static_assert(offsetof(PrivateDevmode, ContrastMap) == 384);
static_assert(offsetof(PrivateDevmode, wCustomWidth) == 640);
static_assert(offsetof(PrivateDevmode, wCustomLength) == 642);
static_assert(offsetof(PrivateDevmode, wReserved644) == 644);
static_assert(offsetof(PrivateDevmode, szJobText) == 646);
static_assert(offsetof(PrivateDevmode, szCoverFile) == 774);
static_assert(offsetof(PrivateDevmode, szTrailerFile) == 902);
static_assert(offsetof(PrivateDevmode, szOverlayFile) == 1030);
static_assert(offsetof(PrivateDevmode, szReserved1158) == 1158);
static_assert(offsetof(PrivateDevmode, dwPrinterType) == 1190);
static_assert(offsetof(PrivateDevmode, dwPrivDATA) == 1192);
static_assert(offsetof(PrivateDevmode, dwFlags) == 1196);
static_assert(offsetof(PrivateDevmode, szDocName) == 1200);

// A whole DEVMODE of this driver: the public part and the private part right
// after it (the driver's work copy, the queue's DEVMODE copy).
struct DriverDevmode {
    DEVMODEW dmPublic;
    PrivateDevmode dmPrivate;
};

inline constexpr size_t PDM_TOTAL_SIZE = PDM_PUBLIC_SIZE + PDM_DRIVER_EXTRA;
static_assert(sizeof(DriverDevmode) == PDM_TOTAL_SIZE);
static_assert(PDM_TOTAL_SIZE == 1548);
static_assert(offsetof(DriverDevmode, dmPrivate) == PDM_PUBLIC_SIZE);

// dwPrivDATA: the validity mark.
inline constexpr uint32_t PDM_PRIVDATA_NONE = 0; // no settings: the driver loads the UI data file
inline constexpr uint32_t PDM_PRIVDATA_UI = 1;   // written by the UI DLL
// The bytes 'I', 'D', 'G', 'S' in memory order: validated by the driver.
inline constexpr uint32_t PDM_PRIVDATA_VALIDATED = 0x53474449;

// dwFlags bits that the UI DLL sets; every other bit belongs to the driver.
inline constexpr uint32_t PDM_FLAG_THROUGH_UI = 0x00002000;
inline constexpr uint32_t PDM_FLAG_LOWERED_630 = 0x01000000; // model 70: class 630 saved as 300
inline constexpr uint32_t PDM_FLAG_LISTED_PORT = 0x10000000; // "\\" port listed in [Ports]
inline constexpr uint32_t PDM_FLAG_RAW = 0x40000000;         // the queue's data type is "RAW"
inline constexpr uint32_t PDM_FLAG_REMOTE = 0x80000000;      // remote printer
// Bits of the queue's dwFlags kept when a UI session starts.
inline constexpr uint32_t PDM_FLAG_SESSION_KEEP_MASK = 0x2fffffff;

// wOptions bits that the UI DLL sets.
inline constexpr uint16_t PDM_OPT_COVER = 0x0001;
inline constexpr uint16_t PDM_OPT_TRAILER = 0x0002;
inline constexpr uint16_t PDM_OPT_OVERLAY = 0x0004;
inline constexpr uint16_t PDM_OPT_OVERLAY_MODE_1 = 0x0040;
inline constexpr uint16_t PDM_OPT_OVERLAY_EVERY_PAGE = 0x0080;
inline constexpr uint16_t PDM_OPT_OVERLAY_PAGE_RANGE = 0x0400;

// wTwoSided: bit 15 turns manual two-sided printing on; the low 4 bits choose
// the binding (0 the first, non-zero the second).
inline constexpr uint16_t PDM_TWOSIDED_ON = 0x8000;
inline constexpr uint16_t PDM_TWOSIDED_BINDING_MASK = 0x000F;
