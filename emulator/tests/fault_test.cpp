// Conditions and faults as each model reports them, and malformed input.
#include "host_script.h"

#include "ts_clock.h"

#include <gtest/gtest.h>

namespace emulator {
namespace {

using test::Bytes;
using test::Host;

class Faults : public ::testing::Test {
  protected:
    test::TempRoot root;
};

// A reply holding CODE=41100 gives 41100. A reply without a code gives an empty string, which then
// simply fails the comparison with the expected code.
std::string Code(const std::string& reply) {
    const size_t at = reply.find("CODE=");
    return at == std::string::npos ? std::string() : reply.substr(at + 5, 5);
}

// Raises each condition twice, since a model 67 reports it as PJL text and a model 70 as a single
// byte. The mask 0x38 keeps three lines of the parallel port's status register: paper end 0x20,
// select 0x10 and error 0x08, which reads 0 while there is an error. Paper out is thus 0x30,
// selected with paper end and error, while toner low is 0x18, selected without an error.
TEST_F(Faults, ConditionsAsEachModelReportsThem) {
    struct Case {
        FaultKind kind;
        const char* pjl;   // models 66 to 68
        uint8_t byte;      // models 69 and 70
        uint8_t register_; // status register & 0x38
    } cases[] = {
        {FaultKind::PaperOut, "41100", 180, 0x30},
        {FaultKind::PaperJam, "40022", 179, 0x10},
        {FaultKind::CoverOpen, "40021", 176, 0x10},
        {FaultKind::TonerLow, "40038", 186, 0x18},
        {FaultKind::Offline, "40079", 1, 0x00},
        {FaultKind::ManualFeed, "40102", 178, 0x10},
        {FaultKind::OperatorCall, "30017", 203, 0x10},
        {FaultKind::ServiceError, "50000", 196, 0x10},
        {FaultKind::UnitError, "50103", 198, 0x18},
    };
    for (const auto& c : cases) {
        const std::string name(FaultName(c.kind));
        Printer pjl(root.For(67));
        Host p{pjl};
        pjl.SetFault({c.kind, 0});
        EXPECT_EQ(Code(p.ReadPjl()), c.pjl) << name;
        EXPECT_EQ(p.Status() & 0x38, c.register_) << name;

        Printer binary(root.For(70));
        Host b{binary};
        binary.SetFault({c.kind, 0});
        // A packet is 0x1C, the command, the length of the whole packet and then its parameters,
        // so a bare query has length 3. One query gives one answer, so it is sent again after the
        // fault is cleared.
        b.Send({0x1C, 0x00, 0x03});
        EXPECT_EQ(b.StatusByte(), c.byte) << name;
        binary.ClearFault(c.kind);
        b.Send({0x1C, 0x00, 0x03});
        EXPECT_EQ(b.StatusByte(), 0) << name;
    }
}

// Pairs a condition with the command that lifts it on the given model. Unit error has three forms
// here: a PJL line, packet 0x10 with parameter 0x54, and packet 0x0E without parameters.
TEST_F(Faults, HostCommandsThatClearConditions) {
    struct Case {
        int model;
        bool raster;
        FaultKind kind;
        Bytes command;
    } cases[] = {
        {68, false, FaultKind::UnitError, test::Pjl({"@PJL CLRPUNITERR"})},
        {68, true, FaultKind::UnitError, {0x1C, 0x10, 0x04, 0x54}},
        {69, false, FaultKind::UnitError, {0x1C, 0x10, 0x04, 0x54}},
        {70, false, FaultKind::UnitError, {0x1C, 0x0E, 0x03}},
        {70, false, FaultKind::ManualFeed, {0x1C, 0x17, 0x03}},
        {69, false, FaultKind::OperatorCall, {0x1C, 0x2B, 0x03}},
    };
    // Checks the framing itself: 9 bytes of escape sequence, 6 for @PJL with CR LF, 16 for the
    // line and 2 for its own CR LF make 33.
    ASSERT_EQ(test::Pjl({"@PJL CLRPUNITERR"}).size(), 33u);
    for (const auto& c : cases) {
        Printer printer(root.For(c.model));
        Host host{printer};
        // A 68 starts in PJL, where raster packets are logged as non-PJL bytes, so it must change
        // language before packet 0x10 can take effect.
        if (c.raster) {
            host.Send(test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"}));
        }
        printer.SetFault({c.kind, 0});
        host.Send(c.command);
        EXPECT_FALSE(printer.HasFault(c.kind)) << c.model << " " << FaultName(c.kind);
    }
    // Unit error stays when the clear packet carries another parameter.
    Printer printer(root.For(69));
    Host host{printer};
    printer.SetFault({FaultKind::UnitError, 0});
    host.Send({0x1C, 0x10, 0x04, 0x55});
    EXPECT_TRUE(printer.HasFault(FaultKind::UnitError));
}

// For NoReply and AskAgain the number given with the fault is how many answers are affected: after
// two the printer answers normally again. For SlowAnswers it is a delay in milliseconds.
TEST_F(Faults, AnswersThatDoNotCome) {
    Printer binary(root.For(70));
    Host b{binary};
    binary.SetFault({FaultKind::NoReply, 2});
    for (uint16_t expected : {kNothing, kNothing, uint16_t{0}}) {
        b.Send({0x1C, 0x00, 0x03});
        EXPECT_EQ(b.StatusByte(), expected);
    }
    EXPECT_FALSE(binary.HasFault(FaultKind::NoReply));

    Printer pjl(root.For(68));
    Host p{pjl};
    pjl.SetFault({FaultKind::AskAgain, 2});
    uint16_t r = 0;
    p.ReadPjl(&r);
    EXPECT_EQ(r, kAskAgain);
    p.ReadPjl(&r, 0x68);
    EXPECT_EQ(r, kAskAgain);
    EXPECT_FALSE(p.ReadPjl(&r).empty());

    // Slow answers: a read that waits long enough gets it, a shorter wait does not.
    binary.SetFault({FaultKind::SlowAnswers, 700});
    // The delay runs from the query, not from the read. The first read gives up after 300 ms and
    // the second gets the answer 400 ms into its 1000 ms limit, so the virtual clock has moved by
    // exactly 700 ms.
    b.Send({0x1C, 0x00, 0x03});
    const uint32_t start = tsclock::TickCount();
    EXPECT_EQ(binary.ReadStatusByte(b.id, 300), kNothing);
    EXPECT_EQ(binary.ReadStatusByte(b.id, 1000), 0);
    EXPECT_EQ(tsclock::TickCount() - start, 700u);
}

TEST_F(Faults, PageCountHighPowerOffAndCable) {
    Printer printer(root.For(70));
    Host host{printer};
    printer.SetFault({FaultKind::PageCountHigh, 0});
    tsclock::SleepMs(21000);
    host.Send({0x1C, 0x1F, 0x03});
    EXPECT_EQ(host.StatusByte(), 1) << "stays 1";

    EXPECT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kReserved);
    printer.SetFault({FaultKind::PowerOff, 0});
    EXPECT_EQ(host.Send({0x1C, 0x00, 0x03}), -1);
    EXPECT_EQ(host.StatusByte(), kNothing);
    EXPECT_EQ(host.Status(), 0x77) << "the port's lines with the printer off";
    EXPECT_FALSE(printer.DirectControl(host.id, kTimingRequest, 0));
    // The port is given back first, so that the next Reserve is a new attempt and its refusal
    // comes from the missing power.
    printer.Release(host.id, kPortId);
    EXPECT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kRefusedNoPrinter);
    printer.ClearFault(FaultKind::PowerOff);
    EXPECT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kReserved);
    EXPECT_EQ(host.Send({0x1C, 0x00, 0x03}), 3);

