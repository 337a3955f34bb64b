// The status engine against a recording window and a scripted library.
#include "compiled_module.h"
#include "recording_view.h"
#include "status_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

namespace {

// Drives the status engine with no real window or printer: FakeLibrary scripts the answers,
// RecordingView records the effects, and the tests fire timers and deliver notices by hand. Polls
// read the status field, while job notices wait in a queue that OnJobNotify empties one at a time.
// Several tests call back into the engine from inside a query or a question, because closes and
// notices can arrive there too. The resource lists below end in 0; the 7000s hold animation
// frames, and the 9000s hold pairs of slide picture and text.
constexpr const char* kSource = R"(
RCDATA 7000 { 601, 602, 0 }
RCDATA 7003 { 611, 612, 613, 0 }
RCDATA 7006 { 621, 0 }
RCDATA 8000 { 701, 0 }
RCDATA 9056 { 4101, 9201, 4102, 9202, 0 }
RCDATA 9051 { 4111, 9211, 0 }
)";

// A scripted printer library that counts the calls made to it. The functions from Bind point back
// to this object, so it must outlive the engine, and changes to its fields take effect at the next
// call.
struct FakeLibrary {
    uint16_t status = 0;
    uint32_t owner = OWNER_FREE;
    bool hasPortLibrary = true;
    // 0 means no job. In the tests 0x00010001 is shown as 215, printing, and 0x00010003 as 216,
    // paused.
    uint32_t jobStatus = 0;
    JobRecord job{};
    uint32_t ack = 0;
    std::deque<LibMessage> notices;
    int queries = 0, pauses = 0, resumes = 0, deletes = 0, resets = 0;
    // Runs inside queryPrinterStatus before the status is returned, so a test can make something
    // happen in the middle of a poll.
    std::function<void()> duringQuery;

    StatusLibrary Bind() {
        StatusLibrary l;
        l.queryPrinterStatus = [this] {
            ++queries;
            if (duringQuery)
                duringQuery();
            return status;
        };
        l.setHandle = [](void*, uint32_t) { return 1u; };
        l.getPrinterModel = [] { return 70u; };
        l.pausePrinter = [this](uint32_t) { ++pauses; };
        l.resumePrinter = [this](uint32_t) { ++resumes; };
        l.deletePrintJob = [this](uint32_t) { ++deletes; };
        l.queryJobStatus = [this](JobRecord* r) {
            *r = job;
            return jobStatus;
        };
        l.getMessage = [this](LibMessage* m, uint32_t) {
            // An empty mailbox answers 0; otherwise the oldest notice is handed over and removed.
            if (notices.empty())
                return 0u;
            *m = notices.front();
            notices.pop_front();
            return 1u;
        };
        l.getPrtJobAckSettings = [this] { return ack; };
        l.resetHandle = [this](uint32_t) { return static_cast<uint32_t>(++resets); };
        // Read once, in Bind, so it must be set before the engine is built. Without a port library
        // the function stays empty and the engine has no channel owner to ask about.
        if (hasPortLibrary)
            l.whoReservesChannel = [this] { return owner; };
        return l;
    }
};

// Builds a notice with a valid header, so that a test can spoil one field and see the notice
// refused.
LibMessage Notice(uint16_t code, uint32_t value) {
    LibMessage m{};
    std::memcpy(m.magic, LIBMSG_MAGIC, sizeof m.magic);
    m.version = LIBMSG_VERSION;
    m.code = code;
    m.value = value;
    m.noticeSize = LIBMSG_SIZE;
    return m;
}

// A notice that carries a job record. Status 0 with a title means the job is printing normally;
// status 0 with page 0 and an empty title means it has ended.
LibMessage JobNotice(uint16_t status, uint16_t page, const char* title, uint8_t paused = 0) {
    LibMessage m = Notice(LIBMSG_JOBSTATUS, LIBMSG_VALUE_RECORD);
    m.record.jobSource = JOB_SOURCE_GDI_FILE;
    m.record.status = status;
    m.record.pageNumber = page;
    m.record.paused = paused;
    // The record starts zeroed, so a title shorter than the field stays terminated.
    std::strncpy(m.record.title, title, sizeof m.record.title);
    return m;
}

