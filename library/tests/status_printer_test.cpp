// Status, identification, power save, the status waits of a job and the
// language switch against the printer emulator, in process, on the virtual clock.
#include "coord_fixture.h"
#include "emulator.h"
#include "nqgdi_ini.h"
#include "port.h"
#include "printer_status.h"
#include "port_held_elsewhere.h"
#include "ts_clock.h"

#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using emulator::FaultKind;
using emulator::LogKind;

// Each test calls Start to build an emulated printer and attach the library to it, acts through
// the exported calls, then reads back the printer's log, the shared context, the ini file and the
// notices that reached its windows. Tests that loop over cases call TearDown and SetUp themselves
// after each row, so every row begins with a new printer and clock; the test framework's own
// TearDown then matches the last SetUp.
class StatusPrinter : public CoordRoot {
  protected:
    void SetUp() override {
        CoordRoot::SetUp();
        tsclock::UseVirtual();
    }

    void TearDown() override {
        // A lock that a test still holds on behalf of the other process goes first, so that it
        // cannot stand in the way of the release below.
        if (lockFd_ >= 0) {
            close(lockFd_);
        }
        // OpenJob leaves the port reserved by this process; it is given up here while the printer
        // behind it still exists.
        tslib::ReleasePort();
        CoordRoot::TearDown();
        // The port layer was given a bare pointer to this printer, so the object has to outlive
        // both the port release and the base teardown.
        printer_.reset();
        tsclock::UseReal();
    }

    // A printer of the model behind the port; the library attached with the
    // speed keys in place so that identification does not measure.
    void Start(int model, std::vector<emulator::Fault> faults = {}, const std::string& script = "",
               const std::string& ini = "") {
        emulator::Settings settings;
        settings.model = model;
        settings.firmware = model == 68 ? "1.07" : "F2.31";
        settings.memoryMB = 128; // model 69 answers 6 to the memory query
        settings.pageDir = root_ / "pages";
        settings.faults = std::move(faults);
        std::string error;
        auto steps = emulator::ParseScript(script, &error);
        // The assertion leaves Start only, not the calling test. A script that does not parse is
        // reported with the parser's own text before any printer is built.
        ASSERT_TRUE(steps.has_value()) << error;
        settings.script = *steps;
        printer_ = std::make_unique<emulator::Printer>(settings);
        tsportlib::UseInProcessPrinter(printer_.get());
        // The extra ini text follows the speed keys directly, so plain keys in it belong to
        // [Options] until it opens a section of its own.
        // "PrinterCap=0\n[Printer]\nPrinterModel=70\n" thus sets one key in [Options] and one in
        // [Printer].
        WriteIni("[Options]\nIOSPEED=3\nQ48IOSPEED=1\n" + ini);
        AttachInProcess();
        // OpenJob adjusts the packet templates for its job; starting from reset ones keeps the
        // adjustments of an earlier row or test out of this one.
        tslib::ResetTemplates();
    }

    // Tests that tear down and start again fetch the context anew instead of keeping a reference
    // across the two.
    tslib::SharedContext& Ctx() { return *tslib::Shared(); }

    // The start position is a LogCount taken just before the action under test, which leaves out
    // the traffic of the attach and of earlier steps.
    std::vector<std::string> TextsOf(LogKind kind, size_t from = 0) const {
        std::vector<std::string> texts;
        for (const auto& e : printer_->LogSince(from)) {
            if (e.kind == kind) {
                texts.push_back(e.text);
            }
        }
        return texts;
    }

    // Packets come back in the order the printer logged them, repeats included, so tests may use
    // the first or last one to prove what was sent before or after the rest.
    std::vector<Bytes> PacketsSince(size_t from) const {
        std::vector<Bytes> packets;
        for (const auto& e : printer_->LogSince(from)) {
            if (e.kind == LogKind::Packet) {
                packets.push_back(e.bytes);
            }
        }
        return packets;
    }

