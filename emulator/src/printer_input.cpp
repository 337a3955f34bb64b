// What the printer makes of the bytes it receives: PJL lines, command
// packets, handshake bytes and the control lines.
#include "printer_impl.h"

#include <algorithm>
#include <cctype>

namespace emulator {
namespace {

// A packet is this byte, a command byte, the total length counting these three, then up to three
// parameter bytes. 1C 07 05 68 01 announces 0x0168 = 360 bytes per line.
constexpr uint8_t kLead = 0x1C;
constexpr uint8_t kEsc = 0x1B;
constexpr std::string_view kUel = "\x1B%-12345X";
// Keeps `line` bounded when the host sends no newline: the 513th byte makes FeedByte drop what was
// gathered.
constexpr size_t kLineLimit = 512;

// Upper case, runs of blanks made one, no blanks around '='.
std::string Normalise(std::string_view text) {
    // " set  manualfeed = on " comes out as "SET MANUALFEED=ON", so HandlePjl can compare whole
    // commands as plain strings.
    std::string out;
    for (char c : text) {
        // toupper is undefined for negative values, which bytes from 0x80 up become where char is
        // signed, hence the cast to unsigned char.
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == '\t') {
            u = ' ';
        }
        if (u == ' ' && (out.empty() || out.back() == ' ' || out.back() == '=')) {
            continue;
        }
        // The blank before '=' is already in `out`, so it is taken back here. Removing one is
        // enough because runs were cut to a single blank.
        if (u == '=' && !out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        out += u;
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Smallest total packet length for a command: 5 with a 16-bit parameter, 4 with one byte, else 3.
// HandleEnginePacket checks it before reading p[3] or p[4], so a command that gains a parameter
// there needs an entry here. 0x0E is left at 3 because it has a three-byte and a five-byte form.
size_t MinLength(uint8_t cmd) {
    switch (cmd) {
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
        return 5;
    case 0x01:
    case 0x0C:
    case 0x10:
    case 0x13:
    case 0x14:
    case 0x1C:
    case 0x21:
    case 0x23:
        return 4;
    default:
        return 3;
    }
}

} // namespace

// Gives the text for the log and for the setup file. HandlePacket calls it before the length
// check, so missing parameters must be tolerated here and show as "-". At least three bytes are
// required, since p[1] and p[2] are read unchecked.
std::string DescribePacket(int model, const std::vector<uint8_t>& p) {
    const uint8_t cmd = p[1];
    const auto u8 = [&] { return p.size() > 3 ? std::to_string(p[3]) : std::string("-"); };
    // The low byte comes first: 68 01 gives 0x68 + 0x01 * 256 = 360.
    const auto u16 = [&] {
        return p.size() > 4 ? std::to_string(p[3] | (p[4] << 8)) : std::string("-");
    };
    // Model 65 has a command set of its own, so its codes must be settled before the shared table
    // below.
    if (model == 65) {
        switch (cmd) {
        case 0x9E:
            return p.size() > 4 ? "register " + Hex(std::span(p).subspan(3, 1)) + " = " +
                                      Hex(std::span(p).subspan(4, 1))
                                : "register";
        case 0x80:
            return "command byte " + (p.size() > 3 ? Hex(std::span(p).subspan(3, 1)) : "-");
        case 0x8E:
            return "status request";
        default:
            return "unknown command";
        }
    }
    switch (cmd) {
    case 0x00:
        return "status query";
    case 0x01:
        return "paper " + u8();
    case 0x02:
        return "data start";
    case 0x05:
        return "placementB " + u16();
    case 0x06:
        return "placementA " + u16();
    case 0x07:
        return "bytes per line " + u16();
    case 0x08:
        return "lines " + u16();
    case 0x09:
        return p.size() > 3 ? "letter " + std::string(1, static_cast<char>(p[3])) : "letter";
    case 0x0C:
        return "option " + u8();
    case 0x0E:
        // The length byte tells the two forms of 0x0E apart: five bytes carry a page size, the
        // short form clears an error.
        return p[2] == 5 ? "page size KiB " + u16() : "clear unit error";
    case 0x0F:
        return "model query";
    case 0x10:
        return "clear unit error";
    case 0x13:
        return "power save " + u8() + " min";
    case 0x14:
        return "resolution " + u8();
    case 0x17:
        return "continue after status 4";
    case 0x1B:
        return "version query";
    case 0x1C:
        return "paper source " + u8();
    case 0x1D:
        return "memory query";
    case 0x1F:
        return "page count query";
    case 0x21:
        return "density " + u8();
    case 0x23:
        return "parameter 0x23 " + u8();
    case 0x24:
        return "leave raster language";
    case 0x25:
        return "paused-wait query";
    case 0x29:
        return "acknowledge status 16";
    case 0x2B:
        return "acknowledge status 201";
    default:
        return "unknown command";
    }
}

// Takes one host write. Its bytes go to AcceptPageData, to the legacy page buffer or through
// FeedByte, depending on the state the earlier bytes left behind. A half-received packet stays in
// `packet` for the next write.
void Printer::Impl::Feed(std::span<const uint8_t> bytes, std::string_view via, bool allowData) {
    // A write that is one whole command packet is a packet even while page
    // data is awaited (the host asks for status while it waits to send the
    // data); page data is never that short.
    if (awaitingData && bytes.size() >= 3 && bytes.size() <= 6 && bytes[0] == kLead &&
        bytes[2] == bytes.size() && packet.empty()) {
        // Changes this call's copy of the flag, while awaitingData stays set, so the page can
        // still follow the query. 1C 00 03 qualifies: three bytes long, with 3 in its length byte.
        allowData = false;
    }
    size_t i = 0;
    while (i < bytes.size()) {
        // Tested again before each byte because a data start packet (0x02) may have just been
        // completed by FeedByte; the rest of the same write is then the page. The page must arrive
        // in one piece, as AcceptPageData ends the waiting state.
        if (allowData && awaitingData) {
            AcceptPageData(bytes.subspan(i));
            return;
        }
        if (allowData && legacyData) {
            // Legacy page data may span many writes. It gathers here until WriteControl sees the
            // end marker and calls EndLegacyPage.
            legacyBuffer.insert(legacyBuffer.end(), bytes.begin() + static_cast<ptrdiff_t>(i),
                                bytes.end());
            return;
        }
        FeedByte(bytes[i++], via);
    }
    EndOfWrite();
}

// Sends a byte to the PJL line or to the packet reader, as `in` says. The two switch over by
// themselves: a lead byte at the start of a line opens a packet, and an ESC between packets opens
// a PJL line.
void Printer::Impl::FeedByte(uint8_t b, std::string_view via) {
    if (in == In::Pjl) {
        // Model 68 takes packets only after ENTER LANGUAGE, so until then 0x1C is an ordinary byte
        // of the line.
        const bool pjlOnly = settings.model == 68 && !raster;
        if (line.empty() && b == kLead && !pjlOnly) {
            in = In::Packet;
            FeedPacketByte(b, via);
            return;
        }
        // An ESC closes the line before it even without a newline. That puts the exit sequence at
        // the start of its own line, the one place where EndPjlLine looks for it.
        if (b == kEsc && !line.empty()) {
            EndPjlLine();
        }
        if (b == '\n') {
            EndPjlLine();
            return;
        }
        line += static_cast<char>(b);
        // The remainder of an overlong line is read as the start of a new one.
        if (line.size() > kLineLimit) {
            Malformed("PJL line longer than " + std::to_string(kLineLimit) + " bytes dropped");
            line.clear();
        }
        return;
    }
    FeedPacketByte(b, via);
}

// An empty `packet` means the reader stands between packets. ESC has this role only there; inside
// a packet 0x1B is an ordinary value, and also the code of the version query.
void Printer::Impl::FeedPacketByte(uint8_t b, std::string_view via) {
    if (packet.empty()) {
        if (b == kLead) {
            // Stray bytes are logged before the packet starts, so that the log keeps the order of
            // arrival.
            FlushGarbage();
            packet.push_back(b);
        } else if (b == kEsc) {
            FlushGarbage();
            in = In::Pjl;
            // The ESC is kept as the first character because EndPjlLine matches the exit sequence
            // including it.
            line.assign(1, static_cast<char>(b));
        } else {
            garbage.push_back(b);
            if (garbage.size() >= 4096) {
                FlushGarbage();
            }
        }
        return;
    }
    packet.push_back(b);
    // The length is checked as soon as it arrives. A value outside 3 to 6 could never be completed
    // properly; the three bytes are dropped and reading starts afresh with the next one.
    if (packet.size() == 3 && (packet[2] < 3 || packet[2] > 6)) {
        Malformed("packet with bad length " + std::to_string(packet[2]) + " ignored", packet);
        packet.clear();
        return;
    }
    if (packet.size() >= 3 && packet.size() == packet[2]) {
        std::vector<uint8_t> p;
        // Emptied before handling, because handlers such as LeaveRaster clear `packet` while still
        // working on `p`.
        p.swap(packet);
        HandlePacket(p, via);
    }
}

// Logs a run of stray bytes as one entry instead of one per byte. The text gives the full count,
// though Malformed keeps only the first 64 bytes.
void Printer::Impl::FlushGarbage() {
    if (garbage.empty()) {
        return;
    }
    Malformed(std::to_string(garbage.size()) + " bytes outside any packet ignored", garbage);
    garbage.clear();
}

void Printer::Impl::EndOfWrite() {
    FlushGarbage();
    // A PJL line is kept for the next write only while it can still become one.
    if (in == In::Pjl && !line.empty() && line[0] != kEsc && line[0] != '@') {
        Malformed("non-PJL bytes ignored",
                  std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
        line.clear();
    }
}

void Printer::Impl::EndPjlLine() {
    std::string l;
    // `line` must be empty before the command runs, since FeedByte goes on to append the ESC that
    // ended this line.
    l.swap(line);
    while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) {
        l.pop_back();
    }
    if (l.empty()) {
        return;
    }
    // A command may follow the exit sequence on the same line, so only the prefix is cut off.
    // Raster is left first, or HandlePjl would refuse the remaining text.
    if (l.starts_with(kUel)) {
        l.erase(0, kUel.size());
        if (settings.model == 68 && raster) {
            LeaveRaster("exit language");
        }
    } else if (l[0] == kEsc) {
        Malformed("escape sequence ignored",
                  std::span(reinterpret_cast<const uint8_t*>(l.data()), l.size()));
        return;
    }
    if (!l.empty()) {
        HandlePjl(std::move(l));
    }
}

void Printer::Impl::HandlePjl(std::string text) {
    Log(LogKind::PjlLine, text);
    const int model = settings.model;
    // These models log the line and do nothing else with it.
    if (model == 65 || model == 69 || model == 70) {
        Log(LogKind::State, "PJL ignored: model " + std::to_string(model) + " is silent on PJL");
        return;
    }
    if (model == 68 && raster) {
        Malformed("PJL in the raster language without the exit language ignored");
        return;
    }
    const std::string n = Normalise(text);
    if (!n.starts_with("@PJL")) {
        Malformed("not a PJL line: ignored");
        return;
    }
    // The blank after "@PJL" may be missing: "@PJL INFO ID" and "@PJLINFO ID" both give "INFO ID".
    // A bare "@PJL" gives an empty command, which is accepted silently.
    const std::string cmd = n.size() > 4 ? n.substr(n[4] == ' ' ? 5 : 4) : std::string();
    if (cmd.empty()) {
        return;
    }
    if (cmd == "INFO ID") {
        if (model == 68) {
            AnswerPjl("@PJL INFO ID\r\n\"" + settings.idText + " V" + settings.firmware +
                      "\"\r\n\f");
        } else {
            Log(LogKind::State, "INFO ID not answered by model " + std::to_string(model));
        }
    } else if (cmd == "INFO STATUS") {
        AnswerPjl(DeviceStatusMessage("@PJL INFO STATUS"));
    } else if (cmd == "DEFAULT MANUALFEED=ON" || cmd == "DEFAULT MANUALFEED=OFF" ||
               cmd == "SET MANUALFEED=ON" || cmd == "SET MANUALFEED=OFF") {
        // DEFAULT and SET have the same effect here; what follows '=' is stored as "ON" or "OFF".
        pjlManualFeed = cmd.substr(cmd.find('=') + 1);
        Log(LogKind::State, "manual feed " + pjlManualFeed);
    } else if (cmd == "DEFAULT POWERSAVE=ON" || cmd == "DEFAULT POWERSAVE=OFF") {
        pjlPowerSave = cmd.substr(cmd.find('=') + 1);
        Log(LogKind::State, "power save " + pjlPowerSave);
    } else if (cmd == "CLRPUNITERR") {
        ClearUnitError("PJL");
    } else if (cmd.starts_with("ENTER LANGUAGE=")) {
        if (model == 68 && cmd == "ENTER LANGUAGE=TESSALINE") {
            EnterRaster();
        } else {
            Malformed("language not available: ignored");
        }
    } else {
        Malformed("unknown PJL command ignored");
    }
}

void Printer::Impl::EnterRaster() {
    raster = true;
    in = In::Packet;
    // Makes Busy() true for the length of the switch, which StatusRegister shows to the host.
    busyUntil = Now() + settings.timing.languageSwitchMs;
    Log(LogKind::State, "raster language");
}

void Printer::Impl::LeaveRaster(std::string_view why) {
    raster = false;
    in = In::Pjl;
    // A half-received packet must not be joined to bytes that come after the next change of
    // language.
    packet.clear();
    busyUntil = Now() + settings.timing.languageSwitchMs;
    Log(LogKind::State, "PJL (" + std::string(why) + ")");
}

void Printer::Impl::HandlePacket(const std::vector<uint8_t>& p, std::string_view via) {
    std::string text = DescribePacket(settings.model, p);
    if (via != "send") {
        text += " (" + std::string(via) + ")";
    }
    // Logged before it is handled, so the command stands ahead of its reply in the log.
    Log(LogKind::Packet, std::move(text), p);
    if (settings.model == 65) {
        HandleLegacyPacket(p);
    } else {
        HandleEnginePacket(p);
    }
}

// In the switch, `return` means the command was taken. `break` means this model does not know it
// in its present state and leads to the Malformed entry at the end.
void Printer::Impl::HandleEnginePacket(const std::vector<uint8_t>& p) {
    const int model = settings.model;
    const uint8_t cmd = p[1];
    if (p.size() < MinLength(cmd)) {
        Malformed("packet too short for its command: ignored", p);
        return;
    }
    const bool binary = model == 69 || model == 70;
    const auto u16 = [&] { return static_cast<uint16_t>(p[3] | (p[4] << 8)); };
    // Kept packets become the setup text of the next page, so commands that shape a page belong
    // here and queries do not.
    const auto keep = [&] { setupPackets.push_back(p); };
    switch (cmd) {
    case 0x00:
        if (binary) {
            const uint8_t b = StatusByte();
            AnswerBytes(std::span(&b, 1), "status byte");
        } else if (model == 68) {
            AnswerPjl(DeviceStatusMessage("@PJL TSTATUS DEVICE"));
        } else {
            Log(LogKind::State, "status query: this model reports in PJL");
        }
        return;
    case 0x05:
        setup.placementB = u16();
        return keep();
    case 0x06:
        setup.placementA = u16();
        return keep();
    case 0x07:
        setup.bytesPerLine = u16();
        return keep();
    case 0x08:
        setup.lines = u16();
        return keep();
    case 0x01:
    case 0x09:
    case 0x0C:
    case 0x14:
    case 0x1C:
    case 0x21:
    case 0x23:
        return keep();
    case 0x0E:
        if (model == 68 && p.size() == 5) {
            setup.sizeKiB = u16();
            return keep();
        }
        if (model == 70 && p.size() == 3) {
            return ClearUnitError("packet 0x0E");
        }
        break;
    case 0x02:
        keep();
        // From here on Feed hands the following bytes to AcceptPageData instead of parsing them.
        awaitingData = true;
        Log(LogKind::State, "waiting for page data");
        return;
    case 0x0F:
        if (binary) {
            const uint8_t b = model == 69 ? 7 : 0;
            AnswerBytes(std::span(&b, 1), "model byte");
            return;
        }
        break;
    case 0x1B:
        if (binary) {
            // At most eight characters are sent, closed by a zero byte.
            std::string v = settings.firmware.substr(0, 8);
            std::vector<uint8_t> bytes(v.begin(), v.end());
            bytes.push_back(0);
            AnswerBytes(bytes, "version \"" + v + "\"");
            return;
        }
        break;
    case 0x1D:
        if (model == 69) {
            // 128 MB gives 4 + 128 / 64 = 6; the cap of 127 is reached from 7872 MB.
            const uint8_t b =
                static_cast<uint8_t>(std::min<uint32_t>(4 + settings.memoryMB / 64, 127));
            AnswerBytes(std::span(&b, 1), "memory byte");
            return;
        }
        break;
    case 0x1F:
        if (model == 68) {
            if (raster) {
                AnswerPjl("@PJL TSINFO\r\n" + std::to_string(PageCount()) + "\r\n\f");
                return;
            }
            break;
        } else {
            const uint8_t b = static_cast<uint8_t>(PageCount());
            AnswerBytes(std::span(&b, 1), "page count");
        }
        return;
    case 0x10:
        if (p[3] != 0x54) {
            Malformed("clear unit error with parameter other than 0x54 ignored", p);
            return;
        }
        if (model == 68 && raster) {
            // Cleared before answering, so the reply already reports the condition that remains.
            ClearUnitError("packet 0x10");
            AnswerPjl(DeviceStatusMessage("@PJL TSTATUS DEVICE"));
            return;
        }
        if (model == 69) {
            ClearUnitError("packet 0x10");
            const uint8_t b = StatusByte();
            AnswerBytes(std::span(&b, 1), "status byte");
            return;
        }
        break;
    case 0x13:
        powerSaveMinutes = p[3];
        Log(LogKind::State, "power save " + std::to_string(powerSaveMinutes) + " min");
        return;
    case 0x17:
        if (Has(FaultKind::ManualFeed)) {
            Clear(FaultKind::ManualFeed, "packet 0x17");
        }
        return;
    case 0x29:
        return;
    case 0x2B:
        if (Has(FaultKind::OperatorCall)) {
            Clear(FaultKind::OperatorCall, "packet 0x2B");
        }
        return;
    case 0x24:
        if (model == 68 && raster) {
            LeaveRaster("packet 0x24");
            return;
        }
        break;
    case 0x25:
        if (model == 68 && raster) {
            // Answers 0 while a fault stalls the engine, else 1.
            AnswerPjl(std::string("@PJL TSINFO\r\n") + (Stalled() ? "0" : "1") + "\r\n\f");
            return;
        }
        break;
    default:
        break;
    }
    Malformed("command not taken by model " + std::to_string(model) + ": ignored", p);
}

void Printer::Impl::HandleLegacyPacket(const std::vector<uint8_t>& p) {
    const uint8_t cmd = p[1];
    if (cmd == 0x9E && p.size() == 5) {
        // EndLegacyPage takes the page's dimensions from these registers. They are not reset
        // between pages, so a value holds until it is written again.
        regs[p[3]] = p[4];
        setupPackets.push_back(p);
        return;
    }
    if (cmd == 0x80 && p.size() == 4) {
        const uint8_t b = p[3];
        if (b == 0xB9) {
            Log(LogKind::State, "job start command");
        } else if (b == 0xFE || b == 0xFD || b == 0xFB || b == 0xF8) {
            // a status query: the status request that follows fetches the answer
        } else {
            setupPackets.push_back(p); // paper selection bytes
        }
        return;
    }
    if (cmd == 0x8E && p.size() == 4) {
        if (SwallowAnswer()) {
            // 0xFF is also the value Initialise sets, so a swallowed query leaves no earlier
            // status behind.
            legacyAnswer = 0xFF;
            return;
        }
        legacyAnswer = LegacyStatusByte();
        Log(LogKind::Reply, "legacy status byte", std::span(&legacyAnswer, 1));
        return;
    }
    Malformed("command not taken by model 65: ignored", p);
}

// Drops the page still being received. Pages already in `engine` and the dimensions in `setup`
// stay.
void Printer::Impl::DropPageInProgress(std::string_view why) {
    if (awaitingData || legacyData || !setupPackets.empty()) {
        Log(LogKind::Page, "page in progress dropped (" + std::string(why) + ")");
    }
    awaitingData = false;
    legacyData = false;
    legacyBuffer.clear();
    setupPackets.clear();
}

void Printer::Impl::Initialise(std::string_view why) {
    Log(LogKind::State, "initialise (" + std::string(why) + ")");
    DropPageInProgress(why);
    packet.clear();
    line.clear();
    garbage.clear();
    // Replies still on their way belong to the time before the reset and must not reach the next
    // reader.
    byteAnswers.clear();
    pjlAnswers.clear();
    ackLow = false;
    legacyAnswer = 0xFF;
    if (settings.model == 68) {
        raster = false;
        in = In::Pjl;
        busyUntil = Now() + settings.timing.resetMs;
    } else {
        in = In::Packet;
    }
}

void Printer::Impl::WriteControl(uint8_t value) {
    const uint8_t old = controlReg;
    controlReg = value;
    Log(LogKind::RegisterWrite, "control " + std::to_string(value));
    // Acts on the falling edge: 0x0C then 0x08 initialises once, and writing 0x08 again does
    // nothing.
    if ((old & 0x04) != 0 && (value & 0x04) == 0) {
        Initialise("initialise line");
    }
    if ((old & 0x01) == 0 && (value & 0x01) != 0) {
        // Strobe: the data register's byte is latched.
        if (settings.model == 65 && legacyData && dataReg == 0x55) {
            EndLegacyPage();
        } else {
            // Goes round Feed, so a strobed byte is parsed as a command even while page data is
            // awaited. Stray bytes are flushed at once because no EndOfWrite follows.
            FeedByte(dataReg, "handshake");
            FlushGarbage();
        }
    }
    // The control lines are idle again, which ends the low acknowledge that AcceptPageData began.
    if (value == 4 && ackLow) {
        ackLow = false;
    }
}

} // namespace emulator