class EngineTest : public ::testing::Test {
  protected:
    // Initialise may already poll or look for a job, so a test sets up lib_ before calling this.
    void Start(bool byUser, bool model68 = false) {
        engine_ = std::make_unique<StatusEngine>(view_, lib_.Bind(), resources_.Handle(), byUser,
                                                 model68);
        engine_->Initialise(nullptr);
    }
    // Returns the engine's answer: 0 for a notice it took, 1 for one it dropped.
    long Deliver(const LibMessage& m) {
        lib_.notices.push_back(m);
        return engine_->OnJobNotify();
    }
    // Sets the status before the tick. The engine may still ignore the tick, for example during a
    // direct job.
    void Poll(uint16_t status) {
        lib_.status = status;
        engine_->OnTimer(TIMER_POLL);
    }

    // Declared ahead of engine_ along with the view and the library, so the engine is destroyed
    // first and its references stay valid until then.
    CompiledModule resources_{kSource, "nqtpsd_engine"};
    RecordingView view_;
    FakeLibrary lib_;
    std::unique_ptr<StatusEngine> engine_;
};

TEST_F(EngineTest, UserStartWithoutJobShowsThePolledStatus) {
    lib_.status = 180;
    Start(true);
    EXPECT_EQ(engine_->CurrentCode(), 180);
    EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], 4003);
    EXPECT_EQ(view_.textIds[IDC_HELP_TEXT], 9051);
    EXPECT_FALSE(view_.hidden.count(IDC_SLIDE));
    EXPECT_TRUE(view_.Running(TIMER_POLL));
    EXPECT_TRUE(view_.Running(TIMER_ANIMATION));
    EXPECT_TRUE(engine_->Idle());
    EXPECT_EQ(view_.focus, IDC_REDUCE);
}

// A job found at start is taken from the library's record, and the printer itself is not asked:
// status is 180 here, yet queries stays 0.
TEST_F(EngineTest, UserStartDuringAJobShowsItAndDoesNotPoll) {
    struct Case {
        uint32_t jobStatus;
        int code;
        bool pause, resume;
        bool busy;
    } const cases[] = {
        {0x00010003, 216, false, true, false},
        {0x00010001, 215, true, false, true},
    };
    for (const Case& c : cases) {
        RecordingView view;
        FakeLibrary lib;
        lib.jobStatus = c.jobStatus;
        lib.job.jobSource = 2;
        std::strcpy(lib.job.title, "C:\\DOCS\\LETTER.TXT");
        lib.job.pageNumber = 7;
        lib.status = 180;
        StatusEngine engine(view, lib.Bind(), resources_.Handle(), true, false);
        engine.Initialise(nullptr);
        EXPECT_EQ(engine.CurrentCode(), c.code);
        EXPECT_EQ(lib.queries, 0);
        EXPECT_FALSE(view.Running(TIMER_POLL));
        EXPECT_FALSE(view.closeEnabled);
        EXPECT_EQ(view.Running(TIMER_BUSYICON), c.busy);
        EXPECT_EQ(!view.disabled.count(IDC_PAUSE), c.pause);
        EXPECT_EQ(!view.disabled.count(IDC_RESUME), c.resume);
        EXPECT_EQ(view.texts[IDC_DOC_NAME], "C:\\DOCS\\LETTER.TXT");
        EXPECT_EQ(view.texts[IDC_PAGE_NUMBER], "7");
        EXPECT_EQ(view.textIds[IDC_JOB_SOURCE], 9301);
        engine.OnClose();
        EXPECT_FALSE(view.destroyed) << "a shown job keeps the window";
    }
}

// With 0x1000 set, each change of status sends show command 2, minimise. The change to 180 and the
// one to 176 give two entries, and the repeated 176 adds none.
TEST_F(EngineTest, MinimiseSettingPutsTheWindowDownOnce) {
    lib_.ack = 0x1000;
    Start(true);
    Deliver(JobNotice(180, 1, "doc"));
    Deliver(JobNotice(176, 1, "doc"));
    EXPECT_EQ(view_.shows, (std::vector<int>{2, 2}));
    Deliver(JobNotice(176, 1, "doc"));
    EXPECT_EQ(view_.shows.size(), 2u);
}