    printer.Release(host.id, kPortId);
    printer.SetFault({FaultKind::CablePulled, 0});
    EXPECT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kRefusedNoPrinter);
    printer.ClearFaults();
    EXPECT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kReserved);
}

// Sends one small page (8 bytes by 4 lines): its setup, data start and data.
// With a mask, first waits until the status register's masked bits read ready.
void SendPage(Host& host, uint8_t readyMask = 0, uint8_t ready = 0) {
    for (uint8_t p : {0x07, 0x08}) {
        host.Send({0x1C, p, 0x05, static_cast<uint8_t>(p == 0x07 ? 8 : 4), 0});
    }
    host.Send({0x1C, 0x02, 0x03});
    // A mask of 0 skips the wait. Otherwise the status is polled up to 100 times at 100 ms, 10
    // seconds of virtual time, after which the data goes out even if the bits did not match.
    for (int i = 0; readyMask != 0 && i < 100 && (host.Status() & readyMask) != ready; ++i) {
        tsclock::SleepMs(100);
    }
    host.Send(test::LzrwLiterals(test::TestPage(8, 4)));
    host.Control(4); // 69 and 70 raise the acknowledge line again
}

int PageCount(Host& host) {
    host.Send({0x1C, 0x1F, 0x03});
    return host.StatusByte();
}

