// The copies of this job between the printer taking them and their coming
// out; see pages_in_printer.h. The record is this process's own: the process
// that prints the job is the one that sends and counts.
#include "pages_in_printer.h"

#include "job_session.h"
#include "startup.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tslib {
namespace {

// The printer holds at most three pages (a count above three is a fault): a
// copy with four newer ones taken after it has come out, so only the newest
// copies can be lost, and their bytes are kept for a resend.
constexpr size_t kMostHeld = 3;
// A copy the printer keeps losing is not sent again without end.
constexpr int kResendRounds = 100;

struct Copy {
    uint32_t number = 0;
    uint32_t takenAt = 0; // when the printer took it, in the order of takes
    PageCall call{};
    std::vector<uint8_t> bytes; // empty: not kept (larger than a kept page may be)
};

struct PrinterPages {
    std::deque<Copy> inPrinter; // oldest first
    std::deque<Copy> lost;      // oldest first
    uint32_t sent = 0;
    uint32_t printed = 0; // copies 1 to printed came out
    uint32_t takes = 0;   // copies the printer took, resends included
    bool mayBeLost = false;
    bool sending = false;
    uint32_t lossUpTo = 0; // a loss can have met the copies taken up to here
    bool resendTaken = false;
    uint32_t resending = 0; // the copy being sent again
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
    copy.takenAt = ++s.takes;
    s.inPrinter.push_back(std::move(copy));
    if (s.inPrinter.size() > kMostHeld + 1) {
        CountOut(s, s.inPrinter.size() - kMostHeld - 1);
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
    s.inPrinter.back().takenAt = ++s.takes;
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
    // After a loss the count is the copies taken since and the lost ones: the
    // newest of those the loss met; the ones before them came out.
    s.mayBeLost = false;
    std::deque<Copy> since;
    while (!s.inPrinter.empty() && s.inPrinter.back().takenAt > s.lossUpTo) {
        since.push_front(std::move(s.inPrinter.back()));
        s.inPrinter.pop_back();
    }
    const size_t lost = std::min(held - std::min(held, since.size()), s.inPrinter.size());
    for (size_t i = 0; i < lost; ++i) {
        s.lost.push_front(std::move(s.inPrinter.back()));
        s.inPrinter.pop_back();
    }
    CountOut(s, s.inPrinter.size());
    s.inPrinter = std::move(since);
}

namespace {

// Only models 69 and 70, and 68 in the raster language, tell how many pages
// they hold; for the others a loss cannot be counted and is not looked for.
bool CountsPages(const PrinterPages& s) {
    const SharedContext* ctx = Shared();
    const uint32_t model = ctx != nullptr ? ctx->detectedModel : 0;
    return model == 69 || model == 70 || (model == 68 && s.rasterJob);
}

} // namespace

void NotePagesMayBeLost() {
    PrinterPages& s = State();
    if (!CountsPages(s)) {
        return;
    }
    s.mayBeLost = true;
    s.lossUpTo = s.takes + (s.sending ? 1 : 0);
}

void BeginCopySend() {
    State().sending = true;
}

void EndCopySend(bool taken) {
    PrinterPages& s = State();
    s.sending = false;
    if (!taken && s.lossUpTo > s.takes) {
        s.lossUpTo = s.takes;
    }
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
        s.resending = front.number;
        // The page in progress keeps its own entry state across the nested page.
        SharedContext& ctx = *Shared();
        const uint32_t inStartPrint = ctx.inStartPrint;
        const uint32_t waiting = ctx.waitingForPrinter;
        const uint32_t callerPort = ctx.callerPort;
        const DWORD r = StartPrintPage(call);
        ctx.inStartPrint = inStartPrint;
        ctx.waitingForPrinter = waiting;
        ctx.callerPort = callerPort;
        const uint32_t tried = s.resending;
        s.resending = 0;
        if (!s.resendTaken && (s.lost.empty() || s.lost.front().number == tried)) {
            return r == PAGE_DONE ? PAGE_NOT_SENT : r;
        }
    }
    return s.lost.empty() ? PAGE_DONE : PAGE_NOT_SENT;
}

bool ResendStillFirst() {
    PrinterPages& s = State();
    if (s.mayBeLost) {
        NotePagesHeld(PagesHeld());
    }
    return !s.lost.empty() && s.lost.front().number == s.resending;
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

uint32_t CopiesUnsure() {
    return static_cast<uint32_t>(State().inPrinter.size());
}

void ReportCopiesNotPrinted(uint32_t total) {
    const PrinterPages& s = State();
    SharedContext* ctx = Shared();
    const std::string name =
        ctx != nullptr
            ? std::string(ctx->currentJob.fileName,
                          ::strnlen(ctx->currentJob.fileName, sizeof ctx->currentJob.fileName))
            : std::string();
    const uint32_t unsure = CopiesUnsure();
    // "page 3 was", "pages 3 to 5 were"
    const auto range = [](uint32_t from, uint32_t to, bool verb = true) {
        return from == to ? "page " + std::to_string(from) + (verb ? " was" : "")
                          : "pages " + std::to_string(from) + " to " + std::to_string(to) +
                                (verb ? " were" : "");
    };
    std::string line = "ended with pages not printed: ";
    line +=
        s.printed == 0 ? std::string("no page came out") : range(1, s.printed, false) + " came out";
    if (unsure != 0) {
        line += "; " + range(s.printed + 1, s.printed + unsure) +
                " in the printer when it stopped answering and may not have come out";
    }
    const uint32_t firstMissing = s.printed + unsure + 1;
    const uint32_t last = std::max(total, s.sent);
    if (firstMissing <= last) {
        line += "; " + range(firstMissing, last) + " not printed";
    }
    // In the library's log under the job file's name, where the print tool finds its reasons.
    LogLine(name, line);
}

} // namespace tslib