TEST_F(EngineTest, TheSameNumberAgainOnlyRefreshesIconAndText) {
    Start(true);
    view_.pictures.clear();
    // Taken out by hand, so that a restart of the animation would be noticed.
    view_.timers.erase(TIMER_ANIMATION);
    view_.icon = 0;
    Poll(0);
    EXPECT_EQ(view_.icon, 182);
    EXPECT_FALSE(view_.pictures.count(IDC_HELP_PICTURE));
    EXPECT_FALSE(view_.Running(TIMER_ANIMATION));
    // A forced refresh goes through the full display again even though the number is the same.
    engine_->Refresh();
    EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], 4010);
    EXPECT_TRUE(view_.Running(TIMER_ANIMATION));
}

TEST_F(EngineTest, BeepsOnAChangeToAConditionWithTheBeepSettings) {
    struct Case {
        uint32_t ack;
        // 180 and 216 are conditions that beep; 0 and 215 are not. 0x10000000 alone stays silent
        // where 0x18000000 beeps, so one bit is not enough.
        int to;
        bool beeps;
    } const cases[] = {
        {0x18000000, 216, true},  {0x1C000000, 180, true},  {0x18000000, 215, false},
        {0x1C000000, 0, false},   {0x10000000, 216, false}, {0x00000000, 180, false},
        {0x18000000, 221, false}, // the number already shown
    };
    for (const Case& c : cases) {
        RecordingView view;
        lib_.ack = c.ack;
        StatusEngine engine(view, lib_.Bind(), resources_.Handle(), false, false);
        engine.Initialise(nullptr); // ByDLL: shows 215
        engine.ShowStatus(221, false);
        // Drops any beep from reaching 221, so the count covers the last change alone.
        view.beeps.clear();
        engine.ShowStatus(c.to, false);
        EXPECT_EQ(view.beeps.size(), c.beeps ? 1u : 0u) << std::hex << c.ack << " " << c.to;
    }
}

TEST_F(EngineTest, UnknownNumberTellsOnceAndTheNextKnownOneBringsThePicturesBack) {
    Start(true);
    Poll(50);
    Poll(50);
    // The second poll of 50 opens no further box, because the number did not change.
    EXPECT_EQ(view_.boxes, std::vector<int>{50});
    EXPECT_TRUE(view_.hidden.count(IDC_PICTURE_RIGHT));
    EXPECT_TRUE(view_.hidden.count(IDC_PICTURE_LEFT));
    EXPECT_TRUE(view_.hidden.count(IDC_SLIDE)); // the terminator names no slides
    EXPECT_EQ(view_.icon, -1);
    // A forced refresh shows the number itself, not the terminator's code.
    engine_->Refresh();
    // The refresh reports 50 once more, which shows that the engine kept the unknown number
    // itself.
    EXPECT_EQ(view_.boxes, (std::vector<int>{50, 50}));
    Poll(180);
    EXPECT_FALSE(view_.hidden.count(IDC_PICTURE_RIGHT));
    EXPECT_FALSE(view_.hidden.count(IDC_PICTURE_LEFT));
    EXPECT_FALSE(view_.hidden.count(IDC_SLIDE));
    Poll(177);
    EXPECT_EQ(view_.boxes, (std::vector<int>{50, 50, 177}));
}

TEST_F(EngineTest, ThePollAsksThePrinterOnlyOnAFreeChannel) {
    // A channel held by someone else means no query: the answer is 215 if a document is shown and
    // 0 if not. Without a port library the owner 0x30 is never seen, and the printer is asked.
    struct Case {
        bool portLibrary;
        uint32_t owner;
        bool documentShown;
        int shown;
        int queries;
    } const cases[] = {
        {true, OWNER_FREE, false, 180, 1},   {true, OWNER_LIBRARY, false, 0, 0},
        {true, OWNER_LIBRARY, true, 215, 0}, {true, 0x30, false, 0, 0},
        {false, 0x30, false, 180, 1},
    };
    for (const Case& c : cases) {
        RecordingView view;
        FakeLibrary lib;
        lib.hasPortLibrary = c.portLibrary;
        lib.status = 180;
        // The channel is free during the start, so each case begins alike. The owner under test is
        // set afterwards, and the query count goes back to 0.
        lib.owner = OWNER_FREE;
        StatusEngine engine(view, lib.Bind(), resources_.Handle(), false, false);
        engine.Initialise(nullptr);
        if (c.documentShown) {
            lib.notices.push_back(JobNotice(0, 3, "report"));
            engine.OnJobNotify();
        }
        lib.owner = c.owner;
        lib.queries = 0;
        EXPECT_EQ(engine.PollStatus(), c.shown) << c.owner;
        EXPECT_EQ(engine.LastPolledStatus(), c.shown);
        EXPECT_EQ(lib.queries, c.queries) << c.owner;
    }
}