    // Looks for a part of the text in entries of every kind, unlike TextsOf, which wants one kind
    // and returns whole texts.
    bool Logged(const std::string& needle, size_t from = 0) const {
        for (const auto& e : printer_->LogSince(from)) {
            if (e.text.find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string IniValue(const char* section, const char* key) const {
        char value[64];
        // The default text tells a missing key from one that is there but empty. The path comes
        // from the shared context, so the test reads the very file the library uses.
        GetPrivateProfileStringA(section, key, "<absent>", value, sizeof value,
                                 tslib::Shared()->iniPath);
        return value;
    }

    // Another process holds the printer port, naming owner 0x22.
    void HoldPortElsewhere() {
        // The leading colons pick the free function; without them the method would call itself.
        // The port counts as held for as long as this descriptor stays open, and closing it is how
        // a test frees the port.
        lockFd_ = ::HoldPortElsewhere();
        ASSERT_GE(lockFd_, 0);
    }

    // A job of this process that holds the port, as a job start leaves it.
    void OpenJob(uint32_t kind, uint32_t model) {
        auto& ctx = Ctx();
        // The port is really reserved before the flags say so, because the steps under test talk
        // to the printer and not just to the context.
        ASSERT_EQ(tslib::ReservePort(), 0);
        ctx.portBusy = 1;
        ctx.jobLock = 1;
        ctx.jobState = 1;
        ctx.activeJobKind = kind;
        // With the model already filled in, the job steps start from a known printer instead of
        // one that still has to be identified.
        ctx.detectedModel = model;
        ctx.configuredModel = static_cast<uint16_t>(model);
        // Together these two give the job exactly one warning: the first is reported and spends
        // the armed flag, and later ones read as ready.
        ctx.warningArmed = 1;
        ctx.warningOncePerJob = 1;
        // It takes no model argument, so it is called once the context names the model.
        tslib::FixPacketTemplates();
    }

    // Returns the statuses in order of arrival for one window only. Notices have to be collected
    // with Drain first, otherwise those still queued are missed.
    std::vector<uint16_t> StatusNoticesTo(HWND window) const {
        std::vector<uint16_t> statuses;
        for (const auto& r : Got()) {
            if (r.window == window && r.notice.code == LIBMSG_JOBSTATUS) {
                statuses.push_back(r.notice.record.status);
            }
        }
        return statuses;
    }

    // Same rule as for the status notices: one window, in order of arrival, after a Drain.
    std::vector<uint32_t> StateNoticesTo(HWND window) const {
        std::vector<uint32_t> values;
        for (const auto& r : Got()) {
            if (r.window == window && r.notice.code == LIBMSG_PRINTERSTATE) {
                values.push_back(r.notice.value);
            }
        }
        return values;
    }

    std::unique_ptr<emulator::Printer> printer_;
    // Minus one means that no lock is held, and TearDown then closes nothing.
    int lockFd_ = -1;
};

// Each row polls a model that the library has not seen yet, so one status query has to run the
// whole identification. The row then checks what that left in the context, in the ini file and in
// the single capability notice, and that port and job flags are free again.
TEST_F(StatusPrinter, StatusPollIdentifiesEachModel) {
    struct Case {
        int model;
        uint16_t status;
        const char* firmware;
        uint32_t printerCap;
        uint32_t memoryClass;
        uint32_t byPjl;
        const char* capText;
    };
    const Case cases[] = {
        {68, 0, "1.07", 3, 0, 1, "3"},
        {69, 0, "F2.31", 5, 128, 0, "5"},
        {70, 0, "F2.31", 2, 0, 0, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // The extra Ubt key is there to prove that identification rewrites its own keys and leaves
        // the others in the section alone.
        Start(c.model, {}, "", "Ubt=1\n");
        HWND listener = Receiver(3);
        SetHandle(listener, PROGRAM_SLOT_CAPABILITY);
        EXPECT_EQ(QueryPrinterStatus(), c.status);
        Drain();
        auto& ctx = Ctx();
        EXPECT_EQ(ctx.detectedModel, static_cast<uint32_t>(c.model));
        EXPECT_TRUE(tslib::PrinterIdentified());
        EXPECT_STREQ(ctx.firmwareVersion, c.firmware);
        EXPECT_EQ(ctx.printerCap, c.printerCap);
        EXPECT_EQ(ctx.paperSourceCap, 2u);
        EXPECT_EQ(ctx.identifyMark, 348);
        // The emulator has 128 MB in every row, but the value reaches the context for model 69
        // only; the other two leave it at 0.
        EXPECT_EQ(ctx.printerMemoryClass, c.memoryClass);
        EXPECT_EQ(ctx.identifiedByPjl, c.byPjl);
        EXPECT_EQ(ctx.portRequest[1], c.model);
        EXPECT_EQ(IniValue("Options", "PrinterCap"), c.capText);
        EXPECT_EQ(IniValue("Options", "Ubt"), "1") << "the installation's option stays";
        // SimmRam takes the same value as identifiedByPjl: 1 for model 68 and 0 for models 69 and
        // 70.
        EXPECT_EQ(IniValue("Options", "SimmRam"), std::to_string(c.byPjl));
        ASSERT_EQ(Got().size(), 1u);
        EXPECT_EQ(Got()[0].notice.code, LIBMSG_CAPABILITY);
        // The notice packs printer capability, paper source 2, the PJL flag in bit 30 and a set
        // top bit into one number. Model 68 gives 0xC0030002, model 69 gives 0x80050002 and model
        // 70 gives 0x80020002.
        EXPECT_EQ(Got()[0].notice.value, (c.printerCap << 16) | 2u | (c.byPjl << 30) | 0x80000000u);
        // The conversation gave everything back.
        EXPECT_EQ(tslib::WhoHoldsChannel(), MFPL_NO_OWNER);
        EXPECT_EQ(ctx.portBusy, 0u);
        EXPECT_EQ(ctx.jobLock, 0u);
        EXPECT_EQ(ctx.waitingForPrinter, 0u);
        EXPECT_EQ(GetPrinterModel(), static_cast<DWORD>(c.model));
        TearDown();
        SetUp();
    }
}

// The same condition has different numbers on different models: paper out is 50 on model 68 but 2
// on model 70. The status therefore has to be checked per pair of model and fault.
TEST_F(StatusPrinter, ConditionsReachTheStatusNumber) {
    struct Case {
        int model;
        FaultKind fault;
        uint16_t status;
    };
    const Case cases[] = {
        {68, FaultKind::PaperOut, 50},      {68, FaultKind::CoverOpen, 176},
        {68, FaultKind::ServiceError, 196}, {70, FaultKind::PaperOut, 2},
        {70, FaultKind::ManualFeed, 4},     {69, FaultKind::UnitError, 198},
        {68, FaultKind::NoReply, 209},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << emulator::FaultName(c.fault));
        // A count of 1000 outlasts the one query made here, even if that query asks the printer
        // repeatedly.
        Start(c.model, {{c.fault, 1000}});
        EXPECT_EQ(QueryPrinterStatus(), c.status);
        TearDown();
        SetUp();
    }
}

// While another process holds the port, polls must answer without sending a packet or changing the
// flags that belong to that process. After the port is freed, the same context shows that the
// postponed acknowledgement is still sent.
TEST_F(StatusPrinter, AnotherHolderOfThePortIsNotAskedNorDisturbed) {
    Start(70, {{FaultKind::OperatorCall, 0}});
    auto& ctx = Ctx();
    ctx.statusNumber = 201;
    ctx.resumeAcknowledge = 1;
    ctx.jobLock = 1; // a job start of another process holds it
    HoldPortElsewhere();
    size_t before = printer_->LogCount();
    EXPECT_EQ(QueryPrinterStatus(), 0) << "another owner is not an error";
    EXPECT_EQ(PMQueryPrinterStatus(0), 0);
    EXPECT_EQ(ctx.resumeAcknowledge, 1u) << "nothing acknowledged without the port";
    DWORD word = 0;
    // A recognisable value in the context shows that a refused read still fills the caller's word
    // with the last known one, although it returns FALSE.
    ctx.paperInfoWord = 0x1234;
    EXPECT_FALSE(GetPaperInfo(&word, FALSE));
    EXPECT_EQ(word, 0x1234u);
    EXPECT_TRUE(PacketsSince(before).empty());
    EXPECT_EQ(ctx.jobLock, 1u);
    EXPECT_EQ(ctx.portBusy, 0u);
    // Request 16 depends on the port being free, while request 17 answers TRUE even though another
    // process holds it.
    EXPECT_EQ(CheckDeviceUsage(16, 0), FALSE);
    EXPECT_EQ(CheckDeviceUsage(17, 0), TRUE);

    // Freed: the port monitor's poll acknowledges the operator's resume first.
    close(lockFd_);
    // Marks the descriptor as gone, so that TearDown does not close the same number a second time.
    lockFd_ = -1;
    // jobLock is still 1 at this point, so the answer has changed because of the port lock alone.
    EXPECT_EQ(CheckDeviceUsage(16, 0), TRUE);
    before = printer_->LogCount();
    ctx.statusNumber = 201;
    PMQueryPrinterStatus(0);
    auto packets = PacketsSince(before);
    ASSERT_FALSE(packets.empty());
    // The first packet matters, not just its presence: the acknowledgement has to go out before
    // the poll asks for the status.
    EXPECT_EQ(packets[0], (Bytes{0x1C, 0x2B, 0x03}));
    EXPECT_EQ(ctx.resumeAcknowledge, 0u);
    EXPECT_EQ(ctx.jobLock, 1u) << "another process's lock stays its own";
    EXPECT_EQ(tslib::WhoHoldsChannel(), MFPL_NO_OWNER);
    EXPECT_TRUE(GetPaperInfo(&word, FALSE));
    EXPECT_EQ(tslib::WhoHoldsChannel(), MFPL_NO_OWNER) << "a read does not keep the port";
}

TEST_F(StatusPrinter, APollDuringAJobGivesThePortBack) {
    Start(70);
    auto& ctx = Ctx();
    // A ready printer would answer 0, so getting 215 back proves that the stored number was
    // returned and not a fresh one. The two queries reach it differently: first with the port
    // unmarked, then with portBusy set.
    ctx.statusNumber = 215;
    ctx.activeJobKind = 1; // a job of another process that has not marked the port yet
    EXPECT_EQ(QueryPrinterStatus(), 215);
    EXPECT_EQ(tslib::WhoHoldsChannel(), MFPL_NO_OWNER);
    EXPECT_EQ(ctx.portBusy, 0u);
    EXPECT_EQ(ctx.jobLock, 0u);
    ctx.portBusy = 1;
    EXPECT_EQ(QueryPrinterStatus(), 215) << "the port in use: the last status";
}

// The clear call only notes the wish and sends nothing. The next query reads the status first and
// sends the clear packet last, so it still reports 198, and only the query after it sees 0.
TEST_F(StatusPrinter, ClearUnitErrorIsSentAtTheNextQueryOnly) {
    Start(70, {{FaultKind::UnitError, 0}});
    size_t before = printer_->LogCount();
    EXPECT_EQ(ClearProcessUnitError(), 1u);
    EXPECT_TRUE(PacketsSince(before).empty());
    EXPECT_EQ(QueryPrinterStatus(), 198);
    auto packets = PacketsSince(before);
    EXPECT_EQ(packets.back(), (Bytes{0x1C, 0x0E, 0x03}));
    EXPECT_FALSE(printer_->HasFault(FaultKind::UnitError));
    EXPECT_EQ(QueryPrinterStatus(), 0);
}

// Outside a job the toner warning comes back at every poll. OpenJob arms the once-per-job rule,
// after which the first step reports 185 and the following ones 0, though the toner is still low.
TEST_F(StatusPrinter, WarningOnceInAJobEveryTimeOutsideOne) {
    Start(68, {{FaultKind::TonerLow, 0}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QueryPrinterStatus(), 185) << i;
    }
    OpenJob(2, 68);
    HWND display = Receiver(3);
    SetHandle(display, 3);
    EXPECT_EQ(tslib::StatusStepGeneric(), 185);
    EXPECT_EQ(tslib::StatusStepGeneric(), 0);
    EXPECT_EQ(tslib::StatusStepGeneric(), 0);
    Drain();
    EXPECT_EQ(Ctx().jobState, 1u) << "a warning does not pause";
}

// The step has to stay inside its pause from the paper fault at the start until 9000 ms. The
// silence between 2000 and 6000 ms changes the reported status to 209 but must neither end the
// pause nor start a second one.
TEST_F(StatusPrinter, PaperOutPausesTheJobUntilItClears) {
    // The printer stops answering for a while during the pause: that is no
    // word that the job may go on.
    Start(68, {},
          "at-ms 2000 fault no-reply 1000\nat-ms 6000 clear no-reply\n"
          "at-ms 9000 clear paper-out\n");
    OpenJob(2, 68);
    ASSERT_EQ(tslib::SwitchProtocolMode(tslib::MODE_RASTER), 1);
    // Set after the language switch, so that the switch meets a ready printer and the fault is
    // first seen by the status step.
    printer_->SetFault({FaultKind::PaperOut, 0});
    HWND display = Receiver(3);
    SetHandle(display, 3);
    EXPECT_EQ(tslib::StatusStepGeneric(), 0);
    EXPECT_GE(GetTickCount(), 9000u);
    Drain();
    EXPECT_EQ(Ctx().jobState, 1u);
    auto statuses = StatusNoticesTo(display);
    // Only the first, the last and the 209 in between are fixed. How many notices arrive depends
    // on how the wait polls, so the count has just a lower limit.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses.front(), 50);
    EXPECT_EQ(statuses.back(), 0);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 209), statuses.end());
    // Exactly one pair is expected, although the status changed several times during the pause.
    EXPECT_EQ(StateNoticesTo(display),
              (std::vector<uint32_t>{LIBMSG_STATE_PAUSED, LIBMSG_STATE_RESUMED}));
}

// No window is registered for the status here, so nobody can press resume. The wait must end by
// itself once the script clears the fault at 3000 ms.
TEST_F(StatusPrinter, APauseWithoutStatusDisplayEndsWhenThePrinterClears) {
    Start(68, {{FaultKind::PaperOut, 0}}, "at-ms 3000 clear paper-out\n");
    OpenJob(2, 68);
    EXPECT_EQ(tslib::StatusStepGeneric(), 0);
    EXPECT_EQ(Ctx().jobState, 1u);
    EXPECT_GE(GetTickCount(), 3000u);
}

TEST_F(StatusPrinter, StatusFourSendsTheContinuePacketAfterThePause) {
    Start(69, {{FaultKind::ManualFeed, 0}});
    OpenJob(2, 69);
    HWND display = Receiver(3);
    SetHandle(display, 3);
    // The operator resumes from the status display after 3 s.
    SetTimer(display, 1, 3000, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        // Stopped first, so that the resume happens once and not every 3 s.
        KillTimer(hwnd, id);
        ResumePrinter(3);
    });
    size_t before = printer_->LogCount();
    EXPECT_EQ(tslib::StatusStepGeneric(), 0) << "the continue packet cleared it";
    EXPECT_GE(GetTickCount(), 3000u);
    auto packets = PacketsSince(before);
    // Searched for anywhere in the traffic, as the status polls before and after the resume are
    // logged too.
    EXPECT_NE(std::find(packets.begin(), packets.end(), Bytes{0x1C, 0x17, 0x03}), packets.end());
    EXPECT_EQ(Ctx().statusFourHandled, 1u);
    Drain();
    EXPECT_EQ(StatusNoticesTo(display).front(), 4);
}

