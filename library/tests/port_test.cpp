// The library's port layer against the printer emulator (in process, on the
// virtual clock) and against a fake port library that records its calls.
#include "emulator.h"
#include "io_speed.h"
#include "library_fixture.h"
#include "port.h"
#include "ts_clock.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using tslib::Shared;
using Bytes = std::vector<uint8_t>;

// ---- a port library that records what the library asks of it ----

struct FakePort {
    // Counts calls that really reach the port library, as opposed to nested reservations that the
    // library settles by itself.
    int reservations = 0;
    int frees = 0;
    std::vector<Bytes> sent;
    std::vector<DWORD> requests;
    // A copy of the whole input block of the latest request, because the caller's buffer may be
    // reused by the next one.
    Bytes lastRequestBlock;
    uint8_t status = 0xD8;
};
// Global because the fake entry points are plain functions without a context argument. SetUp
// replaces it, so counts and bytes never carry over from one test to the next.
FakePort g_fake;

SHORT WINAPI FakeResv(BYTE, LPCSTR, DWORD, DWORD, DWORD, DWORD) {
    ++g_fake.reservations;
    return 0;
}
SHORT WINAPI FakeFree(BYTE, DWORD) {
    ++g_fake.frees;
    return 0;
}
DWORD WINAPI FakeHandle() {
    // An arbitrary handle other than 0, so that a test can tell a fetched handle from a cleared
    // one.
    return 0x77;
}
LONG WINAPI FakeSend(BYTE, const BYTE* buffer, DWORD length, DWORD) {
    g_fake.sent.emplace_back(buffer, buffer + length);
    // Reports the full length as sent, so the library sees no partial transfer.
    return static_cast<LONG>(length);
}
BOOL WINAPI FakeControl(DWORD, DWORD code, BYTE* input, BYTE* output, MFPL_REQUEST_CODE*) {
    g_fake.requests.push_back(code);
    // Reads MFPL_REQUEST_BLOCK bytes whatever the request, so each caller has to pass a block of
    // at least that size.
    g_fake.lastRequestBlock.assign(input, input + MFPL_REQUEST_BLOCK);
    // Only a status read gets a reply byte. For other requests the output stays untouched, and the
    // call still succeeds.
    if (code == MFPL_IOCTL_READ_STATUS) {
        output[MFPL_REPLY_REGISTER] = g_fake.status;
    }
    return TRUE;
}

class FakePortTest : public LibraryRoot {
  protected:
    void SetUp() override {
        LibraryRoot::SetUp();
        g_fake = FakePort{};
        tsclock::UseVirtual();
        // The resolver has to be in place before the process attaches, so that the library finds
        // the fakes and not a real port library.
        Bind({"mfplResvPortH", "mfplFreePortH", "mfplGetHandle", "mfplSendCmdDataH",
              "mfplDeviceOperationControl"});
        ASSERT_TRUE(tslib::AttachProcess(nullptr));
        tslib::ResetTemplates();
    }
    void TearDown() override {
        LibraryRoot::TearDown();
        tsclock::UseReal();
    }

    // Makes the library see a port library that exports just the given names. Any other name
    // resolves to null, as a missing export would. The resolver keeps its own copy of the names
    // because it is called long after Bind has returned. A name that is not in the table makes
    // at() throw.
    static void Bind(std::vector<std::string> names) {
        static const std::map<std::string, void*> all = {
            {"mfplResvPortH", reinterpret_cast<void*>(&FakeResv)},
            {"mfplFreePortH", reinterpret_cast<void*>(&FakeFree)},
            {"mfplGetHandle", reinterpret_cast<void*>(&FakeHandle)},
            {"mfplSendCmdDataH", reinterpret_cast<void*>(&FakeSend)},
            {"mfplDeviceOperationControl", reinterpret_cast<void*>(&FakeControl)},
        };
        tslib::SetPortLibraryResolver([names](const char* name) -> void* {
            for (const auto& n : names) {
                if (n == name) {
                    return all.at(n);
                }
            }
            return nullptr;
        });
    }
};