// Runs the same job in both start modes. After its end a display started by the user goes back to
// polling, while one started by the library posts its own close.
TEST_F(EngineTest, JobNoticesShowTheJobAndItsEnd) {
    for (bool byUser : {true, false}) {
        RecordingView view;
        FakeLibrary lib;
        StatusEngine engine(view, lib.Bind(), resources_.Handle(), byUser, false);
        engine.Initialise(nullptr);
        lib.notices.push_back(JobNotice(0, 5, "Quarterly report"));
        EXPECT_EQ(engine.OnJobNotify(), 0);
        EXPECT_EQ(engine.CurrentCode(), 215);
        EXPECT_TRUE(view.Running(TIMER_BUSYICON));
        EXPECT_FALSE(view.Running(TIMER_POLL));
        EXPECT_FALSE(view.closeEnabled);
        EXPECT_EQ(view.texts[IDC_DOC_NAME], "Quarterly report");
        EXPECT_EQ(view.texts[IDC_PAGE_NUMBER], "5");
        EXPECT_EQ(view.textIds[IDC_JOB_SOURCE], 9300);
        // Counting from here keeps closes posted earlier out of the comparison.
        const int closesBefore = view.postedCloses;
        lib.notices.push_back(JobNotice(0, 0, ""));
        engine.OnJobNotify();
        EXPECT_EQ(engine.CurrentCode(), 0);
        EXPECT_TRUE(view.closeEnabled);
        EXPECT_FALSE(view.Running(TIMER_BUSYICON));
        EXPECT_TRUE(view.disabled.count(IDC_PAUSE) && view.disabled.count(IDC_DELETE));
        EXPECT_EQ(view.Running(TIMER_POLL), byUser);
        EXPECT_EQ(view.postedCloses - closesBefore, byUser ? 0 : 1);
        // The same call would have been refused while the document was shown.
        engine.OnClose();
        EXPECT_TRUE(view.destroyed);
    }
}

// The window is brought up when a condition appears, not at each notice of it. Status 0 in between
// clears the condition, so the second 180 counts as new and restores the window the user had
// minimised.
TEST_F(EngineTest, AConditionThatClearsAndComesBackShowsTheWindowAgain) {
    Start(true);
    Deliver(JobNotice(180, 2, "doc"));
    Deliver(JobNotice(180, 2, "doc"));
    EXPECT_EQ(view_.shows, std::vector<int>{1});
    view_.minimised = true; // the user put it down
    Deliver(JobNotice(0, 2, "doc"));
    Deliver(JobNotice(180, 2, "doc"));
    EXPECT_EQ(view_.shows, (std::vector<int>{1, 1}));
    EXPECT_FALSE(view_.minimised);
}

TEST_F(EngineTest, ACloseThatArrivesWhileBusyIsAppliedAfterwards) {
    Start(false);
    Deliver(JobNotice(0, 1, "doc"));
    // Makes sure the Delete button counts as enabled before OnDelete is called.
    view_.disabled.erase(IDC_DELETE);
    // The callback plays the question box. A close arriving inside it is held back until OnDelete
    // has finished, and the yes answer then lets it through.
    engine_->OnDelete([this] {
        engine_->OnClose(); // the notice's close, posted earlier, arrives inside the box
        EXPECT_FALSE(view_.destroyed);
        return true;
    });
    EXPECT_EQ(lib_.pauses, 1);
    EXPECT_EQ(lib_.deletes, 1);
    EXPECT_TRUE(view_.destroyed);
    // The library handle is given back once, although OnClose was called while the engine was
    // busy.
    EXPECT_EQ(lib_.resets, 1);
}