// A result of 0 means that the pages are out, and 3 that this could not be established. A failed
// count read gives 3 with no minimum time, while a count that stays up gives 3 only after 20 s;
// the common limit of 30 s proves that no row waits for ever.
TEST_F(StatusPrinter, PageEndWaitOutcomes) {
    struct Case {
        const char* name;
        std::vector<emulator::Fault> faults;
        int result;
        uint32_t atLeastMs;
    };
    const Case cases[] = {
        {"empty printer", {}, 0, 1000},
        {"a failed count read is no count", {{FaultKind::NoReply, 1}}, 3, 0},
        {"pages that never leave", {{FaultKind::PageCountHigh, 1}}, 3, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(70, c.faults);
        OpenJob(2, 70);
        // Taken after the job is open, so that only the wait itself is measured.
        DWORD start = GetTickCount();
        EXPECT_EQ(tslib::WaitPageEnd(0), c.result);
        EXPECT_GE(GetTickCount() - start, c.atLeastMs);
        EXPECT_LT(GetTickCount() - start, 30000u);
        TearDown();
        SetUp();
    }
}

// The results are 0 for ready, 1 for a printer that reports an error and 3 for one that does not
// answer. With a paper jam and silence together the silence decides, since the jam cannot be read.
// A unit error counts as a warning and does not hold the job up.
TEST_F(StatusPrinter, ReadyWaitOutcomes) {
    struct Case {
        int model;
        std::vector<emulator::Fault> faults;
        uint8_t mask;
        int result;
    };
    const Case cases[] = {
        {70, {}, 0, 0},    // a mask of 0 asks for no error only
        {70, {}, 0x40, 0}, // acknowledge up
        {68, {}, 0x10, 0}, // selected
        {70, {{FaultKind::PaperOut, 0}}, 0x40, 1},
        {70, {{FaultKind::PaperJam, 0}, {FaultKind::NoReply, 1000}}, 0x40, 3},
        {70, {{FaultKind::UnitError, 0}}, 0x40, 0}, // a warning
    };
    for (const auto& c : cases) {
        // The mask is converted because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << c.model << " mask " << int(c.mask));
        Start(c.model, c.faults);
        OpenJob(2, static_cast<uint32_t>(c.model));
        EXPECT_EQ(tslib::WaitPrinterReady(c.mask), c.result);
        TearDown();
        SetUp();
    }
}

// Both directions are checked on the printer as well as in the context, because the two must agree
// on the language. The way in is a PJL line, which must be sent once only; the way back is a
// packet.
TEST_F(StatusPrinter, LanguageSwitchOfModel68BothWays) {
    Start(68);
    OpenJob(2, 68);
    size_t before = printer_->LogCount();
    ASSERT_EQ(tslib::SwitchProtocolMode(tslib::MODE_RASTER), 1);
    EXPECT_TRUE(printer_->InRasterLanguage());
    EXPECT_EQ(Ctx().protocolMode, tslib::MODE_RASTER);
    auto lines = TextsOf(LogKind::PjlLine, before);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "@PJL ENTER LANGUAGE = TESSALINE"), 1);

    before = printer_->LogCount();
    ASSERT_EQ(tslib::SwitchProtocolMode(tslib::MODE_PJL), 1);
    EXPECT_FALSE(printer_->InRasterLanguage());
    EXPECT_EQ(Ctx().protocolMode, tslib::MODE_PJL);
    auto packets = PacketsSince(before);
    EXPECT_NE(std::find(packets.begin(), packets.end(), Bytes{0x1C, 0x24, 0x03}), packets.end());
    EXPECT_EQ(tslib::ProbeProtocolMode(), 1);

    // Other models need no switch.
    Ctx().detectedModel = 69;
    before = printer_->LogCount();
    EXPECT_EQ(tslib::SwitchProtocolMode(tslib::MODE_RASTER), 1);
    EXPECT_EQ(printer_->LogCount(), before);
}

