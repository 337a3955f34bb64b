// The copies of this job between the printer taking them and their coming
// out; see pages_in_printer.h. The record is this process's own: the process
// that prints the job is the one that sends and counts.
#include "pages_in_printer.h"

#include "job_session.h"
#include "process_context.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tslib {
namespace {

// The printer holds at most three pages (a count above three is a fault), so
// only the newest copies can be lost; their bytes are kept for a resend.
constexpr size_t kCopiesWithBytes = 4;
// A copy the printer keeps losing is not sent again without end.
constexpr int kResendRounds = 100;

struct Copy {
    uint32_t number = 0;
    PageCall call{};
    std::vector<uint8_t> bytes; // empty: not kept (too large, or too old to be lost)
};

struct PrinterPages {
    std::deque<Copy> inPrinter; // oldest first
    std::deque<Copy> lost;      // oldest first
    uint32_t sent = 0;
    uint32_t printed = 0; // copies 1 to printed came out
    bool mayBeLost = false;
    bool resendTaken = false;
    bool rasterJob = false;
};

PrinterPages& State() {
    static PrinterPages* state = new PrinterPages;
    return *state;
}

void CountOut(PrinterPages& s, size_t copies) {
    for (size_t i = 0; i < copies && !s.inPrinter.empty(); ++i) {
        s.printed = std::max(s.printed, s.inPrinter.front().number);
        s.inPrinter.pop_front();
    }
}

} // namespace

void BeginPrinterPages() {
    State() = PrinterPages{};
}

uint32_t NoteCopySent(const PageCall& page) {
    PrinterPages& s = State();
    Copy copy;
    copy.number = ++s.sent;
    copy.call = page;
    if (page.data != nullptr && page.size <= PAGE_COPY_CAPACITY) {
        copy.bytes.assign(page.data, page.data + page.size);
    }
    copy.call.data = nullptr;
    s.inPrinter.push_back(std::move(copy));
    if (s.inPrinter.size() > kCopiesWithBytes) {
        std::vector<uint8_t>().swap(s.inPrinter[s.inPrinter.size() - kCopiesWithBytes - 1].bytes);
    }
    return s.sent;
}

uint32_t NoteResentCopyTaken() {
    PrinterPages& s = State();
    if (s.lost.empty()) {
        return 0;
    }
    s.resendTaken = true;
    s.inPrinter.push_back(std::move(s.lost.front()));
    s.lost.pop_front();
    return s.inPrinter.back().number;
}

void NotePagesHeld(int count) {
    PrinterPages& s = State();
    if (count < 0) {
        return;
    }
    const size_t held = std::min(static_cast<size_t>(count), s.inPrinter.size());
    if (!s.mayBeLost) {
        CountOut(s, s.inPrinter.size() - held);
        return;
    }
    // After a loss the count is the lost copies: the newest of those in the printer.
    s.mayBeLost = false;
    for (size_t i = 0; i < held; ++i) {
        s.lost.push_front(std::move(s.inPrinter.back()));
        s.inPrinter.pop_back();
    }
    CountOut(s, s.inPrinter.size());
}

void NotePagesMayBeLost() {
    State().mayBeLost = true;
}

bool PagesMayBeLost() {
    return State().mayBeLost;
}

CopyFate FateOf(uint32_t copy) {
    const PrinterPages& s = State();
    if (copy != 0 && copy <= s.printed) {
        return CopyFate::Printed;
    }
    for (const Copy& c : s.lost) {
        if (c.number == copy) {
            return CopyFate::Lost;
        }
    }
    return CopyFate::InPrinter;
}

bool LostPagesWaiting() {
    return !State().lost.empty();
}

DWORD SendLostPagesAgain() {
    PrinterPages& s = State();
    for (int round = 0; round < kResendRounds && !s.lost.empty(); ++round) {
        const Copy& front = s.lost.front();
        if (front.bytes.empty()) {
            return PAGE_NOT_SENT; // its bytes were not kept: it cannot come out now
        }
        PageCall call = front.call;
        call.data = front.bytes.data();
        call.kind = PAGE_KEPT_COPY;
        call.copies = 1;
        call.method = 0;
        call.port = Shared()->callerPort;
        s.resendTaken = false;
        // The page in progress keeps its own entry state across the nested page.
        SharedContext& ctx = *Shared();
        const uint32_t inStartPrint = ctx.inStartPrint;
        const uint32_t waiting = ctx.waitingForPrinter;
        const uint32_t callerPort = ctx.callerPort;
        const DWORD r = StartPrintPage(call);
        ctx.inStartPrint = inStartPrint;
        ctx.waitingForPrinter = waiting;
        ctx.callerPort = callerPort;
        if (!s.resendTaken) {
            return r == PAGE_DONE ? PAGE_NOT_SENT : r;
        }
    }
    return s.lost.empty() ? PAGE_DONE : PAGE_NOT_SENT;
}

bool SettleLostPages() {
    if (PagesMayBeLost()) {
        NotePagesHeld(PagesHeld());
        if (PagesMayBeLost()) {
            return false; // the printer did not tell its count
        }
    }
    return !LostPagesWaiting() || SendLostPagesAgain() == PAGE_DONE;
}

void NoteRasterJob(bool raster) {
    State().rasterJob = raster;
}

bool RasterJob() {
    return State().rasterJob;
}

bool AllPagesOut() {
    return State().inPrinter.empty() && State().lost.empty();
}

uint32_t CopiesSent() {
    return State().sent;
}

uint32_t CopiesPrinted() {
    return State().printed;
}

void ReportCopiesNotPrinted() {
    const PrinterPages& s = State();
    SharedContext* ctx = Shared();
    std::string name = ctx != nullptr ? std::string(ctx->currentJob.fileName,
                                                    ::strnlen(ctx->currentJob.fileName,
                                                            sizeof ctx->currentJob.fileName))
                                      : std::string();
    std::string line = "NQTSLIB: job " + name + ": ";
    line += s.printed == 0 ? std::string("no page came out")
                           : "pages 1 to " + std::to_string(s.printed) + " came out";
    line += "; from page " + std::to_string(s.printed + 1) + " on no page was printed\n";
    OutputDebugStringA(line.c_str());
}

} // namespace tslib