TEST_F(EngineTest, ACloseInsideAPollIsNotLost) {
    Start(true);
    lib_.duringQuery = [this] { engine_->OnClose(); };
    Poll(0);
    EXPECT_TRUE(view_.destroyed);
}

TEST_F(EngineTest, ACloseInsideTheFirstPollIsPostedAgainOnceTheWindowIsMade) {
    // Set before Start, so the close arrives during the poll inside Initialise. Destroying the
    // window there would pull it away from the code still creating it, so the close is posted
    // again instead.
    lib_.duringQuery = [this] { engine_->OnClose(); };
    Start(true);
    EXPECT_FALSE(view_.destroyed) << "not inside the window's creation";
    EXPECT_EQ(view_.postedCloses, 1);
    EXPECT_TRUE(engine_->Idle());
}

TEST_F(EngineTest, DeleteAnsweredNoResumesAndKeepsTheWindow) {
    Start(true);
    Deliver(JobNotice(0, 1, "doc"));
    engine_->OnDelete([this] {
        engine_->OnClose();
        return false;
    });
    // Deleting pauses the printer while the question is open, so a no has to resume it.
    EXPECT_EQ(lib_.resumes, 1);
    EXPECT_EQ(lib_.deletes, 0);
    EXPECT_FALSE(view_.destroyed); // a document is shown
}

// Pausing and resuming move between 216 and 215, whether by the buttons or by a notice from
// outside. Resuming must not start the poll timer, since a job is still shown.
TEST_F(EngineTest, ResumeDuringAJobStartsNoPoll) {
    Start(true);
    Deliver(JobNotice(0, 1, "doc"));
    engine_->OnPause();
    EXPECT_EQ(engine_->CurrentCode(), 216);
    engine_->OnResume();
    EXPECT_EQ(engine_->CurrentCode(), 215);
    EXPECT_FALSE(view_.Running(TIMER_POLL));
    Deliver(Notice(LIBMSG_PRINTERSTATE, LIBMSG_STATE_PAUSED)); // paused by the control program
    EXPECT_EQ(engine_->CurrentCode(), 216);
    EXPECT_FALSE(view_.disabled.count(IDC_RESUME));
    EXPECT_TRUE(view_.disabled.count(IDC_PAUSE));
    Deliver(Notice(LIBMSG_PRINTERSTATE, LIBMSG_STATE_RESUMED));
    EXPECT_EQ(engine_->CurrentCode(), 215);
}

TEST_F(EngineTest, AJobWhosePrinterProcessDiedEndsAtTheNextWatch) {
    for (bool byUser : {true, false}) {
        RecordingView view;
        FakeLibrary lib;
        StatusEngine engine(view, lib.Bind(), resources_.Handle(), byUser, false);
        engine.Initialise(nullptr);
        lib.notices.push_back(JobNotice(180, 3, "doc"));
        engine.OnJobNotify();
        // The library still knows the job, so the watch leaves status 180 in place.
        lib.jobStatus = 0x00010001;
        engine.OnTimer(TIMER_JOBWATCH);
        EXPECT_EQ(engine.CurrentCode(), 180);
        // The library no longer knows the job and no end notice came, so the watch ends it just as
        // the notice would have.
        lib.jobStatus = 0;
        const int closes = view.postedCloses;
        engine.OnTimer(TIMER_JOBWATCH);
        EXPECT_EQ(engine.CurrentCode(), 0);
        EXPECT_TRUE(view.closeEnabled);
        EXPECT_FALSE(view.Running(TIMER_JOBWATCH));
        EXPECT_EQ(view.Running(TIMER_POLL), byUser);
        EXPECT_EQ(view.postedCloses - closes, byUser ? 0 : 1);
    }
}

TEST_F(EngineTest, ADirectJobThatStartsInsideAPollKeepsThePollStopped) {
    Start(true);
    // The direct job starts while the query is still running. The poll must not switch polling
    // back on when it returns.
    lib_.duringQuery = [this] { Deliver(Notice(LIBMSG_DIRECTSTART, 0)); };
    Poll(0);
    // Cleared, or each later query would announce another direct job.
    lib_.duringQuery = nullptr;
    EXPECT_TRUE(engine_->DirectJob());
    const int queries = lib_.queries;
    Poll(0);
    EXPECT_EQ(lib_.queries, queries);
    Deliver(Notice(LIBMSG_DIRECTEND, 0));
    Poll(0);
    EXPECT_EQ(lib_.queries, queries + 1);
}