TEST_F(StatusPrinter, PortResetOfASilentPrinter) {
    Start(68);
    OpenJob(2, 68);
    ASSERT_EQ(tslib::SwitchProtocolMode(tslib::MODE_RASTER), 1);
    // The fault follows the switch into raster, so the reset starts from a job language that it
    // must bring back after initialising.
    printer_->SetFault({FaultKind::NoReply, 2}); // the language probe hears nothing
    size_t before = printer_->LogCount();
    EXPECT_EQ(tslib::ResetPort(), 0);
    EXPECT_TRUE(Logged("initialise (initialise line)", before));
    EXPECT_TRUE(printer_->InRasterLanguage()) << "the job's language is restored";
    EXPECT_EQ(Ctx().protocolMode, tslib::MODE_RASTER);

    // Model 70: the initialise line for 100 ms, then 5 s unless the job is deleted.
    TearDown();
    SetUp();
    Start(70);
    OpenJob(2, 70);
    before = printer_->LogCount();
    DWORD start = GetTickCount();
    EXPECT_EQ(tslib::ResetPort(), 0);
    // The bound is the sum of both waits, 100 ms and 5000 ms.
    EXPECT_GE(GetTickCount() - start, 5100u);
    EXPECT_EQ(TextsOf(LogKind::RegisterWrite, before),
              (std::vector<std::string>{"control 12", "control 8", "control 4"}));
    // State 2 marks the job as deleted. The reset then returns that 2 and gives up the long wait,
    // hence less than a second.
    Ctx().jobState = 2;
    start = GetTickCount();
    EXPECT_EQ(tslib::ResetPort(), 2);
    EXPECT_LT(GetTickCount() - start, 1000u);
}