TEST_F(FakePortTest, PjlTextsAreSentByteForByte) {
    struct Case {
        std::string_view text;
        const char* golden;
        // The length is written out and not taken from the golden text, so the return value is
        // checked independently. The escape, "%-12345X" and the first "@PJL" line make 15 bytes;
        // CLRPUNITERR adds 18, which gives 33.
        size_t size;
    };
    const Case cases[] = {
        {tslib::PJL_FIRMWARE_QUERY,
         "\x1b%-12345X@PJL\r\n@PJL DEFAULT MANUALFEED=OFF\r\n@PJL INFO ID\r\n", 58},
        {tslib::PJL_CLEAR_UNIT_ERROR, "\x1b%-12345X@PJL\r\n@PJL CLRPUNITERR\r\n", 33},
        {tslib::PJL_POWERSAVE_OFF, "\x1b%-12345X@PJL\r\n@PJL DEFAULT POWERSAVE=OFF\r\n", 43},
        {tslib::PJL_POWERSAVE_ON, "\x1b%-12345X@PJL\r\n@PJL DEFAULT POWERSAVE=ON\r\n", 42},
        {tslib::PJL_ENTER_RASTER, "\x1b%-12345X@PJL\r\n@PJL ENTER LANGUAGE = TESSALINE\r\n", 48},
    };
    for (const auto& c : cases) {
        g_fake.sent.clear();
        EXPECT_EQ(tslib::SendPjl(c.text), static_cast<long>(c.size));
        // Each text must go out in a single call and not in pieces.
        ASSERT_EQ(g_fake.sent.size(), 1u);
        EXPECT_EQ(std::string(g_fake.sent[0].begin(), g_fake.sent[0].end()), c.golden);
    }
    g_fake.sent.clear();
    EXPECT_EQ(tslib::SendPjl(""), 0);
    // The third byte of a packet is its length. Here it is 0, so nothing is sent although the
    // array holds five bytes.
    tslib::Packet unsent{0x1C, 0x16, 0x00, 0x01, 0x02};
    EXPECT_EQ(tslib::SendPacket(unsent), 0);
    EXPECT_TRUE(g_fake.sent.empty()) << "nothing is sent for an empty text or a length of 0";
}

TEST_F(FakePortTest, NestedReservationsKeepTheChannelUntilTheOuterRelease) {
    auto& channel = Shared()->portChannel;
    EXPECT_EQ(tslib::ReleasePort(), tslib::PORT_UNAVAILABLE) << "nothing held";
    ASSERT_EQ(tslib::ReservePort(), 0);
    EXPECT_EQ(channel.handle, 0x77u);
    ASSERT_EQ(tslib::ReservePort(), 0) << "a status query inside a job";
    // The second reservation is only counted by the library. The port library was asked once, so
    // it must also be asked to free the port only once.
    EXPECT_EQ(g_fake.reservations, 1);

    EXPECT_EQ(tslib::ReleasePort(), 0);
    EXPECT_EQ(g_fake.frees, 0) << "the job still holds the port";
    channel.handle = 0; // as the inner caller does after its release
    tslib::SendPacket(tslib::Templates().modelQuery);
    // A handle of 0 means not fetched yet: the next send gets a new one, so the outer job goes on
    // after the inner caller has cleared it.
    EXPECT_EQ(channel.handle, 0x77u) << "the handle is fetched again for the job";

    EXPECT_EQ(tslib::ReleasePort(), 0);
    EXPECT_EQ(g_fake.frees, 1);
    EXPECT_EQ(channel.handle, 0u);
    // The nesting count must not fall below zero. One release too many is refused, just like the
    // release at the start with nothing held.
    EXPECT_EQ(tslib::ReleasePort(), tslib::PORT_UNAVAILABLE);

    ASSERT_EQ(tslib::ReservePort(), 0);
    // The channel was reserved as 0x21. With another port id in place, neither a nested
    // reservation nor a release may touch it; once 0x21 is back, the release goes through.
    channel.portId = 0x22;
    EXPECT_EQ(tslib::ReservePort(), tslib::PORT_HOLDS_OTHER);
    EXPECT_EQ(tslib::ReleasePort(), tslib::PORT_UNAVAILABLE);
    channel.portId = 0x21;
    EXPECT_EQ(tslib::ReleasePort(), 0);
}