// An empty mailbox and a wrong magic both return 1 and leave the display as it was. A page number
// without a job is still a valid notice and returns 0.
TEST_F(EngineTest, ANoticeThatCannotBeReadIsDropped) {
    Start(true);
    EXPECT_EQ(engine_->OnJobNotify(), 1); // nothing in the mailbox
    LibMessage bad = JobNotice(180, 1, "doc");
    bad.magic[0] = 'X';
    EXPECT_EQ(Deliver(bad), 1);
    EXPECT_EQ(engine_->CurrentCode(), 0);
    EXPECT_EQ(Deliver(Notice(LIBMSG_PAGENUMBER, 4)), 0);
}

TEST_F(EngineTest, DeletedFromTheOtherSideClosesALibraryStartedDisplay) {
    Start(false);
    Deliver(JobNotice(180, 1, "doc"));
    Deliver(Notice(LIBMSG_PRINTERSTATE, LIBMSG_STATE_DELETED));
    // The close is posted, not carried out at once. When it arrives the job no longer holds the
    // window.
    EXPECT_EQ(view_.postedCloses, 1);
    engine_->OnClose();
    EXPECT_TRUE(view_.destroyed);
}

TEST_F(EngineTest, SlidesAndFramesStepOnTicks) {
    lib_.status = 4;
    Start(true);
    // Status 4 uses list 7003. Four ticks show 611, 612, 613 and 611 again.
    engine_->OnTimer(TIMER_ANIMATION);
    EXPECT_EQ(view_.pictures[IDC_PICTURE_LEFT], 328);
    EXPECT_EQ(view_.pictures[IDC_PICTURE_RIGHT], 611);
    engine_->OnTimer(TIMER_ANIMATION);
    engine_->OnTimer(TIMER_ANIMATION);
    engine_->OnTimer(TIMER_ANIMATION);
    EXPECT_EQ(view_.pictures[IDC_PICTURE_RIGHT], 611);
    // In the reduced window the frames move to the left picture and carry on from where they were,
    // so 612 comes next.
    engine_->SetExpanded(false);
    engine_->OnTimer(TIMER_ANIMATION);
    EXPECT_EQ(view_.pictures[IDC_PICTURE_LEFT], 612);

    // Starting the show hides the Slide button, so the focus has to move to a button that can be
    // used.
    engine_->OnSlide();
    EXPECT_TRUE(view_.Running(TIMER_SLIDESHOW));
    EXPECT_TRUE(view_.hidden.count(IDC_SLIDE));
    EXPECT_EQ(view_.focus, IDC_PLAY2S);
    engine_->OnTimer(TIMER_SLIDESHOW);
    EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], 4101);
    EXPECT_EQ(view_.textIds[IDC_HELP_TEXT], 9201);
    engine_->OnTimer(TIMER_SLIDESHOW);
    engine_->OnTimer(TIMER_SLIDESHOW);
    EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], 4101);
    // Going back from the first slide wraps round to the last, 4102.
    engine_->OnBack();
    EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], 4102);
    engine_->OnPlay(IDC_PLAY2S);
    EXPECT_FALSE(view_.Running(TIMER_SLIDESHOW));
    EXPECT_EQ(view_.focus, IDC_PLAY);
    engine_->OnPlay(IDC_PLAY);
    EXPECT_TRUE(view_.Running(TIMER_SLIDESHOW));
    // Leaving the show stops its timer and brings back the status's own help picture.
    engine_->OnQuit();
    EXPECT_FALSE(view_.Running(TIMER_SLIDESHOW));
    EXPECT_FALSE(view_.hidden.count(IDC_SLIDE));
    EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], 4007);
    EXPECT_TRUE(view_.hidden.count(IDC_QUIT));
}

