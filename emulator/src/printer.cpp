// The operations the port library performs on the port.
#include "printer_impl.h"

#include "ts_clock.h"

#include <algorithm>
#include <cstring>

namespace emulator {
namespace {

// DeviceControl uses this twice: these codes are left out of its request log, and all but
// kLegacyReadBack are served with the power off.
bool Readable(uint32_t code) {
    return code == kReadData || code == kReadStatus || code == kReadControl ||
           code == kLegacyReadBack;
}

std::string CodeText(uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X", code);
    return buf;
}

} // namespace

Printer::Printer(Settings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
    // The model is read from impl_ because settings has already been moved from.
    impl_->Log(LogKind::State, "power on, model " + std::to_string(impl_->settings.model));
}

Printer::~Printer() {
    Impl& p = *impl_;
    if (!p.engine.empty()) {
        p.Log(LogKind::State, "finishing " + std::to_string(p.engine.size()) + " pages");
    }
    // Pages still queued are put out at once, whatever engine time they have left. The loop relies
    // on OutputPage taking a page off the queue at each call.
    while (!p.engine.empty()) {
        p.OutputPage();
    }
}

const Settings& Printer::settings() const {
    return impl_->settings;
}

// The checks run from printer to port to holder, so a wrong port is reported as no printer even
// while another client holds the channel.
int16_t Printer::Reserve(ClientId client, uint8_t portId, std::string_view ownerTag) {
    Impl& p = *impl_;
    p.current = client;
    // Tick comes before the conditions are read, so the answer reflects the present state and not
    // that of the last request.
    p.Tick();
    const std::string who =
        "port " + std::to_string(portId) + " tag \"" + std::string(ownerTag) + "\"";
    if (p.Has(FaultKind::CablePulled) || p.Has(FaultKind::PowerOff)) {
        p.Log(LogKind::Reservation,
              std::string("refused (") +
                  (p.Has(FaultKind::PowerOff) ? "power off" : "cable pulled") + "): " + who);
        return kRefusedNoPrinter;
    }
    if (portId != kPortId) {
        p.Log(LogKind::Reservation, "refused (no such port): " + who);
        return kRefusedNoPrinter;
    }
    if (p.holder && *p.holder != client) {
        p.Log(LogKind::Reservation,
              "refused (held by client " + std::to_string(*p.holder) + "): " + who);
        return kRefusedBusy;
    }
    // A holder that reserves again gets kReserved too, but the first tag stays and nothing is
    // logged. Reservations are not counted: one Release ends them.
    if (!p.holder) {
        p.holder = client;
        p.holderTag = ownerTag;
        p.Log(LogKind::Reservation, "reserved: " + who);
    }
    return kReserved;
}

int16_t Printer::Release(ClientId client, uint8_t portId) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    // No holder, another holder and a wrong port all get the same refusal, and the reservation
    // stays as it was.
    if (!p.holder || *p.holder != client || portId != kPortId) {
        p.Log(LogKind::Reservation, "release refused: not the holder");
        return -1;
    }
    p.holder.reset();
    p.holderTag.clear();
    p.Log(LogKind::Reservation, "released");
    return 0;
}

uint8_t Printer::WhoReserved() const {
    return impl_->holder ? kPortId : kNoOwner;
}

uint32_t Printer::Handle(ClientId client) const {
    // Derived from the client number alone, with nothing stored: client 3 gets 0x5003, and results
    // stay within 0x5000 to 0x5FFF.
    return 0x5000u + (client & 0xFFF);
}

// The parser and job state belong to the printer, not to a client, so they are reset whichever
// client has gone. Only the reservation depends on who held it.
void Printer::Disconnect(ClientId client) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    p.Log(LogKind::State, "host gone");
    p.DropPageInProgress("host gone");
    p.packet.clear();
    p.line.clear();
    p.garbage.clear();
    p.ackLow = false;
    p.jobOpen = false;
    p.lostPages = 0;
    if (p.raster) {
        p.LeaveRaster("the host's conversation ended");
    }
    // Set after LeaveRaster, so the next conversation starts in this mode whatever that call left
    // behind. Model 68 starts with PJL lines, the others with packets.
    p.in = p.settings.model == 68 ? Impl::In::Pjl : Impl::In::Packet;
    if (p.holder && *p.holder == client) {
        p.holder.reset();
        p.holderTag.clear();
        p.Log(LogKind::Reservation, "released: host gone");
    }
}

