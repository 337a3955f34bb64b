// The print call of the control program: one entry of the page order of a
// job file per call.
#include "coordination.h"
#include "gdi_reader.h"
#include "library_log.h"
#include "nqtslib.h"
#include "page_check.h"
#include "page_hand_off.h"
#include "port.h"
#include "process_context.h"

#include <cstring>
#include <string>
#include <vector>

namespace tslib {
namespace {

constexpr uint32_t kCannotOpen = 5512;
constexpr uint32_t kLowMemory = 5513;
constexpr DWORD kNoPages = 0xFFFF;
constexpr uint16_t kFilePage = 2;
constexpr uint32_t kJobDeleting = 2;
// The entry was not printed (a damaged page) and the order goes on; the
// control program counts it as an entry done, as it does 1.
constexpr DWORD kEntryNotPrinted = 3;

void LowMemory() {
    ShowLibMessage(kLowMemory, 2, nullptr, MB_ICONSTOP);
}

void Log(const std::string& text) {
    LogLine(Reader().fileName, text);
}

// A log that a damaged file of 10,000 entries cannot flood: the first pages
// not printed are named one by one, the rest only counted at the job's end.
constexpr size_t kPagesNamed = 20;

void PageNotPrinted(uint32_t page, const std::string& why) {
    std::vector<uint32_t>& notPrinted = Reader().notPrinted;
    notPrinted.push_back(page);
    if (notPrinted.size() <= kPagesNamed) {
        Log("page " + std::to_string(page) + " not printed: " + why);
    }
}

// The job's end in the log: all of its order printed, or what was not.
void LogJobEnd(bool orderDone) {
    const ReaderProcessState& reader = Reader();
    const std::string printed = std::to_string(reader.entriesPrinted) + " of " +
                                std::to_string(Shared()->jobPageCount) + " pages printed";
    if (orderDone && reader.notPrinted.empty()) {
        Log("job done, " + printed);
        return;
    }
    std::string pages;
    for (size_t i = 0; i < reader.notPrinted.size() && i < kPagesNamed; ++i) {
        pages += (pages.empty() ? "" : ", ") + std::to_string(reader.notPrinted[i]);
    }
    if (reader.notPrinted.size() > kPagesNamed) {
        pages += " and " + std::to_string(reader.notPrinted.size() - kPagesNamed) + " more";
    }
    Log(std::string(orderDone ? "job done" : "job ended early") + ", " + printed +
        (pages.empty() ? "" : "; not printed: page " + pages));
}

// Opens the job file, loads its directory and builds its order: 1 ready, else the call's result.
DWORD OpenJobFile(LPCSTR fileName) {
    SharedContext& ctx = *Shared();
    ReaderProcessState& reader = Reader();
    if (fileName == nullptr || !IsPlainFileName(fileName) ||
        !(reader.file = JobFile::Open(SpoolFilePath(fileName)))) {
        if (fileName != nullptr && IsPlainFileName(fileName)) {
            LogLine(fileName, "not printed: cannot open " + SpoolFilePath(fileName));
        }
        ShowLibMessage(kCannotOpen, 1, nullptr, MB_OKCANCEL | MB_ICONSTOP);
        return 0;
    }
    reader.fileName = fileName;
    std::string why;
    switch (LoadPageDirectory(*reader.file, ctx.jobHeader, &why)) {
    case DirectoryResult::Loaded:
        break;
    case DirectoryResult::NoMemory:
        Log("not printed: no memory for its directory");
        LowMemory();
        return 0;
    case DirectoryResult::NotGdi:
        Log("not printed: no GDI header or no pages");
        return kNoPages;
    case DirectoryResult::Damaged:
        Log("not printed: " + why);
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
        PageNotPrinted(v, "its directory block is not in the file");
        return 0;
    }
    ctx.currentEntry = v - 1;
    if (entry->paperCode != ctx.lastPaperCode) {
        if (ctx.lastPaperCode != NO_PAPER) {
            FreePageBuffer();
        }
        if (!EnsurePageBuffer(ctx.largestPage)) {
            PageNotPrinted(v, "no memory for its page buffer");
            LowMemory();
            return 0;
        }
        ctx.lastPaperCode = entry->paperCode;
    }
    // Every read is bounded by the page buffer and by the file, and a page
    // whose data would not print as its entry says is never sent.
    ctx.pageLength = entry->dataLength;
    TaggedBlock& buffer = reader.pageBuffer;
    const PageCheck check = CheckPage(*reader.file, *entry, ctx.jobHeader.method, buffer.bytes());
    if (!check.ok()) {
        PageNotPrinted(v, check.why);
        if (check.fault == PageFault::NoMemory) {
            LowMemory();
        }
        return check.endsJob() ? 0 : kEntryNotPrinted;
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
        Log("job deleted at page " + std::to_string(v));
        return PAGE_JOB_DELETED;
    }
    // A page that no transmission took was not printed.
    if (r == PAGE_NOT_SENT) {
        PageNotPrinted(v, "the printer did not take it");
        return 0;
    }
    return 1;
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
    if (result == 1) {
        ++Reader().entriesPrinted;
    }
    if (result != 1 && result != kEntryNotPrinted) {
        if (result != PAGE_JOB_DELETED) {
            LogJobEnd(v == ORDER_END);
        }
        CloseJobFile();
        return result;
    }
    CheckPaperTurn();
    ++ctx->orderPosition;
    return result;
}
