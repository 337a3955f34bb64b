// Conversations played byte for byte from the host's side.
#include "host_script.h"

#include "ts_clock.h"

#include <gtest/gtest.h>

namespace emulator {
namespace {

using test::Bytes;
using test::Host;

// gtest builds a new fixture object for each test, so each has its own root, and root.For(model)
// supplies the settings its printers start from.
class Conversation : public ::testing::Test {
  protected:
    test::TempRoot root;
};

// Walks the whole identification of a model 68: reserve, hear the status, ask for the ID, release.
// The firmware set here must come back inside the ID reply.
TEST_F(Conversation, IdentifiesModel68ByPjl) {
    Settings s = root.For(68);
    s.firmware = "1.07";
    Printer printer(s);
    Host host{printer};
    ASSERT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kReserved);
    EXPECT_EQ(printer.WhoReserved(), kPortId);

    // The first read hears the printer's device status: it speaks PJL.
    uint16_t r = 0;
    EXPECT_EQ(host.ReadPjl(&r), "@PJL USTATUS DEVICE\r\nCODE=10001\r\nDISPLAY=\"READY\"\r\n"
                                "ONLINE=TRUE\r\n\f");
    Bytes infoId = test::Pjl({"@PJL DEFAULT MANUALFEED=OFF", "@PJL INFO ID"});
    // Pins the length the helper builds, so that the 58 returned by Send means the entire buffer
    // was accepted.
    ASSERT_EQ(infoId.size(), 58u);
    EXPECT_EQ(host.Send(infoId), 58);
    tsclock::SleepMs(200);
    const std::string reply = host.ReadPjl(&r);
    // r carries the byte count of the read, which must match the text returned.
    EXPECT_EQ(r, reply.size());
    ASSERT_TRUE(reply.starts_with("@PJL INFO ID\r\n\"")) << reply;
    // The prefix checked above is 15 characters long, so the search starts just after the opening
    // quote. The four characters behind the V are the version.
    const size_t v = reply.find('V', 15);
    ASSERT_NE(v, std::string::npos);
    EXPECT_EQ(reply.substr(v + 1, 4), "1.07");
    EXPECT_EQ(reply.back(), '\f');

