// The printer emulator: the far end of the printer port.
//
// A `Printer` speaks the printer's side of the port protocol for one of the
// models 65 to 70: channel reservation, command packets, PJL text, one-byte
// status answers, the three parallel-port registers, the port driver's
// device requests, the timing and speed requests, and the page engine, which
// decodes every page and writes it as a PNG file with its setup beside it.
// Each method is one thing the port library does to the port, so that the
// port library's `emulator` transport is a thin layer over these calls.
//
// Time comes from tsclock: in tests the virtual clock, on which answers that
// take time advance the clock. A Printer is not thread-safe; one caller at a
// time (the daemon serves one request at a time).
//
// What the printer answers, by model:
// - 68: PJL in UEL framing while idle ("@PJL INFO ID", the device status as
//   "@PJL USTATUS DEVICE" on every PJL read, CLRPUNITERR, POWERSAVE,
//   MANUALFEED, "ENTER LANGUAGE = TESSALINE"); in the raster language the
//   status query packet 0x00 is answered with "@PJL TSTATUS DEVICE", the page
//   count query 0x1F and packet 0x25 with "@PJL TSINFO"; packet 0x24 or the
//   exit language return it to PJL.
// - 69 and 70: silent on PJL; one status byte answers 0x00 (status), 0x0F
//   (model: 7 and 0), 0x1F (pages in the printer), 0x10 (69: clear unit
//   error); 0x1B answers the firmware text and a 0 byte; 0x1D (69) answers
//   4 + memoryMB / 64.
// - 66 and 67: device status in PJL on every PJL read, command packets and
//   page data; 0x1F answered with one byte.
// - 65: the legacy protocol: register packets 1C 9E 05 reg value, command
//   bytes 1C 80 04 b, status request 1C 8E 04 04 answered through the legacy
//   read-back request (byte 264), page data written raw and closed by the
//   end-of-page marker 0x55 strobed through the data register.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emulator {

// The port id of the printer port and the sizes of the port driver's blocks.
inline constexpr uint8_t kPortId = 0x21;
inline constexpr uint8_t kNoOwner = 0xFF;
inline constexpr size_t kRequestBlockSize = 412; // input block of a device request
inline constexpr size_t kReplyBlockSize = 1444;  // output block of a device request
inline constexpr size_t kPjlReplySize = 1024;    // reply buffer of a PJL read

// Offsets in the device request blocks.
inline constexpr size_t kReqJobMark = 0;
inline constexpr size_t kReqModel = 1;
inline constexpr size_t kReqCount = 2;       // 1 for a register write, else the bytes that follow
inline constexpr size_t kReqBytes = 3;       // register value or command block
inline constexpr size_t kReqJobStart = 258;  // 1 for the first job-start request
inline constexpr size_t kReqDataKind = 260;  // 2 for the before-data request
inline constexpr size_t kReqJobStart2 = 261; // 4 for the second job-start request
inline constexpr size_t kReplyCleared = 262;
inline constexpr size_t kReplyRegister = 263; // value of a register read
inline constexpr size_t kReplyLegacy = 264;   // legacy read-back status byte

// Device requests (device type 0x16) taken through DeviceControl.
enum : uint32_t {
    kReadData = 0x166418,
    kReadStatus = 0x166410,
    kReadControl = 0x166408,
    kWriteData = 0x16A414,
    kWriteSelector2 = 0x16A40C,
    kWriteControl = 0x16A404,
    kCommandBlock = 0x16A41C,
    kLegacyRequest = 0x16A420,
    kLegacyReadBack = 0x16642C,
    kLegacyStatus = 0x166430,
    kJobStart = 0x16A424,
    kJobStart2 = 0x16A438,
    kJobStart3 = 0x16A440,
    kBeforeData = 0x16A428,
    kJobEnd = 0x16A434,
};
// Requests that go straight to the port handle (DirectControl).
enum : uint32_t {
    kTimingRequest = 0x162464,
    kSpeedRequest = 0x162468,
};