// Operation 0 switches power save on, 2 switches it off and 1 reads the setting. Off is stored as
// the negative number of minutes, so 15 becomes -15 and the interval is not lost. Model 68 takes a
// PJL line unless it is in raster language; the other rows go by handshake, where off is sent as
// 0. For 300 minutes the printer takes 44, which is 300 - 256, while the ini file keeps 300.
TEST_F(StatusPrinter, PowerSaveOnEachModel) {
    struct Case {
        int model;
        bool raster;
        INT operation;
        INT minutes;
        const char* stored;
        const char* pjl;   // the PJL line sent, or nullptr
        int packetMinutes; // what the printer took by handshake, -1 nothing
    };
    const Case cases[] = {
        {68, false, 0, 15, "15", "@PJL DEFAULT POWERSAVE=ON", -1},
        {68, false, 2, 15, "-15", "@PJL DEFAULT POWERSAVE=OFF", -1},
        {68, true, 0, 30, "30", nullptr, 30},
        {69, false, 0, 300, "300", nullptr, 44},
        {70, false, 2, 15, "-15", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " op " << c.operation);
        Start(c.model);
        // Set by hand, so that the call knows the model without a status poll before it.
        Ctx().detectedModel = static_cast<uint32_t>(c.model);
        // The switch needs the port, and it is released again afterwards because the call under
        // test takes and returns the port itself.
        if (c.raster) {
            ASSERT_EQ(tslib::ReservePort(), 0);
            ASSERT_EQ(tslib::SwitchProtocolMode(tslib::MODE_RASTER), 1);
            ASSERT_EQ(tslib::ReleasePort(), 0);
        }
        size_t before = printer_->LogCount();
        EXPECT_EQ(QuerySetPowerSavR(c.operation, c.minutes), std::stoi(c.stored));
        EXPECT_EQ(IniValue("PrinterStyle", "IdleInterval"), c.stored);
        // Reading must return what was stored, including the sign, and ignores the minutes passed
        // in.
        EXPECT_EQ(QuerySetPowerSavR(1, 0), std::stoi(c.stored));
        auto lines = TextsOf(LogKind::PjlLine, before);
        if (c.pjl != nullptr) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.pjl), lines.end());
        }
        EXPECT_EQ(printer_->PowerSaveMinutes(), c.packetMinutes);
        EXPECT_EQ(tslib::WhoHoldsChannel(), MFPL_NO_OWNER);
        TearDown();
        SetUp();
    }
}

