// Which printer of the family is attached: the PJL identification of model
// 68, the binary model query of 69 and 70, the firmware version, and what
// identification records in the shared record, NQGDI.INI and the port library.
#include "coordination.h"
#include "io_speed.h"
#include "nqgdi_ini.h"
#include "nqtslib.h"
#include "port.h"
#include "port_turn.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tslib {
namespace {

// Asks the attached printer which model it is and publishes the answer for the other processes.
// IdentifyPrinter listens for a PJL reply and turns to the binary query when none comes.
// DetectPrinterModel spreads its result to the shared record, the port library, a listening window
// and the INI file. IdentifyOnce guards that work with the waitingForPrinter flag and a port turn,
// and IdentifyAtJobStart repeats it for a job. A detection writes the same model to detectedModel
// and statusWord, and PrinterIdentified rests on that equality.
constexpr uint16_t kIdentifyMark = 348;
constexpr UINT kIdTextPrefixId = 5540;
constexpr int kIdTextPrefixRoom = 65;
constexpr long kFirmwareQueryBytes = 58;
constexpr uint32_t kIdentifyRetryMs = 3000;
constexpr size_t kVersionChars = 4;
constexpr size_t kBinaryVersionBytes = 9;

SharedContext& Ctx() {
    return *Shared();
}

// The printerCap values are spelled out again in ExpectsIdentification and UpdatePrinterModel, so
// a changed or added row has to be carried over to both.
struct ModelRow {
    uint32_t model;
    std::string_view driver;
    uint32_t printerCap;
};

constexpr ModelRow kModels[] = {
    {68, "Corvantis RL-Q4800 GDI", 3},
    {69, "Corvantis RL-Q4600 GDI", 5},
    {70, "Corvantis RL-Q4200 GDI", 2},
};

const ModelRow* RowOf(uint32_t model) {
    for (const auto& row : kModels) {
        if (row.model == model) {
            return &row;
        }
    }
    return nullptr;
}

// Byte 2 of a packet holds the length that SendPacket must report, so a short send counts as a
// failure.
bool SentWhole(const Packet& packet) {
    return SendPacket(packet) == static_cast<long>(packet[2]);
}

// String 5540 of the library's string table: the start the identification
// text must have (empty in the shipped table).
std::string IdTextPrefix() {
    // The module handle is kept for the process, so a successful load happens once, while a failed
    // one leaves it null and is tried again on the next call.
    HMODULE module = Process().stringModule;
    if (module == nullptr) {
        char dir[MAX_PATH] = {};
        UINT length = GetSystemDirectoryA(dir, MAX_PATH);
        // A result of MAX_PATH or more is the size the call would have needed; dir then holds no
        // usable path.
        if (length == 0 || length >= MAX_PATH) {
            return {};
        }
        std::string path = std::string(dir, length) + "\\NQTSLIB.RES";
        module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        Process().stringModule = module;
    }
    char text[kIdTextPrefixRoom] = {};
    if (module == nullptr || LoadStringA(module, kIdTextPrefixId, text, sizeof text) <= 0) {
        return {};
    }
    return text;
}

bool Answered(uint16_t answer) {
    return answer != PJL_NO_REPLY && answer != PJL_ASK_AGAIN;
}

void WriteOption(const char* key, long value) {
    WritePrivateProfileStringA(nqgdi_ini::Options::Section, key, std::to_string(value).c_str(),
                               Ctx().iniPath);
}

// Whether a job should wait for the printer to answer: a model that can be
// identified is configured, or a capability says one was identified before.
bool ExpectsIdentification() {
    uint32_t configured = GetPrinterType();
    uint32_t cap = Ctx().printerCap;
    return RowOf(configured) != nullptr || cap == 2 || cap == 3 || cap == 5;
}

} // namespace

std::string_view DriverNameOf(uint32_t model) {
    const ModelRow* row = RowOf(model);
    return row != nullptr ? row->driver : std::string_view{};
}

// A model filled in from the configuration goes into detectedModel alone, so the two words then
// differ. The test against 0 keeps a failed detection, which leaves both at 0, from passing as
// identified.
bool PrinterIdentified() {
    SharedContext* ctx = Shared();
    return ctx != nullptr && ctx->statusWord != 0 && ctx->statusWord == ctx->detectedModel;
}

