// Time, the log, answers on their way, and the printer's conditions.
#include "printer_impl.h"

#include "ts_clock.h"
#include "ts_root.h"

#include <algorithm>
#include <cstdio>

namespace emulator {
namespace {

constexpr size_t kLogLimit = 200000;
constexpr size_t kAnswerLimit = 4096;

// The signed difference survives the wrap of the millisecond counter: at 0xFFFFFFF0 and now 0x10
// differ by 32, so it is due. The two times must lie less than 2^31 ms apart, about 24 days.
bool Due(uint32_t at, uint32_t now) {
    return static_cast<int32_t>(now - at) >= 0;
}

} // namespace

std::string Hex(std::span<const uint8_t> bytes) {
    std::string s;
    // Room for a blank, two digits and the closing zero.
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i == 0 ? "%02X" : " %02X", bytes[i]);
        s += buf;
    }
    return s;
}

Printer::Impl::Impl(Settings s) : settings(std::move(s)) {
    startMs = tsclock::TickCount();
    lastTick = startMs;
    busyUntil = startMs;
    pageDir = settings.pageDir.empty() ? tsroot::StateDir("printer") / "pages" : settings.pageDir;
    raster = false;
    in = settings.model == 68 ? In::Pjl : In::Packet;
    // RunScript indexes this list and reads startMs, so both must be set before the call below.
    scriptDone.assign(settings.script.size(), false);
    RunScript(false); // the timed steps wait in `timed`
    // A positive setting overrides the model's own value. A result of 0 means no limit to
    // MemoryFull.
    memoryLimit = static_cast<size_t>(
        std::max(0, settings.pageMemory > 0 ? settings.pageMemory : PageMemoryOf(settings.model)));
    for (const auto& f : settings.faults) {
        // Starting faults are entered directly, without the log entries that Apply would make. An
        // argument of 0 stands for the default.
        faults[f.kind] = f.arg != 0 ? f.arg : InfoOf(f.kind).defaultArg;
    }
}

uint32_t Printer::Impl::Now() const {
    return tsclock::TickCount();
}

void Printer::Impl::Log(LogKind kind, std::string text, std::span<const uint8_t> bytes) {
    LogEntry e;
    e.timeMs = Now() - startMs;
    e.kind = kind;
    e.client = current;
    e.text = std::move(text);
    e.bytes.assign(bytes.begin(), bytes.end());
    // The sink gets the entry before it is moved into the log.
    if (sink) {
        sink(e);
    }
    log.push_back(std::move(e));
    // Goes on counting when old entries are dropped, so it can exceed log.size().
    ++logTotal;
    if (log.size() > kLogLimit) {
        log.pop_front();
    }
}

void Printer::Impl::Malformed(std::string text, std::span<const uint8_t> bytes) {
    Log(LogKind::Malformed, std::move(text), bytes.first(std::min<size_t>(bytes.size(), 64)));
}

uint32_t Printer::Impl::AnswerDelay() const {
    uint32_t delay = settings.timing.answerMs;
    // The fault can lengthen the configured delay but not shorten it.
    if (auto it = faults.find(FaultKind::SlowAnswers); it != faults.end()) {
        delay = std::max(delay, it->second);
    }
    return delay;
}

// Uses up one count of the no-reply fault per call, so it must be called once per answer. With a
// count of 2, two queries go unanswered and the third is answered.
bool Printer::Impl::SwallowAnswer() {
    auto it = faults.find(FaultKind::NoReply);
    if (it == faults.end()) {
        return false;
    }
    Log(LogKind::Reply, "no answer (no-reply, " + std::to_string(it->second - 1) + " left)");
    if (--it->second == 0) {
        faults.erase(it);
        Log(LogKind::Fault, "cleared no-reply: its queries are used up");
    }
    return true;
}