TEST_F(FakePortTest, EntryPointsThatDidNotBindAreNeverCalled) {
    // SetUp attached with the full set of fakes, so that binding has to be dropped before a
    // smaller set can take effect.
    tslib::DetachProcess();
    Bind({"mfplGetHandle"});
    ASSERT_TRUE(tslib::AttachProcess(nullptr));
    EXPECT_EQ(tslib::ReservePort(), tslib::PORT_UNAVAILABLE);
    Bind({"mfplResvPortH"}); // reserving without a way to free
    // Lets go of the entry points already found, so the next call asks the new resolver.
    tslib::FreePortLibrary();
    EXPECT_EQ(tslib::ReservePort(), 0);
    EXPECT_EQ(tslib::ReleasePort(), tslib::PORT_UNAVAILABLE);
    // From here on each call needs an entry point that did not bind. Sending and receiving report
    // -1, the device requests 0 and the status reads 0xFFFF, so a caller can tell the failure from
    // a normal result.
    EXPECT_EQ(tslib::SendPjl(tslib::PJL_POWERSAVE_ON), -1);
    uint8_t reply[4];
    EXPECT_EQ(tslib::ReceiveData(reply), -1);
    EXPECT_EQ(tslib::PortIoctl(MFPL_IOCTL_READ_STATUS, 0), 0);
    EXPECT_EQ(tslib::DirectIoctl(MFPL_IOCTL_TIMING, 0, nullptr, nullptr), 0);
    EXPECT_EQ(tslib::ReadStatusByte(), 0xFFFF);
    EXPECT_EQ(tslib::ReadPjlReply(0), 0xFFFF);
    EXPECT_EQ(tslib::WhoHoldsChannel(), 0);
}

TEST_F(FakePortTest, HandshakeGivesUpOnADeadOrStuckPort) {
    g_fake.status = 0x77;
    EXPECT_EQ(tslib::SendPacketByHandshake(tslib::Templates().powerSave), 0);
    // With this status the transfer gives up after two status reads, without writing to a
    // register.
    EXPECT_EQ(g_fake.requests,
              (std::vector<DWORD>{MFPL_IOCTL_READ_STATUS, MFPL_IOCTL_READ_STATUS}));

    g_fake.requests.clear();
    g_fake.status = 0x10; // selected but never ready
    DWORD start = GetTickCount();
    EXPECT_EQ(tslib::SendPacketByHandshake(tslib::Templates().powerSave), 0);
    // The wait for a ready printer is limited to about 6 seconds. The upper bound makes sure that
    // the limit holds for the whole transfer and does not start again at each step.
    EXPECT_GE(GetTickCount() - start, 6000u);
    EXPECT_LT(GetTickCount() - start, 6100u);
    // The first data byte goes out only once the printer is ready, so a printer that never gets
    // ready receives nothing.
    EXPECT_EQ(std::count(g_fake.requests.begin(), g_fake.requests.end(), MFPL_IOCTL_WRITE_DATA), 0);
}

