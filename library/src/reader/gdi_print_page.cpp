// The print call of the control program: one entry of the page order of a
// job file per call.
#include "coordination.h"
#include "gdi_reader.h"
#include "nqtslib.h"
#include "page_hand_off.h"
#include "port.h"
#include "process_context.h"

#include <cstring>

namespace tslib {
namespace {

constexpr uint32_t kCannotOpen = 5512;
constexpr uint32_t kLowMemory = 5513;
constexpr DWORD kNoPages = 0xFFFF;
constexpr uint16_t kFilePage = 2;
constexpr uint32_t kJobDeleting = 2;

void LowMemory() {
    ShowLibMessage(kLowMemory, 2, nullptr, MB_ICONSTOP);
}

// Opens the job file, loads its directory and builds its order: 1 ready, else the call's result.
DWORD OpenJobFile(LPCSTR fileName) {
    SharedContext& ctx = *Shared();
    ReaderProcessState& reader = Reader();
    if (fileName == nullptr || !IsPlainFileName(fileName) ||
        !(reader.file = JobFile::Open(SpoolFilePath(fileName)))) {
        ShowLibMessage(kCannotOpen, 1, nullptr, MB_OKCANCEL | MB_ICONSTOP);
        return 0;
    }
    switch (LoadPageDirectory(*reader.file, ctx.jobHeader)) {
    case DirectoryResult::Loaded:
        break;
    case DirectoryResult::NoMemory:
        LowMemory();
        return 0;
    case DirectoryResult::NotGdi:
        return kNoPages;
    case DirectoryResult::Damaged:
        return 0;
    }
    BuildPageOrder(*reader.file);
    ctx.orderPosition = 1;
    ctx.lastPaperCode = NO_PAPER;
    ctx.currentEntry = FirstPrintedEntry();
    return 1;
}

// Reads page v and hands it on: the result of the print call.
DWORD PrintFilePage(uint32_t v) {
    SharedContext& ctx = *Shared();
    ReaderProcessState& reader = Reader();
    const std::optional<GdiPageDirEntry> entry = DirEntryOf(v - 1);
    if (!entry) {
        return 0;
    }
    ctx.currentEntry = v - 1;
    if (entry->paperCode != ctx.lastPaperCode) {
        if (ctx.lastPaperCode != NO_PAPER) {
            FreePageBuffer();
        }
        if (!EnsurePageBuffer(ctx.largestPage)) {
            LowMemory();
            return 0;
        }
        ctx.lastPaperCode = entry->paperCode;
    }
    // Every read is bounded by the page buffer and by the file.
    ctx.pageLength = entry->dataLength;
    TaggedBlock& buffer = reader.pageBuffer;
    if (entry->dataLength > buffer.size() ||
        !reader.file->ReadAt(entry->dataOffset, buffer.bytes().first(entry->dataLength))) {
        return 0;
    }

    const bool protect = ctx.orderPosition == ctx.turnPosition;
    const uint32_t savedProtect = ctx.pageProtect;
    if (protect) {
        ctx.pageProtect = 1;
    }
    const PageCall page{entry->placementA,
                        entry->placementB,
                        buffer.data(),
                        entry->bytesPerLine,
                        entry->lineCount,
                        entry->dataLength,
                        ctx.jobHeader.resolutionCode,
                        kFilePage,
                        entry->paperCode,
                        entry->sourceCode,
                        ctx.jobHeader.copies,
                        ctx.jobHeader.method,
                        ctx.jobPortHandle,
                        0};
    const DWORD r = HandPageToTransmission(page);
    if (protect) {
        ctx.pageProtect = savedProtect;
    }
    std::memset(buffer.data(), 0, entry->dataLength);
    if (r == PAGE_JOB_DELETED) {
        return PAGE_JOB_DELETED;
    }
    // A page that no transmission took was not printed.
    return r == PAGE_NOT_SENT ? 0 : 1;
}

} // namespace
} // namespace tslib

using namespace tslib;

extern "C" DWORD WINAPI SPOOLER_GDIPrintAPage(LPCSTR fileName, INT more) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    if (more == 0) {
        CloseJobFile();
        return ReadOwnedFlag(OwnedFlag::JobState) == kJobDeleting ? 2 : 1;
    }
    if (!Reader().file) {
        const DWORD opened = OpenJobFile(fileName);
        if (opened != 1) {
            CloseJobFile();
            return opened;
        }
    }
    const std::span<uint32_t> order = PageOrderValues();
    const uint32_t v = ctx->orderPosition < order.size() ? order[ctx->orderPosition] : ORDER_END;
    DWORD result = 0;
    if (v >= ORDER_END && v <= ORDER_LAST_PSEUDO) {
        result = v == ORDER_END ? 0 : PrintPseudoPage(v);
    } else if (v != 0 && v <= ctx->jobPageCount) {
        result = PrintFilePage(v);
    }
    if (result != 1) {
        CloseJobFile();
        return result;
    }
    CheckPaperTurn();
    ++ctx->orderPosition;
    return 1;
}