void Printer::Impl::AnswerBytes(std::span<const uint8_t> bytes, std::string_view what) {
    if (SwallowAnswer()) {
        return;
    }
    // The bytes of one answer share one due time but are queued singly; AnswerPjl queues its
    // message whole. When the queue is full, the oldest byte gives way.
    const uint32_t at = Now() + AnswerDelay();
    for (uint8_t b : bytes) {
        if (byteAnswers.size() >= kAnswerLimit) {
            byteAnswers.pop_front();
        }
        byteAnswers.push_back({at, std::string(1, static_cast<char>(b))});
    }
    Log(LogKind::Reply, std::string(what), bytes);
}

void Printer::Impl::AnswerPjl(std::string text) {
    if (SwallowAnswer()) {
        return;
    }
    if (pjlAnswers.size() >= kAnswerLimit) {
        pjlAnswers.pop_front();
    }
    Log(LogKind::Reply, text);
    pjlAnswers.push_back({Now() + AnswerDelay(), std::move(text)});
}

// Sleeps until readyAt or for timeoutMs, whichever is shorter, and returns whether readyAt was
// reached. Ready in 300 ms with a timeout of 200 ms sleeps 200 and returns false.
bool Printer::Impl::WaitFor(uint32_t readyAt, uint32_t timeoutMs) {
    const uint32_t now = Now();
    if (Due(readyAt, now)) {
        return true;
    }
    const uint32_t wait = readyAt - now;
    if (wait <= timeoutMs) {
        tsclock::SleepMs(wait);
        return true;
    }
    tsclock::SleepMs(timeoutMs);
    return false;
}

// Several faults can be present at once. The PJL code, the display text and the status byte report
// just the first in priority order, so they agree with each other.
std::optional<FaultKind> Printer::Impl::TopCondition() const {
    for (FaultKind k : ConditionsByPriority()) {
        if (Has(k)) {
            return k;
        }
    }
    return std::nullopt;
}

bool Printer::Impl::Stalled() const {
    return std::any_of(faults.begin(), faults.end(),
                       [](const auto& f) { return InfoOf(f.first).stallsEngine; });
}

bool Printer::Impl::Busy() const {
    return !Due(busyUntil, Now());
}

uint16_t Printer::Impl::PjlCode() const {
    if (auto top = TopCondition()) {
        return InfoOf(*top).pjlCode;
    }
    return engine.empty() ? 10001 : 10023; // ready, or printing
}

std::string Printer::Impl::DisplayText() const {
    if (auto top = TopCondition()) {
        std::string s(InfoOf(*top).name);
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char c) { return c == '-' ? ' ' : static_cast<char>(std::toupper(c)); });
        return s;
    }
    return engine.empty() ? "READY" : "PRINTING";
}

uint8_t Printer::Impl::StatusByte() const {
    if (auto top = TopCondition()) {
        return static_cast<uint8_t>(InfoOf(*top).statusByte);
    }
    return 0;
}

uint8_t Printer::Impl::LegacyStatusByte() const {
    // The bits add up: paper out with a page still queued gives 0x22. Other stalling faults share
    // 0x04.
    uint8_t s = engine.empty() ? 0 : 0x20;
    if (Has(FaultKind::PaperOut)) {
        s |= 0x02;
    }
    for (const auto& f : faults) {
        if (InfoOf(f.first).stallsEngine && f.first != FaultKind::PaperOut) {
            s |= 0x04;
        }
    }
    return s;
}

bool Printer::Impl::MemoryFull() const {
    return memoryLimit != 0 && engine.size() >= memoryLimit;
}

int Printer::Impl::PageCount() const {
    // Lost pages stay in the count until AcceptPageData accepts a new page.
    int count = static_cast<int>(engine.size()) + lostPages;
    if (auto it = faults.find(FaultKind::PageCountHigh); it != faults.end()) {
        // The fault raises the count to at least its argument, capped at 127, and does not lower a
        // higher real count.
        count = std::max(count, static_cast<int>(std::min<uint32_t>(it->second, 127)));
    }
    return count;
}