namespace {

// Requests fail while the printer is off or another client holds the channel.
bool Refused(Printer::Impl& p, ClientId client) {
    if (p.Has(FaultKind::PowerOff)) {
        return true;
    }
    // A channel that nobody holds is open to any client: Reserve is not required before a request.
    if (p.holder && *p.holder != client) {
        p.Log(LogKind::Reservation,
              "request refused: channel held by client " + std::to_string(*p.holder));
        return true;
    }
    return false;
}

} // namespace

int32_t Printer::Write(ClientId client, std::span<const uint8_t> bytes) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    if (Refused(p, client)) {
        return -1;
    }
    // Unlike the command blocks in DeviceControl, this path passes allowData as true. The whole
    // length is reported as written, however the bytes are then interpreted.
    p.Feed(bytes, "send", true);
    return static_cast<int32_t>(bytes.size());
}

int32_t Printer::WriteRaw(ClientId client, std::span<const uint8_t> bytes) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    if (Refused(p, client)) {
        return -1;
    }
    // The log keeps at most the first 16 bytes, with the full length in the text.
    p.Log(LogKind::RawWrite, std::to_string(bytes.size()) + " bytes",
          bytes.first(std::min<size_t>(bytes.size(), 16)));
    // Model 65 takes raw bytes only after a before-data request has set legacyData. Otherwise they
    // are logged and dropped, yet the host still sees a complete write.
    if (p.settings.model == 65 && !p.legacyData) {
        p.Malformed("raw data outside a page ignored");
        return static_cast<int32_t>(bytes.size());
    }
    p.Feed(bytes, "raw write", true);
    return static_cast<int32_t>(bytes.size());
}

int32_t Printer::Read(ClientId client, std::span<uint8_t> buffer, uint32_t timeoutMs) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    if (Refused(p, client)) {
        return -1;
    }
    // Status bytes go ahead of PJL messages. A call drains just the one queue chosen here, even if
    // the other has answers ready.
    auto& queue = !p.byteAnswers.empty() ? p.byteAnswers : p.pjlAnswers;
    // An empty queue returns 0 at once; the timeout is spent only on an answer already on its way.
    if (queue.empty() || buffer.empty() || !p.WaitFor(queue.front().readyAt, timeoutMs)) {
        return 0;
    }
    size_t n = 0;
    const uint32_t now = p.Now();
    // The signed difference stays right when the millisecond clock wraps: now 5 and readyAt
    // 0xFFFFFFFB give 10, so the answer is due.
    while (n < buffer.size() && !queue.empty() &&
           static_cast<int32_t>(now - queue.front().readyAt) >= 0) {
        std::string& front = queue.front().bytes;
        const size_t take = std::min(front.size(), buffer.size() - n);
        std::memcpy(buffer.data() + n, front.data(), take);
        n += take;
        // What does not fit stays at the front for the next call: a 10-byte answer read into a
        // 4-byte buffer arrives as 4, 4 and 2 bytes.
        front.erase(0, take);
        if (front.empty()) {
            queue.pop_front();
        }
    }
    return static_cast<int32_t>(n);
}

uint16_t Printer::ReadStatusByte(ClientId client, uint32_t timeoutMs) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    // A refusal, an empty queue and a late answer all look the same to the host. A late answer
    // stays queued for a later read.
    if (Refused(p, client) || p.byteAnswers.empty() ||
        !p.WaitFor(p.byteAnswers.front().readyAt, timeoutMs)) {
        return kNothing;
    }
    // Entries in this queue hold one byte each, so taking the first byte uses up the whole entry.
    const uint8_t b = static_cast<uint8_t>(p.byteAnswers.front().bytes[0]);
    p.byteAnswers.pop_front();
    return b;
}

