// The printer's state, shared by the files of the emulator.
#pragma once

#include "emulator.h"
#include "faults.h"

#include <array>
#include <deque>
#include <map>

namespace emulator {

struct Printer::Impl {
    explicit Impl(Settings s);

    // ---- time, log, answers (printer_state.cpp)
    uint32_t Now() const;
    void Log(LogKind kind, std::string text, std::span<const uint8_t> bytes = {});
    void Malformed(std::string text, std::span<const uint8_t> bytes = {});
    uint32_t AnswerDelay() const;
    bool SwallowAnswer(); // the no-reply condition eats this answer
    void AnswerBytes(std::span<const uint8_t> bytes, std::string_view what);
    void AnswerPjl(std::string text);
    // Waits for an answer due at readyAt; false when it is not there within timeoutMs.
    bool WaitFor(uint32_t readyAt, uint32_t timeoutMs);
    bool Has(FaultKind kind) const { return faults.count(kind) != 0; }
    std::optional<FaultKind> TopCondition() const;
    bool Stalled() const;
    bool Busy() const; // switching language or resetting
    uint16_t PjlCode() const;
    std::string DisplayText() const;
    uint8_t StatusByte() const;
    uint8_t LegacyStatusByte() const;
    int PageCount() const;
    bool MemoryFull() const;
    uint8_t StatusRegister() const;
    std::string DeviceStatusMessage(std::string_view header) const;
    bool SpeaksPjl() const;                           // answers PJL reads now
    void Raise(Fault fault);                          // Tick, then Apply
    void Clear(FaultKind kind, std::string_view why); // Tick, then Lift
    void Apply(Fault fault);
    void Lift(FaultKind kind, std::string_view why);
    void ClearUnitError(std::string_view via);
    void Tick();
    void AdvanceEngine(uint32_t to);
    void RunScript(bool pageStep);
    void RunStep(const ScriptStep& step, uint32_t at);
    void RunTimed(uint32_t now); // delayed steps and self-clearing conditions due by now

    // ---- input (printer_input.cpp)
    void Feed(std::span<const uint8_t> bytes, std::string_view via, bool allowData);
    void FeedByte(uint8_t b, std::string_view via);
    void FeedPacketByte(uint8_t b, std::string_view via);
    void EndPjlLine();
    void EndOfWrite();
    void FlushGarbage();
    void HandlePjl(std::string line);
    void HandlePacket(const std::vector<uint8_t>& p, std::string_view via);
    void HandleEnginePacket(const std::vector<uint8_t>& p);
    void HandleLegacyPacket(const std::vector<uint8_t>& p);
    void EnterRaster();
    void LeaveRaster(std::string_view why);
    void Initialise(std::string_view why);
    void DropPageInProgress(std::string_view why);
    void WriteControl(uint8_t value);

    // ---- pages (printer_pages.cpp)
    void AcceptPageData(std::span<const uint8_t> data);
    void EndLegacyPage();
    void OutputPage();
    std::string SetupText() const;

    Settings settings;
    uint32_t startMs = 0;
    std::filesystem::path pageDir;

    // channel
    std::optional<ClientId> holder;
    std::string holderTag;
    ClientId current = 0; // client of the request being served, for the log

    // registers
    uint8_t dataReg = 0;
    uint8_t controlReg = 4;

    // input parsing
    enum class In { Packet, Pjl } in = In::Packet;
    bool raster = false; // model 68 in its raster language
    std::vector<uint8_t> packet;
    std::string line;
    std::vector<uint8_t> garbage;
    uint32_t busyUntil = 0;

    // answers on their way to the host
    struct Pending {
        uint32_t readyAt;
        std::string bytes;
    };
    std::deque<Pending> byteAnswers; // one byte each
    std::deque<Pending> pjlAnswers;  // one message each

    // page setup
    struct Setup {
        std::optional<uint16_t> placementA, placementB, bytesPerLine, lines, sizeKiB;
    } setup;
    std::vector<std::vector<uint8_t>> setupPackets; // since the last page
    bool awaitingData = false;
    bool ackLow = false; // 69, 70: the acknowledge bit after page data
    bool jobOpen = false;

    // legacy (model 65)
    std::array<uint8_t, 256> regs{};
    bool legacyData = false;
    std::vector<uint8_t> legacyBuffer;
    uint8_t legacyAnswer = 0xFF;

    // page engine
    struct QueuedPage {
        std::vector<uint8_t> bits;
        uint32_t bytesPerLine = 0;
        uint32_t lines = 0;
        uint32_t remainingMs = 0;
        std::string setupText;
    };
    std::deque<QueuedPage> engine;
    size_t memoryLimit = 0; // 0: no bound
    int lostPages = 0;      // dropped by a condition, not yet sent again
    uint32_t lastTick = 0;
    int pagesAccepted = 0;
    int nextPageNumber = 0; // 0: not yet scanned
    std::vector<PageRecord> pages;
    std::string lastMethod;

    // conditions with their argument
    std::map<FaultKind, uint32_t> faults;
    std::vector<bool> scriptDone;
    struct Timed {
        uint32_t at;
        ScriptStep step;   // afterMs already spent
        size_t stepNumber; // 1-based line of the script, 0 for a self-clear
    };
    std::vector<Timed> timed;

    // settings the host made
    int powerSaveMinutes = -1;
    std::string pjlPowerSave;
    std::string pjlManualFeed;
    int ioSpeed = -1;
    int hostMode = 0;
    int hostModel = 0;
    uint32_t pendingUs = 0;

    // log
    std::deque<LogEntry> log;
    size_t logTotal = 0;
    std::function<void(const LogEntry&)> sink;
};

std::string Hex(std::span<const uint8_t> bytes);
std::string DescribePacket(int model, const std::vector<uint8_t>& p);

} // namespace emulator