TEST_F(FakePortTest, LegacyPageSetupIsOneCommandBlock) {
    // For this model the page setup goes out as one device request and not as a series of packets,
    // so the send list of the fake stays empty.
    Shared()->configuredModel = 65;
    const Bytes list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // A stale reply byte that the call has to reset. Without this value the check for 0 below
    // would prove nothing.
    Shared()->portReply[MFPL_REPLY_CLEARED] = 9;
    EXPECT_EQ(tslib::SendPageSetup(list), 1);
    ASSERT_EQ(g_fake.requests, (std::vector<DWORD>{MFPL_IOCTL_COMMAND_BLOCK}));
    // Only the first 5 of the 15 list bytes are sent. The count stands in the block header, and
    // the data begin at offset 3.
    EXPECT_EQ(g_fake.lastRequestBlock[MFPL_REQ_COUNT], 5);
    EXPECT_EQ(Bytes(g_fake.lastRequestBlock.begin() + 3, g_fake.lastRequestBlock.begin() + 8),
              (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(Shared()->portReply[MFPL_REPLY_CLEARED], 0);
    EXPECT_TRUE(g_fake.sent.empty());
}

// ---- against the emulator ----

class EmulatorPortTest : public LibraryRoot {
  protected:
    void TearDown() override {
        Stop();
        LibraryRoot::TearDown();
        tsclock::UseReal();
    }

    // Ends one conversation; the root stays for the next.
    void Stop() {
        // The order matters: the port is released while the library is still attached, and the
        // port library forgets the printer before the object is destroyed, so no pointer to a dead
        // printer remains.
        tslib::ReleasePort();
        tslib::DetachProcess();
        tsportlib::UseInProcessPrinter(nullptr);
        printer_.reset();
    }

    // Begins a conversation with an emulated printer of the given model and leaves the port
    // reserved. The virtual clock and the printer are in place before the library attaches, and
    // the templates are reset because earlier page setups write into them. A test that calls this
    // in a loop must call Stop between the passes.
    void Start(int model, emulator::Timing timing = {}) {
        tsclock::UseVirtual();
        emulator::Settings settings;
        settings.model = model;
        settings.timing = timing;
        settings.pageDir = root_ / "pages";
        printer_ = std::make_unique<emulator::Printer>(settings);
        tsportlib::UseInProcessPrinter(printer_.get());
        AttachInProcess();
        tslib::ResetTemplates();
        ASSERT_EQ(tslib::ReservePort(), 0);
        EXPECT_EQ(tslib::WhoHoldsChannel(), 0x21);
        // Both the detected and the configured model are set, so a test does not depend on the
        // library identifying the printer first.
        Shared()->detectedModel = static_cast<uint32_t>(model);
        Shared()->configuredModel = static_cast<uint16_t>(model);
    }

    // Returns the entries of one kind in the order they were logged. The tests compare whole
    // sequences, so an extra or missing entry shows up as well.
    std::vector<emulator::LogEntry> LogOf(emulator::LogKind kind) const {
        std::vector<emulator::LogEntry> found;
        for (const auto& e : printer_->Log()) {
            if (e.kind == kind) {
                found.push_back(e);
            }
        }
        return found;
    }

    std::vector<std::string> TextsOf(emulator::LogKind kind) const {
        std::vector<std::string> texts;
        for (const auto& e : LogOf(kind)) {
            texts.push_back(e.text);
        }
        return texts;
    }

    std::vector<Bytes> PacketsSent() const {
        std::vector<Bytes> packets;
        for (const auto& e : LogOf(emulator::LogKind::Packet)) {
            packets.push_back(e.bytes);
        }
        return packets;
    }

    std::unique_ptr<emulator::Printer> printer_;
};

TEST_F(EmulatorPortTest, PjlConversationOfModel68) {
    Start(68);
    EXPECT_EQ(tslib::SendPjl(tslib::PJL_FIRMWARE_QUERY), 58);
    uint16_t answer = tslib::ReadPjlReply(0);
    EXPECT_NE(answer, 0xFFFF);
    EXPECT_NE(answer, 0xFFFE);
    // rfind with position 0 can match only at the start, so this tests the beginning of the reply
    // and leaves the rest of it open.
    EXPECT_EQ(std::string(Shared()->pjlReply).rfind("@PJL INFO ID\r\n\"RL-Q4800 V1.07\"", 0), 0u)
        << Shared()->pjlReply;
    EXPECT_EQ(tslib::SendPjl(tslib::PJL_CLEAR_UNIT_ERROR), 33);
    EXPECT_EQ(tslib::SendPjl(tslib::PJL_POWERSAVE_OFF), 43);
    EXPECT_EQ(tslib::SendPjl(tslib::PJL_POWERSAVE_ON), 42);
    EXPECT_EQ(tslib::SendPjl(tslib::PJL_ENTER_RASTER), 48);
    EXPECT_TRUE(printer_->InRasterLanguage());
    EXPECT_EQ(TextsOf(emulator::LogKind::PjlLine),
              (std::vector<std::string>{
                  "@PJL", "@PJL DEFAULT MANUALFEED=OFF", "@PJL INFO ID", "@PJL", "@PJL CLRPUNITERR",
                  "@PJL", "@PJL DEFAULT POWERSAVE=OFF", "@PJL", "@PJL DEFAULT POWERSAVE=ON", "@PJL",
                  "@PJL ENTER LANGUAGE = TESSALINE"}));
    // The emulator logs what it cannot parse, so an empty list means that every byte of the
    // conversation was understood.
    EXPECT_TRUE(LogOf(emulator::LogKind::Malformed).empty());
}

TEST_F(EmulatorPortTest, PageSetupPacketsOfModel70) {
    Start(70);
    WriteIni("[Net Servers]\nGDIJobSettings=32\n"); // density level 2
    Shared()->currentJob.jobOption2 = 1;
    Shared()->gdiJobSettings = 0x23;
    tslib::PageSetup page{.placementA = 0x80,
                          .placementB = 0x0190,
                          .bytesPerLine = 0x0120,
                          .lines = 0x0C00,
                          .size = 0x12345,
                          .resolutionCode = 3,
                          .paperCode = 2,
                          .paperSource = 1,
                          .copies = 2};
    tslib::FillPageSetupPackets(page);
    ASSERT_EQ(tslib::SendPageSetup(), 1);
    const std::vector<Bytes> golden = {
        {0x1C, 0x05, 0x05, 0x90, 0x01}, {0x1C, 0x06, 0x05, 0x80, 0x00},
        {0x1C, 0x07, 0x05, 0x20, 0x01}, {0x1C, 0x08, 0x05, 0x00, 0x0C},
        {0x1C, 0x1C, 0x04, 0x01},       {0x1C, 0x01, 0x04, 0x02},
        {0x1C, 0x09, 0x05, 'S', 0x00},  {0x1C, 0x21, 0x04, 0x30},
        {0x1C, 0x0C, 0x04, 0x03},       {0x1C, 0x14, 0x04, 0x03},
    };
    EXPECT_EQ(PacketsSent(), golden);
    EXPECT_EQ(tslib::Templates().dataStart[2], 3) << "an identified printer takes no copies byte";

    // Without the key the density stays as it was; option 2 out of range keeps the letter.
    WriteIni("");
    Shared()->currentJob.jobOption2 = 7;
    tslib::FillPageSetupPackets(page);
    EXPECT_EQ(tslib::Templates().density[3], 0x30);
    EXPECT_EQ(tslib::Templates().sideLetter[3], 'S');
}

TEST_F(EmulatorPortTest, PageSetupOfModel68AddsThePageSize) {
    Start(68);
    ASSERT_EQ(tslib::SendPjl(tslib::PJL_ENTER_RASTER), 48);
    tsclock::SleepMs(500);
    tslib::PageSetup page{.placementA = 0,
                          .placementB = 0,
                          .bytesPerLine = 0x100,
                          .lines = 0x200,
                          .size = 0x12345,
                          .resolutionCode = 2,
                          .paperCode = 1,
                          .paperSource = 0,
                          .copies = 1};
    tslib::FillPageSetupPackets(page);
    ASSERT_EQ(tslib::SendPageSetup(), 1);
    auto packets = PacketsSent();
    // The ten packets that model 70 gets, plus one for the size of the page data.
    ASSERT_EQ(packets.size(), 11u);
    // The size is sent in units of 1024 bytes, rounded down: 0x12345 is 74565, and 74565 / 1024
    // gives 72, which is 0x48. The low byte comes first here too.
    EXPECT_EQ(packets.back(), (Bytes{0x1C, 0x0E, 0x05, 0x48, 0x00}));
}

TEST_F(EmulatorPortTest, RepliesToQueriesAreReadBack) {
    struct Case {
        int model;
        tslib::Packet packet;
        // The expected return value: the number of bytes read for a packet that is answered, or
        // the number of bytes sent for one that is not.
        long count;
        uint8_t answer;
    };
    const Case cases[] = {
        {70, {0x1C, 0x0F, 0x03}, 1, 0},
        {69, {0x1C, 0x0F, 0x03}, 1, 7},
        {70, {0x1C, 0x00, 0x03}, 1, 0},
        {70, {0x1C, 0x13, 0x04, 0x0F}, 4, 0xEE}, // no reply: the send count, nothing read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Start(c.model);
        uint8_t reply[16];
        // The fill value shows whether the reply buffer was written. In the last case 0xEE must
        // still be there, since that packet has no answer.
        std::memset(reply, 0xEE, sizeof reply);
        // The length is taken from the packet's own third byte, so the unused rest of the array is
        // not sent.
        EXPECT_EQ(tslib::SendPacketWithReply({c.packet.data(), c.packet[2]}, reply), c.count);
        EXPECT_EQ(reply[0], c.answer);
        EXPECT_EQ(Shared()->portChannel.lastCount, c.count == 1 ? 1 : 0);
        Stop();
    }
}

TEST_F(EmulatorPortTest, RegisterAndDeviceRequests) {
    Start(70);
    Shared()->callerPort = 0x1234;
    EXPECT_EQ(tslib::ReadPortStatus(tslib::REGISTER_STATUS), 0xD8);
    EXPECT_EQ(tslib::WritePortControl(tslib::REGISTER_CONTROL, 12), 1);
    // The request block in shared memory still holds the last write: a count of one byte, then the
    // byte itself.
    EXPECT_EQ(Shared()->portRequest[MFPL_REQ_COUNT], 1);
    EXPECT_EQ(Shared()->portRequest[MFPL_REQ_DATA], 12);
    EXPECT_EQ(tslib::ReadPortStatus(tslib::REGISTER_CONTROL), 12);
    EXPECT_EQ(tslib::WritePortControl(tslib::REGISTER_DATA, 0x5A), 1);
    EXPECT_EQ(tslib::ReadPortStatus(tslib::REGISTER_DATA), 0x5A);
    EXPECT_EQ(tslib::WritePortControl(7, 1), 0) << "no such register: nothing sent";
    EXPECT_EQ(tslib::ReadPortStatus(7), 0x5A) << "the last value read stays";
    EXPECT_EQ(tslib::PortIoctl(0x16A4FC, 0), 0) << "a request the port does not know";

    uint32_t output = 1;
    uint32_t returned = 0;
    EXPECT_EQ(tslib::DirectIoctl(MFPL_IOCTL_SPEED, 5, &output, &returned), 1);
    // The number of bytes the request returned, which fills the 32-bit output word.
    EXPECT_EQ(returned, 4u);
    auto requests = TextsOf(emulator::LogKind::DeviceRequest);
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().find("transfer speed 5"), std::string::npos) << requests.back();
    // 0x5A is 90 in decimal. Only the two accepted writes are in the log, so the write to register
    // 7 never reached the printer.
    EXPECT_EQ(TextsOf(emulator::LogKind::RegisterWrite),
              (std::vector<std::string>{"control 12", "data 90"}));
}

TEST_F(EmulatorPortTest, HandshakeTransferOfThePowerSavePacket) {
    Start(70);
    // A copy, so that changing the minutes does not alter the template.
    tslib::Packet packet = tslib::Templates().powerSave;
    packet[3] = 30;
    EXPECT_EQ(tslib::SendPacketByHandshake(packet), 1);
    EXPECT_EQ(printer_->PowerSaveMinutes(), 30);
    auto writes = TextsOf(emulator::LogKind::RegisterWrite);
    // Each byte takes three register writes: the data, then control 5, then control 4. Four bytes
    // of packet make 12 writes, and the first byte 0x1C appears as "data 28".
    ASSERT_EQ(writes.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 3),
              (std::vector<std::string>{"data 28", "control 5", "control 4"}));
}

