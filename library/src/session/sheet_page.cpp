// Reading the first page of a sheet document and sending it on the job's paper.
#include "sheet_page.h"

#include "gdi_reader.h"
#include "job_session.h"
#include "page_check.h"
#include "port.h"
#include "process_context.h"

#include <algorithm>
#include <optional>

namespace tslib {
namespace {

constexpr uint32_t kLowMemory = 5513;
constexpr uint16_t kSheetPaperOwnPlacement = 1; // on this paper the sheet keeps its placement

} // namespace

SheetRead ReadSheetPage(const JobFile& file, uint64_t base, SheetPage& page) {
    SharedContext& ctx = *Shared();
    GdiPageHeader header;
    if (!file.LoadHeader(header, base)) {
        return SheetRead::Damaged;
    }
    uint32_t blockOffset = 0;
    GdiPageDirEntry& e = page.entry;
    if (!file.ReadRecord(base + header.indexOffset, blockOffset) ||
        !file.ReadRecord(base + blockOffset, e)) {
        return SheetRead::Damaged;
    }
    // A length the file cannot hold sizes no buffer.
    const uint64_t dataStart = base + e.dataOffset;
    if (dataStart + e.dataLength > file.Size()) {
        return SheetRead::Damaged;
    }
    if (ctx.largestPage < e.dataLength) {
        FreePageBuffer();
        if (!EnsurePageBuffer(e.dataLength)) {
            ShowLibMessage(kLowMemory, 2, nullptr, MB_ICONSTOP);
            return SheetRead::NoMemory;
        }
        ctx.largestPage = e.dataLength;
    } else if (!EnsurePageBuffer(ctx.largestPage)) {
        ShowLibMessage(kLowMemory, 2, nullptr, MB_ICONSTOP);
        return SheetRead::NoMemory;
    }
    TaggedBlock& buffer = Reader().pageBuffer;
    if (!file.ReadAt(dataStart, buffer.bytes().first(e.dataLength))) {
        return SheetRead::Damaged;
    }
    // A sheet is sent as LZRW: data that does not decode to its page would
    // be refused by the printer and yet count as printed.
    if (!CheckPageData(e, GDI_METHOD_LZRW, buffer.bytes().first(e.dataLength)).ok()) {
        return SheetRead::Damaged;
    }
    page.resolutionCode = header.resolutionCode;
    return SheetRead::Read;
}

DWORD SendSheetPage(const SheetPage& page, uint16_t copies, bool ownPlacement) {
    SharedContext& ctx = *Shared();
    const GdiPageDirEntry& f = page.entry;
    // The job page in force gives the paper; before any, the sheet's own.
    const std::optional<GdiPageDirEntry> current =
        ctx.currentEntry != NO_ENTRY ? DirEntryOf(ctx.currentEntry) : std::nullopt;
    const GdiPageDirEntry& e = current ? *current : f;
    const bool own = ownPlacement || e.paperCode == kSheetPaperOwnPlacement;
    const PageCall call{own ? f.placementA : e.placementA,
                        own ? f.placementB : e.placementB,
                        Reader().pageBuffer.data(),
                        f.bytesPerLine,
                        f.lineCount,
                        f.dataLength,
                        page.resolutionCode,
                        PAGE_FILE,
                        e.paperCode,
                        e.sourceCode,
                        copies,
                        GDI_METHOD_LZRW,
                        ctx.jobPortHandle,
                        0};
    const DWORD r = HandPageToTransmission(call);
    if (r == PAGE_JOB_DELETED) {
        return PAGE_JOB_DELETED;
    }
    // A sheet that no transmission took did not come out.
    return r == PAGE_NOT_SENT ? 0 : 1;
}

DWORD PrintSheetDocument(const JobFile& file, uint64_t base, const SheetSending& how) {
    SharedContext& ctx = *Shared();
    SheetPage page;
    if (ReadSheetPage(file, base, page) != SheetRead::Read) {
        return 0;
    }
    // Set directly, not through the settings export: the stored setting stays as it is.
    const uint32_t savedProtect = ctx.pageProtect;
    if (how.protect) {
        ctx.pageProtect = 1;
    }
    if (how.sheetFlag) {
        ctx.printingSheetFile = 1;
    }
    const DWORD r = SendSheetPage(page, how.copies, how.ownPlacement);
    if (how.sheetFlag) {
        ctx.printingSheetFile = 0;
    }
    if (how.protect) {
        ctx.pageProtect = savedProtect;
    }
    return r;
}

} // namespace tslib