uint16_t Printer::ReadPjl(ClientId client, std::span<uint8_t> buffer, uint8_t flag, uint8_t mode,
                          uint32_t timeoutMs) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    (void)mode; // the host's belief; the printer answers in its own language
    // One byte is kept for the terminating zero, so a buffer under two bytes could carry no text.
    if (buffer.size() < 2 || Refused(p, client)) {
        return kNothing;
    }
    // With at most size - 1 bytes copied below, this fill is what terminates the text.
    std::fill(buffer.begin(), buffer.end(), 0);
    const bool answers = !p.pjlAnswers.empty() || p.SpeaksPjl();
    // The condition acts only where the printer would have had something to say. Each such read
    // discards the queued answers and lowers the count: with an argument of 2, two reads return
    // kAskAgain and the second one ends the condition.
    if (auto it = p.faults.find(FaultKind::AskAgain); it != p.faults.end() && answers) {
        p.pjlAnswers.clear();
        p.Log(LogKind::Reply, "ask again" + std::string(flag == 0x68 ? " (read 0x68)" : ""));
        if (--it->second == 0) {
            p.faults.erase(it);
            p.Log(LogKind::Fault, "cleared ask-again: its reads are used up");
        }
        return kAskAgain;
    }
    if (p.pjlAnswers.empty()) {
        if (!p.SpeaksPjl()) {
            return kNothing;
        }
        // In PJL the printer reports its device status whenever it is read.
        if (p.SwallowAnswer() || !p.WaitFor(p.Now() + p.AnswerDelay(), timeoutMs)) {
            return kNothing;
        }
        // Stamped after the wait, and the loop below reads the clock later still, so this message
        // counts as ready in the same call.
        p.pjlAnswers.push_back({p.Now(), p.DeviceStatusMessage("@PJL USTATUS DEVICE")});
        p.Log(LogKind::Reply, p.pjlAnswers.back().bytes);
    } else if (!p.WaitFor(p.pjlAnswers.front().readyAt, timeoutMs)) {
        return kNothing;
    }
    size_t n = 0;
    const size_t room = buffer.size() - 1;
    const uint32_t now = p.Now();
    while (!p.pjlAnswers.empty() && static_cast<int32_t>(now - p.pjlAnswers.front().readyAt) >= 0) {
        const std::string& msg = p.pjlAnswers.front().bytes;
        // Messages are not split between reads. With room for 99 bytes, messages of 60 and 50 take
        // two reads. Only the first message of a read can be cut, and its remainder is dropped
        // with it.
        if (n > 0 && n + msg.size() > room) {
            break;
        }
        const size_t take = std::min(msg.size(), room - n);
        std::memcpy(buffer.data() + n, msg.data(), take);
        n += take;
        p.pjlAnswers.pop_front();
    }
    return static_cast<uint16_t>(n);
}

