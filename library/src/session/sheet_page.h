// The pages that are not pages of the job: instruction sheets, blank pages,
// cover and trailer pages. Each is the first page of a GDI file of its own
// (or of a document embedded in the job file) and goes out on the job's paper.
#pragma once

#include "gdi_file.h"
#include "job_file.h"

#include <windows.h>

#include <cstdint>

namespace tslib {

// The first page of a sheet document, its data read into the page buffer.
struct SheetPage {
    GdiPageDirEntry entry{};
    uint16_t resolutionCode = 0;
};

enum class SheetRead {
    Read,
    Damaged,  // no GDI header, or an offset or length the file does not hold
    NoMemory, // no page buffer for it (message 5513 shown)
};

// Reads the first page of the document at base (its offsets count from base).
SheetRead ReadSheetPage(const JobFile& file, uint64_t base, SheetPage& page);

// Sends a sheet page read by ReadSheetPage: 1 sent, 2 the job was deleted,
// 0 not sent (the job ends). ownPlacement keeps the sheet's own placement
// whatever the job's paper.
DWORD SendSheetPage(const SheetPage& page, uint16_t copies, bool ownPlacement);

// How a sheet goes out: pageProtect raised to 1 while it is sent (no copy of
// it is kept), printingSheetFile set while it is sent.
struct SheetSending {
    uint16_t copies = 1;
    bool ownPlacement = false;
    bool protect = false;
    bool sheetFlag = false;
};
// Reads the first page of the document at base and sends it: the result of
// SendSheetPage, 0 when it could not be read.
DWORD PrintSheetDocument(const JobFile& file, uint64_t base, const SheetSending& how);

// The pseudo-pages of the page order: 1 printed (or skipped by the user), 0 the job ends,
// 2 the job was deleted.
DWORD PrintInstructionPage(uint32_t code);
DWORD PrintBlankPage(uint16_t copies);
DWORD PrintEmbeddedPage(uint32_t code);
DWORD PrintAttachedPageFile(uint32_t code);

} // namespace tslib