// Tells the count the host hears apart from the pages the printer holds. A condition empties the
// printer at once, but the count stays at 2 even after the condition is cleared, and it starts
// afresh at 1 when the next page is sent.
TEST_F(Faults, PagesLostInAConditionStayCountedUntilTheHostSendsAgain) {
    for (FaultKind kind : {FaultKind::PaperOut, FaultKind::PaperJam, FaultKind::CoverOpen,
                           FaultKind::ServiceError, FaultKind::PowerOff}) {
        const std::string name(FaultName(kind));
        Settings s = root.For(70);
        // The virtual clock stands still while the two pages are sent, so at 5 seconds a page both
        // are still inside when the fault is raised.
        s.timing.pageMs = 5000;
        Printer printer(s);
        Host host{printer};
        SendPage(host);
        SendPage(host);
        EXPECT_EQ(printer.PagesInPrinter(), 2) << name;
        printer.SetFault({kind, 0});
        EXPECT_EQ(printer.PagesInPrinter(), 0) << name;
        EXPECT_EQ(test::CountLog(printer, LogKind::Page, "lost"), 2u) << name;
        printer.ClearFault(kind);
        EXPECT_EQ(PageCount(host), 2) << name << ": the host learns how many to send again";
        tsclock::SleepMs(20000);
        EXPECT_EQ(PageCount(host), 2) << name << ": lost pages never come out";
        SendPage(host);
        EXPECT_EQ(PageCount(host), 1) << name;
        tsclock::SleepMs(5000);
        printer.Tick();
        EXPECT_EQ(printer.Pages().size(), 1u) << name;
    }
}

TEST_F(Faults, ConditionsThatKeepThePagesLoseNone) {
    for (FaultKind kind : {FaultKind::Offline, FaultKind::NoReply, FaultKind::TonerLow}) {
        Settings s = root.For(69);
        s.timing.pageMs = 1000;
        Printer printer(s);
        Host host{printer};
        SendPage(host);
        printer.SetFault({kind, 5});
        // Three page times pass under the condition and one more after it, enough both for a page
        // that goes on printing and for one held until the condition ends.
        tsclock::SleepMs(3000);
        printer.ClearFault(kind);
        tsclock::SleepMs(1000);
        printer.Tick();
        EXPECT_EQ(printer.Pages().size(), 1u) << FaultName(kind);
        EXPECT_EQ(printer.PagesLost(), 0) << FaultName(kind);
    }
}

// Fills the printer while the clock stands still, so no page comes out meanwhile. One more page is
// then tried twice. First its data is sent although the status does not ask for it, and it must be
// logged and dropped. Then SendPage waits for the ready bits, which gives a page time to come out:
// a model 70 goes from 2 pages to 1 and back to 2.
TEST_F(Faults, AFullPageMemoryTakesNoDataUntilAPageIsOut) {
    struct Case {
        int model;
        int memory;
        uint8_t readyMask; // the status bits that say "send the data" after data start
        uint8_t ready;
    } cases[] = {{68, 3, 0x10, 0x00}, {69, 2, 0x40, 0x40}, {70, 2, 0x40, 0x40}};
    for (const auto& c : cases) {
        Settings s = root.For(c.model);
        s.timing.pageMs = 1000;
        Printer printer(s);
        Host host{printer};
        if (c.model == 68) {
            host.Send(test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"}));
            tsclock::SleepMs(500);
        }
        for (int i = 0; i < c.memory; ++i) {
            SendPage(host);
        }
        ASSERT_EQ(printer.PagesInPrinter(), c.memory) << c.model;
        for (uint8_t p : {0x07, 0x08}) {
            host.Send({0x1C, p, 0x05, static_cast<uint8_t>(p == 0x07 ? 8 : 4), 0});
        }
        host.Send({0x1C, 0x02, 0x03});
        EXPECT_NE(host.Status() & c.readyMask, c.ready) << c.model << ": full";
        host.Send(test::LzrwLiterals(test::TestPage(8, 4)));
        host.Control(4);
        EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, "page memory full"), 1u) << c.model;
        EXPECT_EQ(printer.PagesInPrinter(), c.memory) << c.model;
        SendPage(host, c.readyMask, c.ready);
        EXPECT_EQ(printer.PagesInPrinter(), c.memory) << c.model << ": taken once one was out";
        EXPECT_EQ(printer.Pages().size(), 1u) << c.model;
    }
}