TEST_F(EmulatorPortTest, CalibrationFollowsTheMeasuredTimes) {
    struct Case {
        // The measured total covers 100 requests, so 2500 us each gives 250 ms. That total picks a
        // class, and a second run with the class index, here 100 times refineUs, decides whether
        // the speed moves up or down within it.
        uint32_t requestUs; // one timing request with input 0
        uint32_t refineUs;  // one with a class index
        uint16_t speed;
        uint16_t second;
    };
    // The last three rows share the first measurement and differ only in the refinement: 200 ms
    // gives speed 10, 260 ms gives 9 and 450 ms gives 7.
    const Case cases[] = {
        {3000, 3000, 2, 2},  // 300 ms: class 2, stays
        {2500, 2700, 5, 3},  // 250 ms: class 3, 270 ms gives 5
        {1850, 5000, 3, 2},  // class 5, slow refinement gives 3
        {1600, 3500, 6, 3},  // class 6 stays
        {1400, 2000, 8, 5},  // class 7, fast refinement
        {1000, 2000, 10, 6}, // class 8, under 240 ms
        {1000, 2600, 9, 6},  // class 8, under 280 ms
        {1000, 4500, 7, 5},  // class 8, over 420 ms
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestUs);
        emulator::Timing timing;
        timing.timingRequestUs = c.requestUs;
        timing.refineRequestUs = c.refineUs;
        Start(70, timing);
        DWORD start = GetTickCount();
        tslib::CalibrateIoSpeed();
        EXPECT_EQ(Shared()->ioSpeed, c.speed);
        EXPECT_EQ(Shared()->ioSpeedSecond, c.second);
        // The waits pass on the virtual clock, so this checks that they are made without slowing
        // the test down.
        EXPECT_GE(GetTickCount() - start, 1100u) << "the waits after the measurement";
        EXPECT_EQ(TextsOf(emulator::LogKind::RegisterWrite),
                  (std::vector<std::string>{"control 8", "control 4"}));
        Stop();
    }
    Start(68);
    tslib::CalibrateIoSpeed();
    // Both models get control 8 first, but the closing value differs: 12 for model 68, 4 for model
    // 70.
    EXPECT_EQ(TextsOf(emulator::LogKind::RegisterWrite),
              (std::vector<std::string>{"control 8", "control 12"}));
}