// Works in a fixed order: block sizes, register access with the power off, refusal, logging, then
// the request itself. False means refused; some requests logged as malformed still succeed.
bool Printer::DeviceControl(ClientId client, uint32_t code, std::span<const uint8_t> in,
                            std::span<uint8_t> out, uint32_t value) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    // Checked once here, so the fixed offsets used below need no check of their own. Only the
    // variable-length bytes go through block.
    if (in.size() < kRequestBlockSize || out.size() < kReplyBlockSize) {
        p.Malformed("device request " + CodeText(code) + " with short blocks refused");
        return false;
    }
    // Must come before Refused, which turns away everything while the power is off. A channel held
    // by another client still falls through to that refusal.
    if (p.Has(FaultKind::PowerOff) && (Readable(code) || code == kWriteControl) &&
        code != kLegacyReadBack && !(p.holder && *p.holder != client)) {
        // The host's port registers work with the printer off: its lines read
        // busy, error and paper end, and nothing the host writes reaches it.
        if (code == kReadStatus) {
            out[kReplyRegister] = p.StatusRegister();
        } else if (code == kReadData) {
            out[kReplyRegister] = p.dataReg;
        } else if (code == kReadControl) {
            out[kReplyRegister] = p.controlReg;
        } else {
            p.controlReg = in[kReqBytes];
        }
        return true;
    }
    if (Refused(p, client)) {
        return false;
    }
    if (!Readable(code)) {
        p.Log(LogKind::DeviceRequest, CodeText(code) + " value " + std::to_string(value),
              in.subspan(0, 6));
    }
    // Gives a view into the request without copying, or nothing when count bytes would run past
    // its end.
    const auto block = [&](size_t count) -> std::optional<std::span<const uint8_t>> {
        if (kReqBytes + count > in.size()) {
            return std::nullopt;
        }
        return in.subspan(kReqBytes, count);
    };
    switch (code) {
    case kReadData:
        out[kReplyRegister] = p.dataReg;
        return true;
    case kReadStatus:
        out[kReplyRegister] = p.StatusRegister();
        return true;
    case kReadControl:
        out[kReplyRegister] = p.controlReg;
        return true;
    case kWriteData:
    case kWriteControl:
    case kWriteSelector2:
        // The count field must be exactly 1: a register takes one byte.
        if (in[kReqCount] != 1) {
            p.Malformed("register write without the write flag refused", in.subspan(0, 4));
            return false;
        }
        if (code == kWriteData) {
            p.dataReg = in[kReqBytes];
            p.Log(LogKind::RegisterWrite, "data " + std::to_string(p.dataReg));
        } else if (code == kWriteControl) {
            p.WriteControl(in[kReqBytes]);
        } else {
            p.Log(LogKind::RegisterWrite, "status register is read-only: ignored");
        }
        return true;
    case kCommandBlock:
    case kLegacyRequest: {
        size_t count = in[kReqCount];
        // With a zero count, a packet starting with 0x1C supplies its own: a third byte of 6 feeds
        // six bytes. If that byte is zero too, the block is refused below.
        if (count == 0 && in[kReqBytes] == 0x1C) {
            count = in[kReqBytes + 2]; // a single packet sized by its own length byte
        }
        auto bytes = block(count);
        if (!bytes || count == 0) {
            p.Malformed("command block without bytes refused");
            return false;
        }
        p.Feed(*bytes, "command block", false);
        return true;
    }
    case kLegacyReadBack:
        // Sleeps in the calling thread, since this answer is a single stored byte and has no
        // readyAt to wait for.
        if (p.AnswerDelay() > 0) {
            tsclock::SleepMs(p.AnswerDelay());
        }
        out[kReplyLegacy] = p.legacyAnswer;
        // An answer is handed over once; reading again before a new one arrives gives 0xFF.
        p.legacyAnswer = 0xFF;
        return true;
    // Succeeds without touching out, so the caller's reply block keeps what it held.
    case kLegacyStatus:
        return true;
    case kJobStart:
        if (in[kReqJobStart] != 1) {
            p.Malformed("job-start request without parameter 258 = 1 refused");
            return false;
        }
        p.jobOpen = true;
        // Losses are counted per job: the count is also cleared at job end and when a host
        // disconnects.
        p.lostPages = 0;
        p.Log(LogKind::State, "job start, mark " + std::to_string(in[kReqJobMark]) + ", model " +
                                  std::to_string(in[kReqModel]));
        return true;
    case kJobStart2:
        if (in[kReqJobStart2] != 4) {
            p.Malformed("second job-start request without parameter 261 = 4 refused");
            return false;
        }
        return true;
    case kJobStart3:
        return true;
    case kBeforeData: {
        if (in[kReqDataKind] != 2) {
            p.Malformed("before-data request without parameter 260 = 2 refused");
            return false;
        }
        // Logged only; the request is still carried out.
        if (!p.jobOpen) {
            p.Malformed("before-data request outside a job");
        }
        const size_t count = in[kReqCount];
        auto bytes = block(count);
        // Three bytes are the least accepted, which also makes the look at the second byte below
        // valid.
        if (!bytes || count < 3 || (*bytes)[0] != 0x1C) {
            p.Malformed("before-data request without its packets refused");
            return false;
        }
        if (p.settings.model == 65) {
            // The packets are fed before legacyData is set, so the flag covers only what follows.
            // Clearing the buffer keeps bytes of an earlier page out of the new one.
            p.Feed(*bytes, "before data", false);
            p.legacyData = true;
            // Other models have their data-start packet checked here but not fed.
            p.legacyBuffer.clear();
        } else if ((*bytes)[1] != 0x02) {
            p.Malformed("before-data request without the data-start packet refused");
            return false;
        }
        return true;
    }
    case kJobEnd:
        if (!p.jobOpen) {
            p.Malformed("job end without a job start");
        }
        p.jobOpen = false;
        p.lostPages = 0;
        p.Log(LogKind::State, "job end");
        return true;
    default:
        p.Malformed("unknown device request " + CodeText(code) + " refused");
        return false;
    }
}