TEST_F(StatusPrinter, AFreshInstallationIdentifiesAtJobStartAndKeepsTrying) {
    // PrinterCap 0 and a printer that answers only after 9 s.
    Start(70, {{FaultKind::NoReply, 1000}}, "at-ms 9000 clear no-reply\n",
          "PrinterCap=0\n[Printer]\nPrinterModel=70\n");
    HWND control = Receiver(0);
    SetHandle(control, 0);
    auto& ctx = Ctx();
    ASSERT_EQ(ctx.printerCap, 0u);
    // The state of a job start is built by hand, because OpenJob would fill in the model that this
    // test wants to see identified.
    ASSERT_EQ(tslib::ReservePort(), 0);
    ctx.portBusy = 1;
    ctx.jobState = 1;
    ctx.activeJobKind = 1;
    // The printer is silent until 9000 ms, so a result of 0 is possible only if failed tries are
    // repeated.
    EXPECT_EQ(tslib::IdentifyAtJobStart(), 0);
    EXPECT_GE(GetTickCount(), 9000u);
    EXPECT_EQ(ctx.detectedModel, 70u);
    EXPECT_TRUE(tslib::PrinterIdentified());
    EXPECT_EQ(ctx.printerCap, 2u);

    // A job deleted while the printer stays silent ends the tries.
    printer_->SetFault({FaultKind::NoReply, 100000});
    // The earlier success is wiped from the context, otherwise there would be nothing left to
    // identify.
    ctx.detectedModel = 0;
    ctx.statusWord = 0;
    // With state 2 the tries stop and that value is returned, though the printer would stay silent
    // far longer.
    ctx.jobState = 2;
    EXPECT_EQ(tslib::IdentifyAtJobStart(), 2);
}