uint8_t Printer::Impl::StatusRegister() const {
    if (Has(FaultKind::PowerOff)) {
        return 0x77; // the lines of a printer switched off: busy, error, paper end
    }
    uint8_t s = 0;
    if (settings.model == 65) {
        // The acknowledge bit is set while a page is being printed.
        s = 0x98 | (engine.empty() ? 0 : 0x40);
    } else {
        // Parallel port status bits: 0x80 not busy, 0x40 acknowledge, 0x10 selected, 0x08 no
        // error; 0x20, paper end, is clear.
        s = 0xD8;
        // A full page memory takes no page data until a page has come out.
        const bool room = !MemoryFull();
        if (ackLow || (awaitingData && !room && settings.model != 68)) {
            s &= ~0x40;
        }
        if (awaitingData && room && settings.model == 68) {
            s &= ~0x10; // deselected: ready for the page data
        }
    }
    if (Busy()) {
        // Busy clears 0x80 and sets 0x20, so an idle 0xD8 reads 0x78.
        s = static_cast<uint8_t>((s & ~0x80) | 0x20);
    }
    // Here the effects of the present faults are combined, unlike in StatusByte, which reports one
    // condition.
    for (const auto& f : faults) {
        const FaultInfo& info = InfoOf(f.first);
        if (info.clearsNoError) {
            s &= ~0x08;
        }
        if (info.paperEnd) {
            s |= 0x20;
        }
        if (info.deselects) {
            s &= ~0x10;
        }
    }
    return s;
}

std::string Printer::Impl::DeviceStatusMessage(std::string_view header) const {
    const bool online = !Has(FaultKind::Offline);
    return std::string(header) + "\r\nCODE=" + std::to_string(PjlCode()) + "\r\nDISPLAY=\"" +
           DisplayText() + "\"\r\nONLINE=" + (online ? "TRUE" : "FALSE") + "\r\n\f";
}

bool Printer::Impl::SpeaksPjl() const {
    return (settings.model == 68 && !raster) || settings.model == 66 || settings.model == 67;
}

void Printer::Impl::Raise(Fault fault) {
    // Brings the engine up to now first, so pages already finished come out before the fault can
    // stall or lose them.
    Tick();
    Apply(fault);
}

// Does not call Tick itself, because RunTimed reaches it from within Tick. Raising a fault that is
// already present replaces its argument.
void Printer::Impl::Apply(Fault fault) {
    const FaultInfo& info = InfoOf(fault.kind);
    const uint32_t arg = fault.arg != 0 ? fault.arg : info.defaultArg;
    faults[fault.kind] = arg;
    Log(LogKind::Fault,
        "raised " + std::string(info.name) + (arg ? " " + std::to_string(arg) : ""));
    if (info.losesPages && !engine.empty()) {
        for (size_t i = 0; i < engine.size(); ++i) {
            Log(LogKind::Page, "page lost in the printer (" + std::string(info.name) + ")");
        }
        // PageCount keeps reporting these pages although the queue is emptied.
        lostPages += static_cast<int>(engine.size());
        engine.clear();
    }
    if (fault.kind == FaultKind::PowerOff) {
        DropPageInProgress("power off");
        byteAnswers.clear();
        pjlAnswers.clear();
    }
}

void Printer::Impl::Clear(FaultKind kind, std::string_view why) {
    // The time up to now must pass with the fault still present; otherwise the engine would print
    // through the time it was stalled.
    Tick();
    Lift(kind, why);
}

// Does nothing for a fault that is not present. Like Apply, it leaves the clock alone so that
// timed steps can use it.
void Printer::Impl::Lift(FaultKind kind, std::string_view why) {
    if (faults.erase(kind) == 0) {
        return;
    }
    Log(LogKind::Fault, "cleared " + std::string(FaultName(kind)) + " (" + std::string(why) + ")");
    if (kind == FaultKind::PowerOff) {
        Initialise("power on");
    }
}

void Printer::Impl::ClearUnitError(std::string_view via) {
    if (Has(FaultKind::UnitError)) {
        Clear(FaultKind::UnitError, "host's clear command, " + std::string(via));
    } else {
        Log(LogKind::State, "clear unit error (" + std::string(via) + "): none present");
    }
}

