// The status engine over the library and the port library, in this process,
// against the printer emulator on the virtual clock: each condition shows its
// row, an unknown number is told once, another owner of the channel is not asked.
#include "coord_fixture.h"
#include "emulator.h"
#include "port.h"
#include "printer_status.h"
#include "nqmfpl.h"
#include "port_held_elsewhere.h"
#include "recording_view.h"
#include "status_engine.h"
#include "ts_clock.h"

#include <memory>

namespace {

using emulator::FaultKind;

// Binds the entries straight to the linked functions instead of looking them up in a DLL, so the
// engine, the libraries and the emulated printer all run in this process.
StatusLibrary BoundLibrary() {
    StatusLibrary l;
    l.queryPrinterStatus = [] { return QueryPrinterStatus(); };
    l.setHandle = [](void* w, uint32_t slot) { return SetHandle(static_cast<HWND>(w), slot); };
    l.getPrinterModel = [] { return GetPrinterModel(); };
    l.pausePrinter = [](uint32_t who) { PausePrinter(who); };
    l.resumePrinter = [](uint32_t who) { ResumePrinter(who); };
    l.deletePrintJob = [](uint32_t who) { DeletePrintJob(who); };
    l.queryJobStatus = [](JobRecord* r) { return QueryJobStatus(r); };
    l.getMessage = [](LibMessage* m, uint32_t box) { return TSLibGetMsg(m, box); };
    l.clearProcessUnitError = [] { return ClearProcessUnitError(); };
    l.getPrtJobAckSettings = [] { return GetPrtJobAckSettings(); };
    l.resetHandle = [](uint32_t slot) { return ResetHandle(slot); };
    l.whoReservesChannel = [] { return mfplWhoResvChn(); };
    return l;
}

// Holds one emulated printer and one engine at a time. Start builds them and TearDown takes them
// apart, so a test can call TearDown and SetUp itself to begin again with another printer.
class EnginePrinterTest : public CoordRoot {
  protected:
    void SetUp() override {
        CoordRoot::SetUp();
        tsclock::UseVirtual();
    }
    void TearDown() override {
        // The engine goes before the port it polls through, and the printer goes after the port is
        // released, since the port library was handed a bare pointer to it.
        engine_.reset();
        if (lockFd_ >= 0)
            close(lockFd_);
        tslib::ReleasePort();
        CoordRoot::TearDown();
        printer_.reset();
        tsclock::UseReal();
    }
    // Builds a printer with the given faults and an engine over it. The printer is registered and
    // the INI file written before the attach, so that the attach meets both; the engine comes last
    // because its start already uses the library.
    void Start(int model, std::vector<emulator::Fault> faults) {
        emulator::Settings settings;
        settings.model = model;
        settings.firmware = model == 68 ? "1.07" : "F2.31";
        settings.memoryMB = 128;
        settings.pageDir = root_ / "pages";
        settings.faults = std::move(faults);
        printer_ = std::make_unique<emulator::Printer>(settings);
        tsportlib::UseInProcessPrinter(printer_.get());
        WriteIni("[Options]\nIOSPEED=3\nQ48IOSPEED=1\n");
        AttachInProcess();
        tslib::ResetTemplates();
        // A fresh view drops the pictures, boxes and hidden controls recorded for an earlier case.
        view_ = RecordingView{};
        engine_ = std::make_unique<StatusEngine>(view_, BoundLibrary(), nullptr, true, model == 68);
        engine_->Initialise(Receiver(PROGRAM_SLOT_STATUS_DISPLAY));
    }
    std::unique_ptr<emulator::Printer> printer_;
    RecordingView view_;
    std::unique_ptr<StatusEngine> engine_;
    int lockFd_ = -1;
};

// Runs the conditions on both models and compares everything the view recorded after one poll.
// Most faults give the same row on both models; PaperOut and Offline do not: model 70 reports 2
// and 1, which have rows, while model 68 reports 50 and 177, which have none.
TEST_F(EnginePrinterTest, EachConditionShowsItsRow) {
    struct Case {
        int model;
        std::optional<FaultKind> fault;
        int code; // the number shown
        int icon; // -1: the unknown row
        int help;
        bool slides;
    } const cases[] = {
        {68, std::nullopt, 0, 182, 4010, false},
        {70, std::nullopt, 0, 182, 4010, false},
        {68, FaultKind::PaperJam, 180, 3359, 4003, true},
        {70, FaultKind::PaperJam, 180, 3359, 4003, true},
        {68, FaultKind::CoverOpen, 176, 3357, 4004, true},
        {70, FaultKind::CoverOpen, 176, 3357, 4004, true},
        {68, FaultKind::TonerLow, 185, 3361, 4005, true},
        {70, FaultKind::TonerLow, 185, 3361, 4005, true},
        {68, FaultKind::ManualFeed, 4, 3354, 4007, true},
        {70, FaultKind::ManualFeed, 4, 3354, 4007, true},
        {68, FaultKind::OperatorCall, 201, 3352, 4010, false},
        {70, FaultKind::OperatorCall, 201, 3352, 4010, false},
        {68, FaultKind::ServiceError, 196, 3358, 4010, true},
        {70, FaultKind::ServiceError, 196, 3358, 4010, true},
        {68, FaultKind::UnitError, 198, 317, 319, true},
        {70, FaultKind::UnitError, 198, 317, 319, true},
        {68, FaultKind::NoReply, 209, 3352, 4001, true},
        {70, FaultKind::NoReply, 209, 3352, 4001, true},
        {68, FaultKind::PowerOff, 209, 3352, 4001, true},
        {70, FaultKind::PowerOff, 209, 3352, 4001, true},
        {68, FaultKind::PaperOut, 50, -1, -1, false},
        {70, FaultKind::PaperOut, 2, 3359, 314, true},
        {68, FaultKind::Offline, 177, -1, -1, false},
        {70, FaultKind::Offline, 1, 3353, 4010, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.code);
        std::vector<emulator::Fault> faults;
        // A case without a fault leaves the list empty, and the healthy printer must show status
        // 0.
        if (c.fault)
            faults.push_back({*c.fault, 1000});
        Start(c.model, faults);
        engine_->OnTimer(TIMER_POLL);
        EXPECT_EQ(engine_->LastShownCode(), c.code);
        EXPECT_EQ(view_.icon, c.icon);
        EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], c.help);
        EXPECT_EQ(!view_.hidden.count(IDC_SLIDE), c.slides);
        // For a number without a row the lookup ends at the terminator, whose ids of -1 reach the
        // view as icon and help picture. Such a number must also appear in exactly one box.
        const bool unknown = c.icon == -1;
        EXPECT_EQ(view_.boxes, unknown ? std::vector<int>{c.code} : std::vector<int>{});
        // The models have picture controls of their own. The right one must be hidden for an
        // unknown number and visible for a known one.
        const int picture = c.model == 68 ? IDC_PICTURE68_RIGHT : IDC_PICTURE_RIGHT;
        EXPECT_EQ(view_.hidden.count(picture), unknown ? 1u : 0u);
        // The next poll of the same condition tells nothing new.
        engine_->OnTimer(TIMER_POLL);
        EXPECT_EQ(view_.boxes.size(), unknown ? 1u : 0u);
        // Rebuilding the fixture inside the loop keeps printer and port state from reaching the
        // next case. The SetUp after the last case gives the framework's own TearDown a fixture to
        // take apart.
        TearDown();
        SetUp();
    }
}

// The printer has a paper jam, which would show as 180 if it were asked. With the port held
// elsewhere the engine must show 0 instead and send nothing.
TEST_F(EnginePrinterTest, AnotherOwnerOfTheChannelShowsReadyWithoutAQuery) {
    Start(70, {{FaultKind::PaperJam, 1000}});
    lockFd_ = HoldPortElsewhere();
    ASSERT_GE(lockFd_, 0);
    // Counting after the start leaves any start-up traffic out, so an equal count later proves
    // that the poll itself sent nothing.
    const size_t before = printer_->LogCount();
    engine_->OnTimer(TIMER_POLL);
    EXPECT_EQ(engine_->LastShownCode(), 0);
    EXPECT_EQ(engine_->LastPolledStatus(), 0);
    EXPECT_EQ(printer_->LogCount(), before);
}

} // namespace