TEST_F(StatusPrinter, BusyPromptsAnsweredYesAndNo) {
    Start(69);
    auto& ctx = Ctx();
    ctx.detectedModel = 69;
    ctx.jobState = 1; // a job prints
    char queue[144];
    char version[10];

    tsuser::ScriptMessageBoxes({{IDNO, "Printer is busy"}});
    size_t before = printer_->LogCount();
    EXPECT_EQ(GetPrinterConfiguration(queue, version), FALSE);
    // A declined call leaves an empty version string and not whatever the buffer held before.
    EXPECT_STREQ(version, "");
    EXPECT_EQ(UpdatePrinterModel(), 0u);
    EXPECT_TRUE(PacketsSince(before).empty()) << "declined: the printer is not asked";

    // Yes: the wait ends when the job does (here at the first message pumped).
    HWND ender = Receiver(3);
    // Arms a timer that ends the job once and then removes itself. Each waiting call needs it
    // anew, and the callback reaches the context through Shared because it cannot capture
    // anything.
    auto endJobSoon = [&] {
        SetTimer(ender, 1, 10, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
            tslib::Shared()->jobState = 0;
            KillTimer(hwnd, id);
        });
    };
    tsuser::ScriptMessageBoxes({{IDYES, "Printer is busy"}, {IDYES, "Printer is busy"}});
    endJobSoon();
    EXPECT_EQ(GetPrinterConfiguration(queue, version), TRUE);
    EXPECT_STREQ(version, "F2.31");
    EXPECT_STREQ(queue, "Corvantis RL-Q4600 GDI") << "no queue: the driver's name";
    // The timer of the previous call has set this to 0; without a running job there would be no
    // prompt to answer.
    ctx.jobState = 1;
    endJobSoon();
    EXPECT_EQ(UpdatePrinterModel(), 69u);
    EXPECT_EQ(IniValue("Options", "PrinterCap"), "5");
    EXPECT_EQ(IniValue("Printer", "PrinterModel"), "69");
    EXPECT_EQ(IniValue("Printer", "DefaultPrinter"), "69");

    // Yes, but the job never ends: the wait has a bound.
    tsuser::ScriptMessageBoxes({{IDYES, "Printer is busy"}});
    // No timer is armed this time, so only the limit inside the wait, at least 60 s, can end the
    // call.
    ctx.jobState = 1;
    DWORD start = GetTickCount();
    EXPECT_EQ(UpdatePrinterModel(), 0u);
    EXPECT_GE(GetTickCount() - start, 60000u);
    auto boxes = tsuser::MessageBoxLog();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, "Corvantis RL-Q4800/Q4600/Q4200 DLL Warning");
    EXPECT_EQ(boxes.back().type & MB_YESNO, static_cast<UINT>(MB_YESNO));
}