// Answers of the read operations, as the port library reports them.
inline constexpr uint16_t kNothing = 0xFFFF;  // no reply
inline constexpr uint16_t kAskAgain = 0xFFFE; // the printer asks to be asked again

// Reservation results.
inline constexpr int16_t kReserved = 0;
inline constexpr int16_t kRefusedNoPrinter = -1; // power off or cable problem
inline constexpr int16_t kRefusedBusy = -2;      // another owner holds the channel

using ClientId = uint32_t;

// Conditions and faults. Each is expressed as the model's own answer; see
// FaultPjlCode and FaultStatusByte.
// Paper out, paper jam, cover open, service error and power off drop the pages
// held in the printer (not yet in the output tray); the host sends them again.
// The page count query then answers the pages the printer took in and did not
// put out, the dropped ones included, until the host's next page comes in (a
// job start or end forgets them too): so the host learns how many of its
// pages to send again, also after a power cut.
enum class FaultKind {
    PaperOut,
    PaperJam,
    CoverOpen,
    TonerLow, // warning
    Offline,
    ManualFeed,   // cleared by packet 0x17
    OperatorCall, // cleared by packet 0x2B
    ServiceError,
    UnitError,     // warning, cleared by the host's clear command
    NoReply,       // arg: the next arg queries get no answer (default 1)
    AskAgain,      // arg: the next arg PJL reads answer "ask again" (default 1)
    SlowAnswers,   // arg: every answer takes arg ms (default 1000)
    PageCountHigh, // arg: the page count never reads below arg (default 1)
    PowerOff,      // every request fails; clearing it starts the printer afresh
    CablePulled,   // new reservations are refused
};

struct Fault {
    FaultKind kind = FaultKind::PaperOut;
    uint32_t arg = 0; // 0 takes the default
};

// Names as the control command takes them ("paper-out", "no-reply", ...).
std::string_view FaultName(FaultKind kind);
std::optional<FaultKind> FaultByName(std::string_view name);
std::vector<FaultKind> AllFaults();
// The PJL code the models 66 to 68 report for a condition, 0 when it has none.
uint16_t FaultPjlCode(FaultKind kind);
// The status byte the models 69 and 70 answer for a condition, -1 when none.
int FaultStatusByte(FaultKind kind);

// A scripted change: at a time since the printer started, or when the n-th
// page (counted from 1) has been taken into the printer; afterMs later; a
// raised condition with forMs clears itself that long after it was raised.
struct ScriptStep {
    enum class When { AtMs, AtPage } when = When::AtMs;
    uint32_t at = 0;
    bool clear = false;         // clear instead of raise
    std::optional<Fault> fault; // none with clear: clear every condition
    uint32_t afterMs = 0;
    uint32_t forMs = 0; // 0: until cleared otherwise
};
// Lines "at-ms T [after MS] fault NAME [ARG] [for MS]", "at-page N [after MS]
// clear [NAME]"; '#' starts a comment. Nullopt with *error set on a bad line.
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string* error);

struct Timing {
    uint32_t pageMs = 1000;          // a page from its data to the output tray
    uint32_t languageSwitchMs = 200; // busy after a language switch
    uint32_t resetMs = 300;          // busy after an initialise (model 68)
    uint32_t answerMs = 0;           // every answer takes this long
    uint32_t timingRequestUs = 1600; // one timing request with input 0
    uint32_t refineRequestUs = 3500; // one timing request with a class index
};

// Pages a model holds between taking them in and putting them out: 68 three
// (the host's page-end wait takes more than three held pages for a fault),
// 69 and 70 two (the host sends a page when at most one is held: one printing,
// one waiting), 66 and 67 three; 65 no bound (its pages go by handshake).
int PageMemoryOf(int model);

struct Settings {
    int model = 68;                  // 65 to 70
    int pageMemory = 0;              // pages held at most; 0: PageMemoryOf(model)
    std::string firmware = "1.07";   // 68: the version after 'V'; 69, 70: version query text
    std::string idText = "RL-Q4800"; // 68: the quoted identification before " V"
    uint32_t memoryMB = 64;          // 69: memory query answer 4 + memoryMB / 64
    Timing timing;
    std::filesystem::path pageDir; // empty: tsroot::StateDir("printer") / "pages"
    std::vector<Fault> faults;     // conditions present at power on
    std::vector<ScriptStep> script;
};