// Returns 1 with four version characters in out, or -1 with out empty. For a message whose second
// line is "XV1.23" in quotes, text starts at X, the V is at index 1 and out becomes 1.23.
int QueryPjlInfoId(std::span<char, 5> out) {
    out[0] = '\0';
    std::string prefix = IdTextPrefix();
    ReadPjlReply(0); // a reply still pending is not the answer
    if (SendPjl(PJL_FIRMWARE_QUERY) != kFirmwareQueryBytes) {
        return -1;
    }
    WaitPumping(200);
    // Emptied before the reads whose text is parsed below, so that an older reply cannot be taken
    // for the identification.
    ClearPjlReply();
    if (!Answered(ReadPjlReply(0))) {
        WaitPumping(500);
        if (!Answered(ReadPjlReply(0))) {
            return -1;
        }
    }
    std::string_view reply = PjlReplyText();
    constexpr std::string_view kHeader = "@PJL INFO ID";
    std::string_view message;
    for (size_t start = 0; start < reply.size();) {
        size_t end = reply.find('\f', start);
        // Unlike ParsePjlReply, this also accepts the piece after the last form feed, so a reply
        // without one is still searched. The header must stand at the very start of a piece.
        std::string_view candidate = reply.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (candidate.substr(0, kHeader.size()) == kHeader) {
            message = candidate;
            break;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (message.empty()) {
        return -1;
    }
    size_t lineEnd = message.find('\n');
    // One character, the quote, must follow the line feed. If nothing follows the quote, text is
    // empty and the search for V rejects it.
    if (lineEnd == std::string_view::npos || lineEnd + 2 > message.size()) {
        return -1;
    }
    std::string_view text = message.substr(lineEnd + 2); // past the opening quote
    if (text.substr(0, prefix.size()) != prefix) {
        return -1;
    }
    size_t v = text.find('V');
    if (v == std::string_view::npos || text.size() - v - 1 < kVersionChars) {
        return -1;
    }
    std::memcpy(out.data(), text.data() + v + 1, kVersionChars);
    out[kVersionChars] = '\0';
    return 1;
}

// Returns 3 when a zero byte ends the version within nine bytes, otherwise -1. The callers here
// ignore the result and use the text, which is terminated on every path, even after a failed read.
int ReadFirmwareVersionBinary(std::span<char, 10> out) {
    out[0] = '\0';
    WritePortControl(REGISTER_CONTROL, CONTROL_IDLE);
    if (!SentWhole(Templates().versionQuery)) {
        return -1;
    }
    for (size_t i = 0; i < kBinaryVersionBytes; ++i) {
        uint16_t answer = ReadStatusByte();
        if (answer == 0xFFFF) {
            WritePortControl(REGISTER_CONTROL, CONTROL_SELECT_IN);
            out[i] = '\0';
            return -1;
        }
        out[i] = static_cast<char>(answer & 0xFF);
        if (out[i] == '\0') {
            return 3;
        }
    }
    out[kBinaryVersionBytes] = '\0';
    return -1;
}

// Returns 68, 69 or 70, or 0 when the printer cannot be told. It fills firmwareVersion on the way;
// storing the model is left to the caller.
uint32_t IdentifyPrinter() {
    SharedContext& ctx = Ctx();
    ctx.detectedModel = 0;
    ClearPjlReply();
    uint16_t answer = ReadPjlReply(0);
    if (answer == PJL_NO_REPLY) {
        WaitPumping(300);
        answer = ReadPjlReply(0);
    }
    std::span<char, 10> version(ctx.firmwareVersion);
    if (answer == PJL_NO_REPLY) {
        // Silent in PJL: the binary model query.
        if (!SentWhole(Templates().modelQuery)) {
            return 0;
        }
        uint16_t modelByte = ReadStatusByte();
        // Byte 0 means model 70 and byte 7 means model 69. Anything else, including the 0xFFFF of
        // a failed read, leaves the printer unidentified.
        if (modelByte == 0) {
            ReadFirmwareVersionBinary(version);
            return 70;
        }
        if (modelByte != 7) {
            return 0;
        }
        ReadFirmwareVersionBinary(version);
        ctx.printerMemoryClass = 0;
        if (SentWhole(Templates().memoryQuery)) {
            uint16_t memory = ReadStatusByte();
            // A failed read tells nothing of the memory.
            if (memory != 0xFFFF) {
                auto m = static_cast<int8_t>(memory & 0xFF);
                // A byte of 6 gives (6 - 4) * 64 = 128, and a byte of 4 gives 0.
                ctx.printerMemoryClass = static_cast<uint32_t>((m - 4) * 64);
            }
        }
        return 69;
    }
    if (answer != PJL_ASK_AGAIN) {
        // The waiting reply is parsed now because QueryPjlInfoId clears the buffer before it reads
        // its own answer.
        PjlReplyInfo info = ParsePjlReply(PjlReplyText());
        if ((info.flags & PJL_CODE_FOUND) != 0) {
            ctx.lastPjlCode = info.code;
        }
    }
    if (QueryPjlInfoId(version.first<5>()) != 1) {
        return 0;
    }
    ctx.identifiedByPjl = 1;
    return 68;
}

uint32_t CapabilityWord() {
    SharedContext& ctx = Ctx();
    // Bits 0 to 15 hold the paper source and bits 16 to 29 the printer capability. Paper source 2,
    // capability 3 and a PJL identification without the Ubt option give 0x40030002.
    uint32_t word = (ctx.paperSourceCap & 0xFFFF) | ((ctx.printerCap & 0x3FFF) << 16);
    if (ctx.identifiedByPjl == 1) {
        word |= 1u << 30;
    }
    if (ctx.ubtOption != 0) {
        word |= 1u << 31;
    }
    return word;
}

uint32_t DetectPrinterModel() {
    SharedContext& ctx = Ctx();
    uint32_t model = IdentifyPrinter();
    ctx.detectedModel = model;
    ctx.statusWord = model; // the model the printer itself answered
    SetPortModel(model);
    ctx.portRequest[1] = static_cast<uint8_t>(model);
    // When the model is unknown, printerCap keeps its earlier value, so ExpectsIdentification can
    // still tell that a printer was identified before.
    if (const ModelRow* row = RowOf(model)) {
        ctx.printerCap = row->printerCap;
        ctx.identifyMark = kIdentifyMark;
    }
    ctx.paperSourceCap = 2;
    // Posted after both capabilities are set, since the word is built from them.
    if (HWND listener = GetHandle(PROGRAM_SLOT_CAPABILITY, -1, nullptr)) {
        PostLibMessage(listener, LIBMSG_CAPABILITY, CapabilityWord());
    }
    // Ubt keeps the installation's option (read back at start-up into bit 31
    // of the capability word); SimmRam records whether PJL identified the printer.
    WriteOption(nqgdi_ini::Options::PrinterCap, static_cast<long>(ctx.printerCap));
    WriteOption(nqgdi_ini::Options::SimmRam, static_cast<long>(ctx.identifiedByPjl));
    WriteOption(nqgdi_ini::Options::Ubt, static_cast<long>(ctx.ubtOption));
    return model;
}

uint32_t IdentifyOnce() {
    SharedContext& ctx = Ctx();
    // An identification is already under way. The caller gets detectedModel as it stands, which
    // may be 0 because IdentifyPrinter clears it first.
    if (LoadFlag(ctx.waitingForPrinter) != 0) {
        return ctx.detectedModel;
    }
    StoreFlag(ctx.waitingForPrinter, 1);
    uint32_t model = ctx.detectedModel;
    {
        // Talk only with the channel in hand (a job of this process holds it already).
        PortTurn turn;
        // If the port is not obtained, model keeps the value read above, so a nonzero result alone
        // does not prove a fresh answer.
        if (turn.Reserve() == 0) {
            model = DetectPrinterModel();
        }
    }
    // Must be cleared before the call below, because QuerySetPowerSavR sends nothing while this
    // flag is set.
    StoreFlag(ctx.waitingForPrinter, 0);
    if (model != 0) {
        QuerySetPowerSavR(0, static_cast<INT>(ctx.idleInterval));
    }
    return model;
}

uint32_t IdentifyWithIoSpeed() {
    uint32_t model = IdentifyOnce();
    LoadIoSpeed();
    return model;
}

int IdentifyAtJobStart() {
    auto finish = [](int result) {
        for (int i = 0; i < 3; ++i) {
            PumpMessages();
        }
        return result;
    };
    if (PrinterIdentified()) {
        return finish(0);
    }
    if (!ExpectsIdentification()) {
        IdentifyWithIoSpeed(); // one try; the configured model serves otherwise
        return finish(0);
    }
    // There is no limit on the number of tries: the loop ends when the printer is identified, the
    // port reset fails or the job is cancelled. Cancellation is checked after the pause, so a
    // cancel made during it prevents another try.
    for (;;) {
        IdentifyWithIoSpeed();
        if (PrinterIdentified()) {
            return finish(0);
        }
        if (int reset = ResetPort(); reset != 0) {
            return finish(reset);
        }
        WaitPumping(kIdentifyRetryMs);
        if (int cancelled = IsJobCancelled(); cancelled != 0) {
            return finish(cancelled);
        }
    }
}

} // namespace tslib