// An empty result means refused, while a value of 0 means done.
std::optional<uint32_t> Printer::DirectControl(ClientId client, uint32_t code, uint32_t input) {
    Impl& p = *impl_;
    p.current = client;
    p.Tick();
    if (Refused(p, client)) {
        return std::nullopt;
    }
    if (code == kTimingRequest) {
        // Costs are added up in microseconds, but only whole milliseconds are slept. At 400 per
        // request, the third reaches 1200, sleeps 1 ms and carries 200 over, so small costs are
        // not lost.
        p.pendingUs +=
            input == 0 ? p.settings.timing.timingRequestUs : p.settings.timing.refineRequestUs;
        const uint32_t ms = p.pendingUs / 1000;
        p.pendingUs %= 1000;
        if (ms > 0) {
            tsclock::SleepMs(ms);
        }
        return 0;
    }
    if (code == kSpeedRequest) {
        p.ioSpeed = static_cast<int>(input);
        p.Log(LogKind::DeviceRequest, CodeText(code) + " transfer speed " + std::to_string(input));
        return 0;
    }
    p.Malformed("unknown port request " + CodeText(code) + " refused");
    return std::nullopt;
}

void Printer::SetCurrentMode(ClientId client, int mode) {
    impl_->current = client;
    impl_->hostMode = mode;
    impl_->Log(LogKind::State, "host mode " + std::to_string(mode));
}

void Printer::SetCurrentModel(ClientId client, int model) {
    impl_->current = client;
    impl_->hostModel = model;
    impl_->Log(LogKind::State, "host model " + std::to_string(model));
}

void Printer::SetFault(Fault fault) {
    // Log entries made from here carry client 0 instead of the last client served.
    impl_->current = 0;
    impl_->Raise(fault);
}

void Printer::ClearFault(FaultKind kind) {
    impl_->current = 0;
    impl_->Clear(kind, "command");
}

void Printer::ClearFaults() {
    impl_->current = 0;
    // The kinds are copied first because Clear changes the map, which would invalidate an iterator
    // walking over it.
    std::vector<FaultKind> all;
    for (const auto& f : impl_->faults) {
        all.push_back(f.first);
    }
    for (FaultKind k : all) {
        impl_->Clear(k, "command");
    }
}

bool Printer::HasFault(FaultKind kind) const {
    return impl_->Has(kind);
}

void Printer::Tick() {
    impl_->Tick();
}

uint8_t Printer::StatusRegister() {
    // Time is brought up to date first, so polling this also moves the printer along; hence the
    // method is not const.
    impl_->Tick();
    return impl_->StatusRegister();
}

bool Printer::InRasterLanguage() const {
    return impl_->raster;
}

int Printer::PagesInPrinter() const {
    return static_cast<int>(impl_->engine.size());
}

int Printer::PagesLost() const {
    return impl_->lostPages;
}

int Printer::PowerSaveMinutes() const {
    return impl_->powerSaveMinutes;
}

std::vector<LogEntry> Printer::Log() const {
    return {impl_->log.begin(), impl_->log.end()};
}

size_t Printer::LogCount() const {
    return impl_->logTotal;
}