enum class LogKind {
    Reservation,
    Packet,
    PjlLine,
    RegisterWrite,
    DeviceRequest,
    RawWrite,
    Page,
    Fault,
    Malformed,
    Reply, // what the printer answered
    State, // language switch, initialise, job start and end, settings
};
std::string_view LogKindName(LogKind kind);

struct LogEntry {
    uint32_t timeMs = 0;
    LogKind kind = LogKind::State;
    ClientId client = 0;
    std::string text;
    std::vector<uint8_t> bytes;
};
// One line: "<ms> <kind> c<client> <text> [| hex bytes]".
std::string FormatLogEntry(const LogEntry& entry);

struct PageRecord {
    int number = 0; // print order, from the page directory's next free number
    std::filesystem::path png;
    std::filesystem::path setup;
    uint32_t bytesPerLine = 0;
    uint32_t lines = 0;
};

class Printer {
  public:
    explicit Printer(Settings settings);
    ~Printer(); // pages still in the printer are finished and written
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    const Settings& settings() const;

    // Channel. A client is one host connection (one process).
    int16_t Reserve(ClientId client, uint8_t portId, std::string_view ownerTag);
    int16_t Release(ClientId client, uint8_t portId);
    uint8_t WhoReserved() const; // kNoOwner, or the port id of the holder
    uint32_t Handle(ClientId client) const;
    // The host is gone: its reservation is released and a page in progress dropped.
    void Disconnect(ClientId client);

    // Bytes to the printer: packets, PJL text, page data. Returns the count
    // accepted, -1 when refused (power off, channel held by another client).
    int32_t Write(ClientId client, std::span<const uint8_t> bytes);
    // Bytes written straight to the port handle (page data).
    int32_t WriteRaw(ClientId client, std::span<const uint8_t> bytes);

    // Reads wait up to timeoutMs for an answer that is on its way.
    // Read: bytes read, 0 nothing, -1 failure.
    int32_t Read(ClientId client, std::span<uint8_t> buffer, uint32_t timeoutMs = 0);
    // The next status byte, kNothing when none.
    uint16_t ReadStatusByte(ClientId client, uint32_t timeoutMs = 0);
    // A PJL reply into buffer (NUL-terminated): its length, or kNothing / kAskAgain.
    uint16_t ReadPjl(ClientId client, std::span<uint8_t> buffer, uint8_t flag, uint8_t mode,
                     uint32_t timeoutMs = 0);

    // A port driver request: in is the request block, out the reply block
    // (at least kRequestBlockSize and kReplyBlockSize bytes). true = done.
    bool DeviceControl(ClientId client, uint32_t code, std::span<const uint8_t> in,
                       std::span<uint8_t> out, uint32_t value);
    // The timing and speed requests on the port handle; nullopt = failed.
    std::optional<uint32_t> DirectControl(ClientId client, uint32_t code, uint32_t input);

    // What the port library is told (logged; the printer does not depend on it).
    void SetCurrentMode(ClientId client, int mode);
    void SetCurrentModel(ClientId client, int model);

    // Conditions and faults by command.
    void SetFault(Fault fault);
    void ClearFault(FaultKind kind);
    void ClearFaults();
    bool HasFault(FaultKind kind) const;

    // Lets time-driven work happen (pages coming out, script steps).
    void Tick();

    // Inspection.
    uint8_t StatusRegister();
    bool InRasterLanguage() const;
    int PagesInPrinter() const;
    int PagesLost() const;        // dropped and not yet sent again (see the page count)
    int PowerSaveMinutes() const; // -1 until set
    std::vector<LogEntry> Log() const;
    size_t LogCount() const; // entries since start, including dropped old ones
    std::vector<LogEntry> LogSince(size_t index) const;
    void SetLogSink(std::function<void(const LogEntry&)> sink);
    std::vector<PageRecord> Pages() const;
    std::string StatusText();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace emulator