TEST_F(EmulatorPortTest, SpeedFromTheSettingsFileOrMeasured) {
    struct Case {
        const char* keys;
        uint16_t speed;
        uint16_t second;
        // The two keys as they must stand in the file afterwards. Valid settings stay as they
        // were, and a missing Q48IOSPEED is not added; only a measurement writes both.
        const char* ioKey;
        const char* q48Key;
    };
    // The keys hold an index and not the speed itself: 3 stands for speed 6, 9 for 12 and 0 for 2.
    // An IOSPEED that is missing, negative or too large leads to a measurement, and so does a
    // Q48IOSPEED of 10. A missing or negative Q48IOSPEED beside a valid IOSPEED only leaves the
    // second speed at 0xFFFF.
    const Case cases[] = {
        {"IOSPEED=3\n", 6, 0xFFFF, "3", "<absent>"},
        {"IOSPEED=9\nQ48IOSPEED=0\n", 12, 2, "9", "0"},
        {"IOSPEED=0\nQ48IOSPEED=-4\n", 2, 0xFFFF, "0", "-4"},
        // Measured (250 ms: speed 5, index 2; second 3, index 1) and written.
        {"", 5, 3, "2", "1"},
        {"IOSPEED=-1\nQ48IOSPEED=4\n", 5, 3, "2", "1"},
        {"IOSPEED=12\n", 5, 3, "2", "1"},
        {"IOSPEED=-7\n", 5, 3, "2", "1"},
        {"IOSPEED=3\nQ48IOSPEED=10\n", 5, 3, "2", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        emulator::Timing timing;
        // The same times as in the second calibration row, so a measurement is known to give
        // speeds 5 and 3. None of the valid settings above yields that pair, which shows which way
        // was taken.
        timing.timingRequestUs = 2500;
        timing.refineRequestUs = 2700;
        Start(69, timing);
        WriteIni(std::string("[Options]\n") + c.keys);
        tslib::LoadIoSpeed();
        EXPECT_EQ(Shared()->ioSpeed, c.speed);
        EXPECT_EQ(Shared()->ioSpeedSecond, c.second);
        char value[16];
        // The default text "<absent>" separates a key that is missing from one with an empty
        // value.
        GetPrivateProfileStringA("Options", "IOSPEED", "<absent>", value, sizeof value,
                                 Shared()->iniPath);
        EXPECT_STREQ(value, c.ioKey);
        GetPrivateProfileStringA("Options", "Q48IOSPEED", "<absent>", value, sizeof value,
                                 Shared()->iniPath);
        EXPECT_STREQ(value, c.q48Key);
        Stop();
    }
}

} // namespace