// Indexes count from the first entry ever logged, so a caller can pass an earlier LogCount to get
// what is new.
std::vector<LogEntry> Printer::LogSince(size_t index) const {
    // Index of the oldest entry still held. With 1200 logged and 1000 held it is 200: asking from
    // 150 returns all 1000, from 1100 the last 100, and from 1200 nothing.
    const size_t first = impl_->logTotal - impl_->log.size();
    const size_t from = std::max(index, first) - first;
    if (from >= impl_->log.size()) {
        return {};
    }
    return {impl_->log.begin() + static_cast<ptrdiff_t>(from), impl_->log.end()};
}

void Printer::SetLogSink(std::function<void(const LogEntry&)> sink) {
    impl_->sink = std::move(sink);
}

std::vector<PageRecord> Printer::Pages() const {
    return impl_->pages;
}

std::string Printer::StatusText() {
    Impl& p = *impl_;
    p.Tick();
    std::string s = "model " + std::to_string(p.settings.model) + "\n";
    s += "firmware " + p.settings.firmware + "\n";
    if (p.settings.model == 68) {
        s += std::string("language ") + (p.raster ? "raster" : "PJL") + "\n";
    }
    s += "reserved " +
         (p.holder ? "by client " + std::to_string(*p.holder) + " \"" + p.holderTag + "\""
                   : std::string("no")) +
         "\n";
    // A memoryLimit of 0 means no bound, so it is shown as words rather than as a number.
    s += "pages in printer " + std::to_string(p.engine.size()) + " of " +
         (p.memoryLimit ? std::to_string(p.memoryLimit) : std::string("any number")) + "\n";
    s += "pages lost " + std::to_string(p.lostPages) + "\n";
    s += "pages printed " + std::to_string(p.pages.size()) + "\n";
    s += "page directory " + p.pageDir.string() + "\n";
    std::string conditions;
    for (const auto& f : p.faults) {
        conditions += " " + std::string(FaultName(f.first));
        // The argument is shown only for conditions with a nonzero default; for the others the
        // stored number is left out.
        if (InfoOf(f.first).defaultArg != 0) {
            conditions += "=" + std::to_string(f.second);
        }
    }
    s += "conditions" + (conditions.empty() ? std::string(" none") : conditions) + "\n";
    char reg[8];
    std::snprintf(reg, sizeof reg, "0x%02X", p.StatusRegister());
    s += std::string("status register ") + reg + "\n";
    s += "power save " + std::to_string(p.powerSaveMinutes) +
         (p.pjlPowerSave.empty() ? "" : " (PJL " + p.pjlPowerSave + ")") + "\n";
    s += "transfer speed " + std::to_string(p.ioSpeed) + "\n";
    return s;
}

std::string_view LogKindName(LogKind kind) {
    // Having no default lets the compiler warn when a new kind lacks a name; the question mark
    // covers values outside the enumeration.
    switch (kind) {
    case LogKind::Reservation:
        return "reservation";
    case LogKind::Packet:
        return "packet";
    case LogKind::PjlLine:
        return "pjl";
    case LogKind::RegisterWrite:
        return "register";
    case LogKind::DeviceRequest:
        return "request";
    case LogKind::RawWrite:
        return "raw";
    case LogKind::Page:
        return "page";
    case LogKind::Fault:
        return "fault";
    case LogKind::Malformed:
        return "malformed";
    case LogKind::Reply:
        return "reply";
    case LogKind::State:
        return "state";
    }
    return "?";
}

// Keeps an entry on one line, since line breaks in the text become visible escapes. A result looks
// like 1500 packet c2 text, with the bytes in hex after a bar when there are some.
std::string FormatLogEntry(const LogEntry& e) {
    std::string text;
    for (char c : e.text) {
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\f') {
            // The cast matters where char is signed: bytes from 0x80 up would compare as negative
            // and turn into dots.
            text += "\\f";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            text += '.';
        } else {
            text += c;
        }
    }
    std::string s = std::to_string(e.timeMs) + " " + std::string(LogKindName(e.kind)) + " c" +
                    std::to_string(e.client) + " " + text;
    if (!e.bytes.empty()) {
        s += " | " + Hex(e.bytes);
    }
    return s;
}

} // namespace emulator