    // Exact counts show that each PJL line was acted on once, not repeated by the later read.
    EXPECT_EQ(test::CountLog(printer, LogKind::PjlLine, "@PJL INFO ID"), 1u);
    EXPECT_EQ(test::CountLog(printer, LogKind::State, "manual feed OFF"), 1u);
    EXPECT_EQ(printer.Release(host.id, kPortId), 0);
    EXPECT_EQ(printer.WhoReserved(), kNoOwner);
}

// These models don't answer in PJL; each query is a three-byte packet whose answer is fetched one
// status byte at a time.
TEST_F(Conversation, IdentifiesModels69And70ByStatusBytes) {
    struct Case {
        int model;
        uint8_t modelByte;
        int memoryByte; // -1: no answer
    } cases[] = {{69, 7, 6}, {70, 0, -1}};
    for (const auto& c : cases) {
        Settings s = root.For(c.model);
        s.firmware = "2.31";
        s.memoryMB = 128;
        Printer printer(s);
        Host host{printer};
        uint16_t r = 0;
        EXPECT_TRUE(host.ReadPjl(&r).empty());
        EXPECT_EQ(r, kNothing) << "silent on PJL";
        EXPECT_EQ(host.Send({0x1C, 0x0F, 0x03}), 3);
        EXPECT_EQ(host.StatusByte(), c.modelByte);

        host.Control(4);
        EXPECT_EQ(host.Send({0x1C, 0x1B, 0x03}), 3);
        std::string version;
        // The version arrives as characters ended by a zero byte, so "2.31" takes five reads. The
        // limit of nine stops the loop if the zero never comes.
        for (int i = 0; i < 9; ++i) {
            const uint16_t b = host.StatusByte();
            ASSERT_NE(b, kNothing);
            if (b == 0) {
                break;
            }
            version += static_cast<char>(b);
        }
        EXPECT_EQ(version, "2.31") << c.model;

        host.Send({0x1C, 0x1D, 0x03});
        const uint16_t memory = host.StatusByte();
        // A memoryByte of -1 turns into kNothing: with the same 128 MB set, model 69 must answer 6
        // and model 70 must stay silent.
        EXPECT_EQ(memory, c.memoryByte < 0 ? kNothing : c.memoryByte) << c.model;
        EXPECT_EQ(host.StatusByte(), kNothing) << "nothing left over";
    }
}

// Asks every listed model for its status by the route that model uses, then reduces the answer to
// text so that one comparison serves them all.
TEST_F(Conversation, StatusPollOnEachModel) {
    struct Case {
        int model;
        bool raster; // 68 switched into its raster language first
        std::string expected;
    } cases[] = {
        {66, false, "@PJL USTATUS DEVICE\r\nCODE=10001"},
        {67, false, "@PJL USTATUS DEVICE\r\nCODE=10001"},
        {68, false, "@PJL USTATUS DEVICE\r\nCODE=10001"},
        {68, true, "@PJL TSTATUS DEVICE\r\nCODE=10001"},
        {69, false, "byte 0"},
        {70, false, "byte 0"},
        {65, false, "legacy 0"},
    };
    for (const auto& c : cases) {
        Printer printer(root.For(c.model));
        Host host{printer};
        printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1");
        std::string got;
        if (c.model == 65) {
            host.CommandBlock({0x1C, 0x80, 0x04, 0xFE});
            // The request block is reused between calls, so whatever the command block left there
            // is cleared before the status query is laid in.
            std::fill(host.req.begin(), host.req.end(), 0);
            Bytes status = {0x1C, 0x8E, 0x04, 0x04};
            std::copy(status.begin(), status.end(), host.req.begin() + kReqBytes);
            host.req[kReqCount] = 4;
            // The order matters: the request is sent first, and the read-back then puts the answer
            // into the reply block.
            ASSERT_TRUE(host.Ioctl(kLegacyRequest));
            ASSERT_TRUE(host.Ioctl(kLegacyReadBack));
            got = "legacy " + std::to_string(host.rep[kReplyLegacy]);
        } else if (c.model == 69 || c.model == 70) {
            host.Control(4);
            host.Send({0x1C, 0x00, 0x03});
            got = "byte " + std::to_string(host.StatusByte());
        } else {
            if (c.raster) {
                host.Send(test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"}));
                // After the switch the status must be asked for with a packet, and it comes back
                // as TSTATUS instead of USTATUS.
                host.Send({0x1C, 0x00, 0x03});
            }
            got = host.ReadPjl();
        }
        // A prefix is enough for the PJL answers, whose later lines aren't compared. For the
        // numeric ones it is still exact, as a decimal number begins with 0 only when it is 0.
        EXPECT_TRUE(got.starts_with(c.expected)) << c.model << ": " << got;
    }
}

TEST_F(Conversation, LanguageSwitchOf68AndBack) {
    Settings s = root.For(68);
    // Set explicitly so that the 400 ms sleeps below cover exactly one switch.
    s.timing.languageSwitchMs = 400;
    Printer printer(s);
    Host host{printer};
    // The mask drops the low three bits. 0xD8 then means bits 7, 6, 4 and 3 are set and bit 5 is
    // clear.
    EXPECT_EQ(host.Status() & 0xF8, 0xD8) << "idle and ready before the switch";

    Bytes enter = test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"});
    ASSERT_EQ(enter.size(), 48u);
    EXPECT_EQ(host.Send(enter), 48);
    // The language changes as soon as the command is sent, while the status lines stay busy for
    // the switch time. With mask 0xA0, 0x20 means bit 7 is low and bit 5 is high.
    EXPECT_TRUE(printer.InRasterLanguage());
    EXPECT_EQ(host.Status() & 0xA0, 0x20) << "busy while switching";
    tsclock::SleepMs(400);
    EXPECT_EQ(host.Status() & 0xF8, 0xD8);

    // In the raster language a read without a query hears nothing.
    uint16_t r = 0;
    host.ReadPjl(&r);
    EXPECT_EQ(r, kNothing);
    host.Send({0x1C, 0x1F, 0x03});
    EXPECT_EQ(host.ReadPjl(), "@PJL TSINFO\r\n0\r\n\f");

    // Packet 0x24 returns it to PJL; the device status is heard again.
    EXPECT_EQ(host.Send({0x1C, 0x24, 0x03}), 3);
    EXPECT_FALSE(printer.InRasterLanguage());
    EXPECT_EQ(host.Status() & 0xA0, 0x20);
    tsclock::SleepMs(400);
    EXPECT_TRUE(host.ReadPjl().starts_with("@PJL USTATUS DEVICE"));
    // Counted before the switch is sent again below, which would be a second entry into the raster
    // language.
    EXPECT_EQ(test::CountLog(printer, LogKind::State, "raster language"), 1u);
    EXPECT_EQ(test::CountLog(printer, LogKind::State, "PJL (packet 0x24)"), 1u);

    // An initialise also brings it back to PJL.
    host.Send(enter);
    // The initialise takes two writes: 8 drops bit 2, the port's initialise line, and 12 raises it
    // again.
    host.Control(8);
    host.Control(12);
    EXPECT_FALSE(printer.InRasterLanguage());
}

// The last byte of the handshake packet is the number of minutes: 0x0F gives 15 and 0x00 gives 0.
TEST_F(Conversation, PowerSaveByHandshake) {
    for (int model : {68, 70}) {
        Printer printer(root.For(model));
        Host host{printer};
        // Model 68 is put into its raster language before the packet, whereas model 70 takes it
        // directly.
        if (model == 68) {
            host.Send(test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"}));
            host.Control(12);
        } else {
            host.Control(4);
        }
        ASSERT_TRUE(host.Handshake({0x1C, 0x13, 0x04, 0x0F})) << model;
        EXPECT_EQ(printer.PowerSaveMinutes(), 15) << model;
        EXPECT_EQ(test::CountLog(printer, LogKind::Packet, "power save 15 min (handshake)"), 1u);
        ASSERT_TRUE(host.Handshake({0x1C, 0x13, 0x04, 0x00}));
        EXPECT_EQ(printer.PowerSaveMinutes(), 0);
    }
}

// Two clients with ids 1 and 2 share one printer. Reserving again as the holder succeeds, so the
// call can be repeated without harm.
TEST_F(Conversation, ReservationBelongsToOneClient) {
    Printer printer(root.For(70));
    Host a{printer, 1};
    Host b{printer, 2};
    EXPECT_EQ(printer.Reserve(a.id, kPortId, "SORVANE|TCMD|1"), kReserved);
    EXPECT_EQ(printer.Reserve(a.id, kPortId, "SORVANE|TCMD|1"), kReserved) << "held already";
    EXPECT_EQ(printer.Reserve(b.id, kPortId, "SORVANE|TCMD|1"), kRefusedBusy);
    EXPECT_EQ(b.Send({0x1C, 0x00, 0x03}), -1) << "the other client is refused";
    // A release by a client that doesn't hold the channel fails; it is the holder's disconnect
    // that frees it, without any Release.
    EXPECT_EQ(printer.Release(b.id, kPortId), -1);
    printer.Disconnect(a.id);
    EXPECT_EQ(printer.WhoReserved(), kNoOwner);
    EXPECT_EQ(printer.Reserve(b.id, kPortId, "SORVANE|TCMD|1"), kReserved);
}

TEST_F(Conversation, TimingRequestsTakeTheirTime) {
    Printer printer(root.For(69));
    const uint32_t start = tsclock::TickCount();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(printer.DirectControl(1, kTimingRequest, 0));
    }
    // 100 requests take 160 ms, or 1.6 ms each, so fractions must add up: rounding each one would
    // give 200 and cutting it off 100.
    EXPECT_EQ(tsclock::TickCount() - start, 160u);
    const uint32_t refine = tsclock::TickCount();
    for (int i = 0; i < 100; ++i) {
        printer.DirectControl(1, kTimingRequest, 3);
    }
    // With argument 3 a request takes 3.5 ms, again with nothing lost over the 100 calls.
    EXPECT_EQ(tsclock::TickCount() - refine, 350u);
    EXPECT_TRUE(printer.DirectControl(1, kSpeedRequest, 6));
    EXPECT_FALSE(printer.DirectControl(1, 0x162400, 0));
}

} // namespace
} // namespace emulator