// The queue is found by the exact driver name of the model. For model 70, B is passed over because
// its name begins with two backslashes and C because its key contains a comma, which leaves D.
// Model 69 has no queue, so the driver's name is returned instead.
TEST_F(StatusPrinter, QueueSearchAndDefaultPrinter) {
    Start(70);
    const char* printers = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
    struct Queue {
        const char* key;
        const char* name;
        const char* driver;
    };
    const Queue queues[] = {
        {"A", "Office", "Corvantis RL-Q4800 GDI"},
        {"B", "\\\\server\\Q4200", "Corvantis RL-Q4200 GDI"}, // a connection
        {"C,1", "Comma", "Corvantis RL-Q4200 GDI"},
        {"D", "Local Q4200", "Corvantis RL-Q4200 GDI"},
        {"E", "Wrong case", "corvantis rl-q4200 gdi"},
    };
    for (const auto& q : queues) {
        HKEY key = nullptr;
        std::string path = std::string(printers) + "\\" + q.key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value includes the terminating zero, hence the added one.
        RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(q.name),
                       static_cast<DWORD>(strlen(q.name) + 1));
        RegSetValueExA(key, "Printer Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(q.driver),
                       static_cast<DWORD>(strlen(q.driver) + 1));
        RegCloseKey(key);
    }
    char out[144];
    tslib::FindPrinterQueue(70, out);
    EXPECT_STREQ(out, "Local Q4200");
    tslib::FindPrinterQueue(68, out);
    EXPECT_STREQ(out, "Office");
    tslib::FindPrinterQueue(69, out);
    EXPECT_STREQ(out, "Corvantis RL-Q4600 GDI");

    const char* windows = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, windows, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // The key has to exist, but its Device value is left for the call under test to write.
    RegCloseKey(key);
    EXPECT_EQ(ChangeDefaultPrinter(69), ERROR_SUCCESS);
    EXPECT_NE(ChangeDefaultPrinter(66), ERROR_SUCCESS) << "no driver of that model";
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, windows, 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE value[200] = {};
    // Goes in as the room in the buffer and comes back as the stored length.
    DWORD size = sizeof value;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Device", nullptr, &type, value, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The value is stored with a fixed length of 144 bytes; the text itself needs only 38 with its
    // terminator.
    EXPECT_EQ(size, 144u);
    EXPECT_STREQ(reinterpret_cast<char*>(value), "Corvantis RL-Q4600 GDI,winspool,GDI1:");
}

TEST_F(StatusPrinter, JobStateExports) {
    Start(70);
    auto& ctx = Ctx();
    ctx.jobState = 3;
    ctx.activeJobKind = 1;
    ctx.currentJob.pageNumber = 7;
    JobRecord record{};
    // The job kind is in the high half and the job state in the low half: kind 1 and state 3 give
    // 0x00010003. The record is optional, and a null pointer just leaves out the copy.
    EXPECT_EQ(QueryJobStatus(nullptr), 0x00010003u);
    EXPECT_EQ(QueryJobStatus(&record), 0x00010003u);
    EXPECT_EQ(record.pageNumber, 7);
    EXPECT_EQ(GetCurrentJobState(), 3u);
    EXPECT_EQ(SetPrinterJobType(5), 5);
    // The job state alone is enough to refuse request 16, with no port reserved.
    EXPECT_EQ(CheckDeviceUsage(16, 0), FALSE);
    DWORD word = 0xABCD;
    // With TRUE as second argument the word is stored instead of read, and GetCapability then
    // returns it.
    EXPECT_TRUE(GetPaperInfo(&word, TRUE));
    EXPECT_EQ(GetCapability(), 0xABCDu);
}

} // namespace