// A step that raises must carry a fault. A clearing step without one lifts whatever is present.
void Printer::Impl::RunStep(const ScriptStep& step, uint32_t at) {
    if (!step.clear) {
        Apply(*step.fault);
        if (step.forMs > 0) {
            ScriptStep clear;
            clear.clear = true;
            clear.fault = step.fault;
            // The end is counted from the scheduled time `at`, so a late Tick does not lengthen
            // the fault. Step number 0 keeps RunTimed from logging it as a script step.
            timed.push_back({at + step.forMs, clear, 0});
        }
    } else if (step.fault) {
        Lift(step.fault->kind, "script");
    } else {
        // The kinds are copied first because Lift erases from `faults`, which would break a loop
        // running over it.
        std::vector<FaultKind> all;
        for (const auto& f : faults) {
            all.push_back(f.first);
        }
        for (FaultKind k : all) {
            Lift(k, "script");
        }
    }
}

// Moves script steps into `timed`, at most once each. The constructor's call takes the steps set
// by time, and the calls after a page take those set by page number.
void Printer::Impl::RunScript(bool pageStep) {
    for (size_t i = 0; i < settings.script.size(); ++i) {
        const ScriptStep& step = settings.script[i];
        const bool due = step.when == ScriptStep::When::AtMs
                             ? !pageStep
                             : pageStep && pagesAccepted >= static_cast<int>(step.at);
        if (scriptDone[i] || !due) {
            continue;
        }
        scriptDone[i] = true;
        ScriptStep later = step;
        // The delay is added to the due time below: at 1000 with afterMs 500 runs at startMs +
        // 1500.
        later.afterMs = 0;
        const uint32_t from = step.when == ScriptStep::When::AtMs ? startMs + step.at : Now();
        timed.push_back({from + step.afterMs, later, i + 1});
    }
    if (pageStep) {
        RunTimed(Now());
    }
}

void Printer::Impl::RunTimed(uint32_t now) {
    for (;;) {
        // Searched afresh on each pass because RunStep may add events, such as the end of a short
        // fault, that are already due. Of equal times, the one queued first runs first.
        auto due = std::min_element(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
            return static_cast<int32_t>(a.at - b.at) < 0;
        });
        if (due == timed.end() || !Due(due->at, now)) {
            return;
        }
        // A copy is needed: the erase removes the original, and RunStep may grow `timed`.
        const Timed event = *due;
        timed.erase(due);
        // The engine runs up to the change, so a condition finds in the
        // printer the pages that were there at its time.
        if (static_cast<int32_t>(event.at - lastTick) > 0) {
            // Skipped when the event lies before lastTick, because the unsigned difference would
            // become a huge elapsed time.
            AdvanceEngine(event.at);
        }
        if (event.stepNumber != 0) {
            Log(LogKind::Fault, "script step " + std::to_string(event.stepNumber));
        }
        RunStep(event.step, event.at);
    }
}

void Printer::Impl::AdvanceEngine(uint32_t to) {
    uint32_t elapsed = to - lastTick;
    // Moves on even while stalled, so stalled time is not charged to the pages later.
    lastTick = to;
    if (Stalled()) {
        elapsed = 0;
    }
    // Time left over from one page goes to the next: with two pages of 300 ms and 500 ms elapsed,
    // the first comes out and the second has 100 ms left.
    while (!engine.empty() && elapsed > 0) {
        QueuedPage& p = engine.front();
        if (p.remainingMs > elapsed) {
            p.remainingMs -= elapsed;
            break;
        }
        elapsed -= p.remainingMs;
        p.remainingMs = 0;
        OutputPage();
    }
    // Pages with no time remaining come out here even if no time has passed, unless a fault stalls
    // the engine.
    while (!engine.empty() && engine.front().remainingMs == 0 && !Stalled()) {
        OutputPage();
    }
}

// The printer has no thread of its own in this code: its state catches up when Tick is called.
// Timed events run first, each at its own time, then the engine covers what is left up to now.
void Printer::Impl::Tick() {
    const uint32_t now = Now();
    RunTimed(now);
    AdvanceEngine(now);
}

} // namespace emulator