// Reducing and expanding again gives 583, one pixel less than the 584 at the start. Asking for the
// size the window already has leaves the width alone.
TEST_F(EngineTest, ReduceThenExpandGives265And583Pixels) {
    lib_.status = 180;
    Start(true);
    engine_->OnExpandReduce(IDC_EXPAND); // already expanded: nothing but the picture
    EXPECT_EQ(view_.width, 584);
    engine_->OnExpandReduce(IDC_REDUCE);
    EXPECT_EQ(view_.width, 265);
    EXPECT_FALSE(engine_->Expanded());
    EXPECT_TRUE(view_.hidden.count(IDC_REDUCE));
    EXPECT_EQ(view_.focus, IDC_EXPAND);
    engine_->OnExpandReduce(IDC_REDUCE);
    EXPECT_EQ(view_.width, 265);
    // Erased first, so finding it again proves that expanding redraws the help.
    view_.pictures.erase(IDC_HELP_PICTURE);
    engine_->OnExpandReduce(IDC_EXPAND);
    EXPECT_EQ(view_.width, 583);
    EXPECT_TRUE(engine_->Expanded());
    EXPECT_EQ(view_.focus, IDC_REDUCE);
    EXPECT_EQ(view_.pictures[IDC_HELP_PICTURE], 4003); // the help shown again
    EXPECT_EQ(view_.pictures[IDC_PICTURE_LEFT], 328);
}

TEST_F(EngineTest, FocusNextSkipsWhatCannotBeUsed) {
    Start(true);
    struct Case {
        bool expanded;
        std::vector<int> cycle;
    } const cases[] = {
        {false, {IDC_RESUME, IDC_DELETE, IDC_EXPAND, IDC_RESUME}},
        {true, {IDC_RESUME, IDC_DELETE, IDC_REDUCE, IDC_RESUME}},
    };
    for (const Case& c : cases) {
        engine_->SetExpanded(c.expanded);
        view_.hidden.erase(c.expanded ? IDC_REDUCE : IDC_EXPAND);
        // Replaces the whole set, which leaves Resume and Delete enabled along with the size
        // button. The focus starts on the size button, so the cycle also shows the wrap back to
        // Resume.
        view_.disabled = {IDC_PAUSE, IDC_SLIDE, IDC_PLAY, IDC_PLAY2S, IDC_BACK, IDC_NEXT, IDC_QUIT};
        view_.focus = c.expanded ? IDC_REDUCE : IDC_EXPAND;
        for (int expected : c.cycle) {
            engine_->FocusNext();
            EXPECT_EQ(view_.focus, expected) << c.expanded;
        }
    }
}

TEST_F(EngineTest, PressFocusedNamesTheFocusedButtonOnly) {
    Start(true);
    for (int id : {IDC_REDUCE, IDC_PAUSE, IDC_QUIT, IDC_PLAY2S}) {
        view_.focus = id;
        EXPECT_EQ(engine_->PressFocused(), id);
    }
    // Neither an empty focus nor a picture or text control is a button, so the answer is 0.
    for (int id : {0, IDC_HELP_PICTURE, IDC_STATUS_TEXT}) {
        view_.focus = id;
        EXPECT_EQ(engine_->PressFocused(), 0) << id;
    }
}

// WhileBusy holds a close back just as the delete question does, and applies it once the callback
// has returned.
TEST_F(EngineTest, ACloseDuringTheVersionDialogWaitsForItsEnd) {
    Start(true);
    engine_->WhileBusy([this] {
        engine_->OnClose();
        EXPECT_FALSE(view_.destroyed);
        EXPECT_FALSE(engine_->Idle());
    });
    EXPECT_TRUE(engine_->Idle());
    EXPECT_TRUE(view_.destroyed);
}

TEST_F(EngineTest, CloseIfIdleLeavesAShownJobAlone) {
    Start(true);
    Deliver(JobNotice(0, 1, "doc"));
    // The return value is 0 whether or not the window closes, so the test has to look at
    // destroyed.
    EXPECT_EQ(engine_->OnCloseIfIdle(), 0);
    EXPECT_FALSE(view_.destroyed);
    Deliver(JobNotice(0, 0, ""));
    EXPECT_EQ(engine_->OnCloseIfIdle(), 0);
    EXPECT_TRUE(view_.destroyed);
}

} // namespace