// The language change does not survive the power cut: the 68 reports in PJL again, and a raster
// packet sent to it is logged instead of being answered.
TEST_F(Faults, APowerCutBringsModel68BackInPjl) {
    Settings s = root.For(68);
    Printer printer(s);
    Host host{printer};
    host.Send(test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"}));
    tsclock::SleepMs(500);
    ASSERT_TRUE(printer.InRasterLanguage());
    printer.SetFault({FaultKind::PowerOff, 0});
    tsclock::SleepMs(12000);
    printer.ClearFault(FaultKind::PowerOff);
    EXPECT_FALSE(printer.InRasterLanguage());
    tsclock::SleepMs(500);
    EXPECT_TRUE(host.ReadPjl().starts_with("@PJL USTATUS DEVICE"));
    host.Send({0x1C, 0x1F, 0x03});
    EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, "non-PJL bytes"), 1u)
        << "raster packets are not taken in PJL";
}

// Bad input must not block the port: the write still returns the full length, the complaint goes
// to the log, and the printer answers afterwards. Counting exactly one entry also catches a
// complaint that is logged twice.
TEST_F(Faults, MalformedInputIsLoggedAndIgnored) {
    struct Case {
        const char* name;
        int model;
        Bytes input;
        const char* words;
    } cases[] = {
        {"bad packet length", 70, {0x1C, 0x00, 0x09, 0x1C, 0x00, 0x02}, "bad length 9"},
        {"bytes outside a packet", 69, {0x55, 0xAA}, "outside any packet"},
        {"garbage PJL", 68, test::Pjl({"@PJL FROBNICATE", "HELLO"}), "unknown PJL command"},
        {"not a PJL line", 68, test::Pjl({"HELLO"}), "not a PJL line"},
        {"binary to PJL", 68, {0x1C, 0x07, 0x05, 1, 2}, "non-PJL bytes"},
        {"PJL in raster", 70, test::Pjl({"@PJL INFO ID"}), ""},
        {"unknown command", 70, {0x1C, 0x42, 0x03}, "not taken"},
        {"short packet", 70, {0x1C, 0x07, 0x03}, "too short"},
        {"language not known", 67, test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"}), "language"},
    };
    for (const auto& c : cases) {
        Printer printer(root.For(c.model));
        Host host{printer};
        EXPECT_EQ(host.Send(c.input), static_cast<int32_t>(c.input.size())) << c.name;
        // CountLog finds empty words in any text, so a case without words skips the count.
        if (*c.words != '\0') {
            EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, c.words), 1u) << c.name;
        }
        // Still answering.
        if (c.model == 68 || c.model == 67) {
            EXPECT_TRUE(host.ReadPjl().starts_with("@PJL USTATUS DEVICE")) << c.name;
        } else {
            host.Send({0x1C, 0x00, 0x03});
            EXPECT_NE(host.StatusByte(), kNothing) << c.name;
            EXPECT_EQ(host.StatusByte(), kNothing) << c.name << ": one answer per query";
        }
    }
}

TEST_F(Faults, RequestsWithBadParametersAreRefused) {
    Printer printer(root.For(70));
    Host host{printer};
    host.req[kReqJobStart] = 0;
    EXPECT_FALSE(host.Ioctl(kJobStart));
    host.req[kReqDataKind] = 0;
    EXPECT_FALSE(host.Ioctl(kBeforeData));
    // BeforeData fills in data kind 2 and the count itself, so what differs from the accepted form
    // 1C 02 03 is the command in the packet.
    EXPECT_FALSE(host.BeforeData({0x1C, 0x07, 0x03}));
    // The request block keeps its contents between calls, and BeforeData left a count of 3 in it,
    // so the count has to be set back to 0.
    host.req[kReqCount] = 0;
    EXPECT_FALSE(host.Ioctl(kWriteControl));
    EXPECT_FALSE(host.Ioctl(0x16A4FC));
    std::array<uint8_t, 16> small{};
    EXPECT_FALSE(printer.DeviceControl(host.id, kReadStatus, small, host.rep, 0));
    EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, "refused"), 6u);
}

TEST(Script, ParsesStepsAndRejectsBadLines) {
    std::string error;
    auto steps = ParseScript("# a comment\nat-ms 500 fault no-reply 3\nat-page 2 clear\n"
                             "at-page 1 clear paper-out\n",
                             &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 3u);
    EXPECT_EQ((*steps)[0].fault->kind, FaultKind::NoReply);
    EXPECT_EQ((*steps)[0].fault->arg, 3u);
    EXPECT_TRUE((*steps)[1].clear && !(*steps)[1].fault);
    EXPECT_EQ((*steps)[2].when, ScriptStep::When::AtPage);
    steps = ParseScript("at-page 3 after 200 fault paper-out for 4000\nat-ms 9 after 5 clear\n",
                        &error);
    ASSERT_TRUE(steps) << error;
    EXPECT_EQ((*steps)[0].afterMs, 200u);
    EXPECT_EQ((*steps)[0].forMs, 4000u);
    EXPECT_EQ((*steps)[0].fault->kind, FaultKind::PaperOut);
    EXPECT_EQ((*steps)[1].afterMs, 5u);
    for (const char* bad :
         {"at-ms x fault paper-out", "soon fault paper-out", "at-ms 5 fault smoke",
          "at-ms 5 fault no-reply many", "at-ms 5 clear for 10", "at-ms 5 fault paper-out for 0",
          "at-ms 5 after fault paper-out"}) {
        EXPECT_FALSE(ParseScript(bad, &error)) << bad;
        EXPECT_TRUE(error.starts_with("line 1:")) << error;
    }
}

TEST_F(Faults, AConditionAfterAPageFindsThePagesOfItsTime) {
    Settings s = root.For(70);
    s.timing.pageMs = 1000;
    std::string error;
    // Raised 1.5 s after the first page came in: page 1 is out, page 2 lost.
    s.script = *ParseScript("at-page 2 after 1500 fault paper-jam for 3000\n", &error);
    Printer printer(s);
    Host host{printer};
    SendPage(host);
    SendPage(host);
    // One jump passes over everything: page 1 is due at 1000 ms, the jam at 1500, page 2 at 2000
    // and the end of the jam at 4500. The printer has to work through these in order of time, or
    // it would lose page 1 as well or let page 2 out.
    tsclock::SleepMs(10000);
    printer.Tick();
    EXPECT_EQ(printer.Pages().size(), 1u);
    EXPECT_EQ(printer.PagesLost(), 1);
    EXPECT_FALSE(printer.HasFault(FaultKind::PaperJam)) << "cleared itself";
}

// A step is in force as soon as its time is reached: after exactly 1000 ms the answer is 176 for
// the open cover, and after exactly 3000 ms it is 0 again.
TEST_F(Faults, TimedScriptStepsRun) {
    Settings s = root.For(69);
    std::string error;
    s.script = *ParseScript("at-ms 1000 fault cover-open\nat-ms 3000 clear\n", &error);
    Printer printer(s);
    Host host{printer};
    host.Send({0x1C, 0x00, 0x03});
    EXPECT_EQ(host.StatusByte(), 0);
    tsclock::SleepMs(1000);
    host.Send({0x1C, 0x00, 0x03});
    EXPECT_EQ(host.StatusByte(), 176);
    tsclock::SleepMs(2000);
    host.Send({0x1C, 0x00, 0x03});
    EXPECT_EQ(host.StatusByte(), 0);
}

} // namespace
} // namespace emulator
