// The print loop and the intake against the fake library: jobs in order, the
// queue file at each change, what keeps a job and what drops it, the closes.
#include "control_fixture.h"
#include "commdlg.h"

namespace {

// Drives the frame through whole jobs and checks the calls the fake library recorded, the spool
// files and the queue. Notify hands in a job, Pump runs the posted messages, and the print loop
// then calls the library. startResults, pageResults and endResult script what those calls return,
// while onCall runs inside a call and so can inject events in the middle of a job. Message box and
// file dialog answers must be scripted before the step that asks. Table tests rebuild the fixture
// for each case.
const std::vector<std::string> kOneJob = {"StartDoc GDI1.TMP", "Page GDI1.TMP 1", "Page GDI1.TMP 1",
                                          "Page GDI1.TMP 1",   "Page GDI1.TMP 0", "EndDoc"};

TEST_F(ControlTest, JobsArrivingFastPrintInOrderAndTheByDllInstanceCloses) {
    ASSERT_TRUE(Start("ByDLL"));
    // All three notices come in before Pump runs, so the queue already holds more than one job
    // when the loop gets its turn.
    for (const char* name : {"GDI1.TMP", "GDI2.TMP", "GDI3.TMP"}) {
        EXPECT_EQ(Notify(name), 0);
    }
    Pump();
    EXPECT_EQ(Calls("StartDoc"), (std::vector<std::string>{"StartDoc GDI1.TMP", "StartDoc GDI2.TMP",
                                                           "StartDoc GDI3.TMP"}));
    EXPECT_EQ(Calls("EndDoc").size(), 3u);
    for (const char* name : {"C/SPOOL/GDI1.TMP", "C/SPOOL/GDI2.TMP", "C/SPOOL/GDI3.TMP"}) {
        EXPECT_FALSE(Exists(name)) << name;
    }
    EXPECT_EQ(app_->m_pMainWnd, nullptr) << "closed itself";
    EXPECT_TRUE(quit_);
    // An instance that closes with no job left leaves no queue file behind.
    EXPECT_FALSE(Exists("C/RLQ4X00/SPOOLER.QUE"));
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
}

TEST_F(ControlTest, QueueFileHoldsEveryJobWhileTheFirstPrints) {
    ASSERT_TRUE(Start("ByDLL"));
    std::string duringPage2;
    int pages = 0;
    // Two more jobs come in while the first one's first page goes out; the
    // program is killed on its second page: the file then is what is left.
    fake_->onCall = [&](const std::string& call) {
        if (call != "Page GDI1.TMP 1") {
            return;
        }
        // This runs inside the library's page call, so both notices reach the frame while the
        // first job is still printing.
        if (++pages == 1) {
            Notify("GDI2.TMP");
            Notify("GDI3.TMP");
        } else if (pages == 2) {
            duringPage2 = Get("C/RLQ4X00/SPOOLER.QUE");
        }
    };
    Notify("GDI1.TMP");
    Pump();
    EXPECT_EQ(Calls("StartDoc").size(), 3u);
    // Two bytes of count, then the jobs. The first has a 12-byte class header, 18 bytes of path (a
    // length byte and the 17 characters of C:\SPOOL\GDI1.TMP), 4 of time and 360 of record, 394 in
    // all. The other two have a 2-byte class tag instead of the header, 384 each, so the file is
    // 1164 bytes.
    ASSERT_EQ(duringPage2.size(), 2u + (12 + 18 + 4 + 360) + 2 * (2 + 18 + 4 + 360));
    // What a next start would read: the three jobs, records as they were taken in.
    Put("C/COPY.QUE", duringPage2);
    CTsncpDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument("C:\\COPY.QUE"));
    ASSERT_EQ(reread.GetJobCount(), 3);
    EXPECT_STREQ(reread.GetJob(0)->m_record.fileName, "GDI1.TMP");
    EXPECT_STREQ(reread.GetJob(2)->m_record.title, "Title of GDI3.TMP");
    EXPECT_EQ(reread.GetJob(1)->m_strSpoolPath, "C:\\SPOOL\\GDI2.TMP");
}

TEST_F(ControlTest, AJobThatDidNotPrintKeepsItsFileAndPlace) {
    // start, pages and end are the results the fake gives to the start, page and end calls; kept
    // tells whether the job and its spool file must survive. An ending 0 from a page call does not
    // settle it: {1, 1, 0} counts as printed, {1, 0} as cut short. Only a finished job and one
    // deleted at the printer are dropped.
    struct Case {
        const char* name;
        std::deque<DWORD> start;
        std::deque<DWORD> pages;
        DWORD end;
        bool kept;
    };
    const Case cases[] = {
        {"printed", {}, {1, 1, 0}, 0, false},
        {"start refused (No to a prompt)", {2}, {}, 0, true},
        {"identification interrupted", {7}, {}, 0, true},
        {"no page could be read", {}, {0}, 0, true},
        {"order cut short", {}, {1, 0}, 0, true},
        {"page failure code", {}, {1, 5}, 0, true},
        {"printer did not finish", {}, {1, 1, 0}, 1, true},
        {"deleted at the printer", {}, {1, 2}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp for the first case; each later one needs its
        // own because the loop body ends with TearDown.
        if (&c != &cases[0]) {
            SetUp();
        }
        ASSERT_TRUE(Start(""));
        fake_->startResults = c.start;
        fake_->pageResults = c.pages;
        fake_->endResult = c.end;
        Notify("GDI1.TMP");
        Pump();
        EXPECT_EQ(Exists("C/SPOOL/GDI1.TMP"), c.kept);
        EXPECT_EQ(Doc()->GetJobCount(), c.kept ? 1 : 0);
        // The loop stops after a kept job too; otherwise it would take the same head job again.
        EXPECT_FALSE(Frame()->m_bPrintLoop) << "the loop stopped";
        // The status bar says so, and not that the printer is still printing.
        EXPECT_EQ(Frame()->m_wndStatusBar.GetStatusText(),
                  c.kept ? "Printer: job ended" : "Printer: idle");
        // A job that did not start never gets a page call.
        if (!c.start.empty()) {
            EXPECT_TRUE(Calls("Page").empty());
        }
        TearDown();
    }
    // The framework calls TearDown once more after the body, so a fixture must exist then. With
    // eight cases that makes nine SetUps (one by the framework, seven in the loop, this one)
    // against nine TearDowns.
    SetUp();
}

TEST_F(ControlTest, HeadJobDeletedBeforeItsStartIsDroppedUnstarted) {
    ASSERT_TRUE(Start(""));
    Frame()->OnPause(); // keeps the loop from starting it
    Notify("GDI1.TMP");
    Frame()->OnResume(); // posts the loop's message; it has not run yet
    // The flag is already set when the loop's message is merely posted, so the delete below
    // happens with the loop marked as running but no job started.
    ASSERT_TRUE(Frame()->m_bPrintLoop);
    Frame()->GetQueueView()->GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    tsuser::ScriptMessageBoxes({{IDYES, ""}});
    Frame()->OnDeleteJobs();
    // The posted loop message is delivered only now and must cope with a queue that has become
    // empty.
    Pump();
    EXPECT_TRUE(Calls("StartDoc").empty());
    EXPECT_FALSE(Exists("C/SPOOL/GDI1.TMP"));
    EXPECT_EQ(Doc()->GetJobCount(), 0);
}

// A delete at the status display while the library is still starting the
// head job: its notice comes while the start pumps (and the start gives up or
// goes on), or just after the start gave up because of it. Each way the job
// goes with its file, no page is sent, and a "ByDLL" instance left with no
// job closes itself.
TEST_F(ControlTest, DeleteFromTheStatusDisplayDuringTheStartDropsTheJob) {
    // The first two cases deliver the notice inside the start call, which then returns 2 or 4; the
    // last returns 2 first and gets the notice afterwards.
    const struct {
        DWORD start;
        bool noticeInStart;
    } cases[] = {{2, true}, {4, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.noticeInStart);
        if (&c != &cases[0]) {
            SetUp();
        }
        ASSERT_TRUE(Start("ByDLL"));
        fake_->startResults = {c.start};
        fake_->onCall = [&](const std::string& call) {
            if (call == "StartDoc GDI1.TMP" && c.noticeInStart) {
                // Sent before the start call returns, so the frame learns of the delete before it
                // sees the start's result.
                NotifyState(LIBMSG_STATE_DELETED);
            }
        };
        Notify("GDI1.TMP");
        Pump();
        if (!c.noticeInStart) {
            // A start result of 2 alone keeps the job, as for a refused prompt; only the notice
            // turns it into a delete.
            ASSERT_TRUE(Exists("C/SPOOL/GDI1.TMP")) << "kept until the notice";
            NotifyState(LIBMSG_STATE_DELETED);
            Pump();
        }
        EXPECT_FALSE(Exists("C/SPOOL/GDI1.TMP"));
        EXPECT_TRUE(Calls("Page GDI1.TMP 1").empty());
        EXPECT_EQ(app_->m_pMainWnd, nullptr) << "closed itself";
        EXPECT_FALSE(Exists("C/RLQ4X00/SPOOLER.QUE"));
        TearDown();
    }
    SetUp();
}

TEST_F(ControlTest, AddingAFileWhileAJobPrintsStartsNoSecondLoop) {
    ASSERT_TRUE(Start(""));
    Put("C/DOCS/MINE.GDI", "a gdi file");
    tsuser::ScriptFileDialogs({std::string("C:\\DOCS\\MINE.GDI")});
    bool added = false;
    fake_->onCall = [&](const std::string& call) {
        // The flag limits this to one add: the first job makes this page call more than once, and
        // each further call would ask for another file.
        if (call == "Page GDI1.TMP 1" && !added) {
            added = true;
            Frame()->OnAddSpoolFile();
            Pump(); // a second loop would start here and take the head job away
        }
    };
    Notify("GDI1.TMP");
    Pump();
    // The first EndDoc must come before the second StartDoc. The added file prints under the name
    // of its spool copy, SPOOL1.TMP.
    const std::vector<std::string> expected = {"StartDoc GDI1.TMP", "EndDoc", "StartDoc SPOOL1.TMP",
                                               "EndDoc"};
    std::vector<std::string> got;
    for (const auto& c : fake_->calls) {
        if (c.rfind("StartDoc", 0) == 0 || c == "EndDoc") {
            got.push_back(c);
        }
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Doc()->GetJobCount(), 0);
    EXPECT_TRUE(Exists("C/DOCS/MINE.GDI")) << "the chosen file is copied, not moved";
}

TEST_F(ControlTest, CloseWhilePrintingClosesTheReaderBeforeTheJobEnds) {
    ASSERT_TRUE(Start(""));
    tsuser::ScriptMessageBoxes({{IDYES, ""}});
    fake_->onCall = [&](const std::string& call) {
        if (call == "Page GDI1.TMP 1") {
            fake_->onCall = nullptr;
            // Posted rather than sent, so the close is handled when messages are next pumped and
            // not inside the library's page call.
            PostMessageA(Frame()->m_hWnd, WM_CLOSE, 0, 0);
        }
    };
    Notify("GDI1.TMP");
    Notify("GDI2.TMP");
    Pump();
    const auto& calls = fake_->calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "ResetHandle");
    const auto end = std::find(calls.begin(), calls.end(), "EndDoc");
    ASSERT_NE(end, calls.end());
    // The page call with 0 closes the reader, and it has to be the very last call before EndDoc.
    EXPECT_EQ(*(end - 1), "Page GDI1.TMP 0");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Delete 0"), 1);
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
    // Yes kept both jobs, and their files, for the next start.
    CTsncpDoc reread;
    // The program has closed by now, so its own queue file can be read in place. The interrupted
    // first job must still be in it, next to the one that never started.
    ASSERT_TRUE(reread.OnOpenDocument("C:\\RLQ4X00\\SPOOLER.QUE"));
    EXPECT_EQ(reread.GetJobCount(), 2);
    EXPECT_TRUE(Exists("C/SPOOL/GDI1.TMP"));
    EXPECT_TRUE(Exists("C/SPOOL/GDI2.TMP"));
}

TEST_F(ControlTest, ResumeFromTheStatusDisplayRestartsTheLoopWithJobsQueued) {
    ASSERT_TRUE(Start(""));
    Pump();
    // The pause arrives as a state notice from the library's side, not through the frame's own
    // command, and must hold back new jobs just the same.
    NotifyState(LIBMSG_STATE_PAUSED); // paused at the status display
    Notify("GDI1.TMP");
    Notify("GDI2.TMP");
    Pump();
    EXPECT_TRUE(Calls("StartDoc").empty());
    EXPECT_EQ(Frame()->m_wndStatusBar.GetStatusText(), "Printer: paused");
    NotifyState(LIBMSG_STATE_RESUMED);
    Pump();
    // No new job arrives after the resume, so the notice itself has to restart the loop for both
    // waiting jobs.
    EXPECT_EQ(Calls("StartDoc").size(), 2u);
    EXPECT_EQ(Doc()->GetJobCount(), 0);
}

TEST_F(ControlTest, NamesThatAreNotPlainJobFilesAreDroppedUntouched) {
    ASSERT_TRUE(Start(""));
    // While paused, a job accepted by mistake would stay in the queue and be counted at the end
    // instead of being printed away.
    Frame()->OnPause();
    Put("C/VICTIM.TXT", "keep me");
    JobRecord unterminated = Record("");
    // Fills the name to its last byte with no terminator; reading it as a plain C string would run
    // on into the fields behind it.
    std::memset(unterminated.fileName, 'A', sizeof unterminated.fileName);
    // Each name could lead out of the spool directory or names no file. Joined to C:\SPOOL, for
    // example, ..\VICTIM.TXT would mean C:\VICTIM.TXT, the file checked below.
    for (const JobRecord& r : {Record("..\\VICTIM.TXT"), Record("X/VICTIM.TXT"),
                               Record("C:VICTIM.TXT"), Record(".."), Record(""), unterminated}) {
        NotifyRecord(r);
    }
    JobRecord other = Record("GDI5.TMP");
    // The name is acceptable here; the job source alone makes the frame drop the record.
    other.jobSource = 2;
    NotifyRecord(other);
    EXPECT_EQ(Doc()->GetJobCount(), 0);
    EXPECT_EQ(Get("C/VICTIM.TXT"), "keep me");
}

TEST_F(ControlTest, ClosePromptYesNoCancel) {
    struct Case {
        int answer;
        bool windowStays;
        bool filesKept;
        bool queueFile;
    };
    // Yes closes and keeps the jobs for the next start, No closes and deletes the spool files and
    // the queue file, and Cancel leaves everything as it was.
    const Case cases[] = {
        {IDYES, false, true, true}, {IDNO, false, false, false}, {IDCANCEL, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(tsuser::AnswerName(c.answer));
        if (&c != &cases[0]) {
            SetUp();
        }
        ASSERT_TRUE(Start(""));
        // Paused, so that all three jobs are still waiting when the prompt comes.
        Frame()->OnPause();
        for (const char* name : {"GDI1.TMP", "GDI2.TMP", "GDI3.TMP"}) {
            Notify(name);
        }
        Pump();
        tsuser::ScriptMessageBoxes({{c.answer, ""}});
        SendMessageA(Frame()->m_hWnd, WM_CLOSE, 0, 0);
        Pump();
        const auto log = tsuser::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        // The mask strips the icon and default-button bits, so only the set of buttons is
        // compared.
        EXPECT_EQ(log[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(app_->m_pMainWnd != nullptr, c.windowStays);
        EXPECT_EQ(Exists("C/SPOOL/GDI2.TMP"), c.filesKept);
        EXPECT_EQ(Exists("C/RLQ4X00/SPOOLER.QUE"), c.queueFile);
        if (c.answer == IDYES) {
            CTsncpDoc reread;
            ASSERT_TRUE(reread.OnOpenDocument("C:\\RLQ4X00\\SPOOLER.QUE"));
            EXPECT_EQ(reread.GetJobCount(), 3);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(ControlTest, AddSpoolFileCases) {
    struct Case {
        const char* name;
        WORD isGdi;
        WORD model;
        WORD resolution;
        const char* box; // the text shown, or nullptr
        int jobs;
    };
    // Model and resolution code are judged together: code 2 is accepted for model 68 but refused
    // for model 70, which takes code 3.
    const Case cases[] = {
        {"a GDI file", 0, 68, 2, nullptr, 1},
        {"not a GDI file", 0xFFFF, 68, 2, "The file is not a GDI file", 0},
        {"model 70 with code 2", 0, 70, 2, "cannot print this file's resolution", 0},
        {"model 70 with code 3", 0, 70, 3, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            SetUp();
        }
        ASSERT_TRUE(Start(""));
        // Keeps an accepted job in the queue, so that its record can be looked at below.
        Frame()->OnPause();
        fake_->isGdiResult = c.isGdi;
        fake_->printerType = c.model;
        fake_->resolutionCode = c.resolution;
        Put("C/DOCS/MINE.GDI", "a file");
        tsuser::ScriptFileDialogs({std::string("C:\\DOCS\\MINE.GDI")});
        SendMessageA(Frame()->m_hWnd, WM_COMMAND, 8003, 0);
        EXPECT_EQ(Doc()->GetJobCount(), c.jobs);
        // A refused file must leave no copy in the spool directory, or copies without a job would
        // pile up there.
        EXPECT_EQ(Exists("C/SPOOL/SPOOL1.TMP"), c.jobs == 1) << "the copy stays only for a job";
        const auto log = tsuser::MessageBoxLog();
        if (c.box == nullptr) {
            EXPECT_TRUE(log.empty());
            const JobRecord& r = Doc()->GetHeadJob()->m_record;
            EXPECT_STREQ(r.fileName, "SPOOL1.TMP");
            EXPECT_EQ(r.jobId, 77);
            EXPECT_EQ(r.jobSource, JOB_SOURCE_GDI_FILE);
            EXPECT_EQ(Frame()->m_wndToolBar.IsButtonEnabled(4), FALSE);
        } else {
            ASSERT_EQ(log.size(), 1u);
            // Only a part of the text is looked for, so the wording around it may change.
            EXPECT_NE(log[0].text.find(c.box), std::string::npos) << log[0].text;
        }
        TearDown();
    }
    SetUp();
}

TEST_F(ControlTest, PauseResumeAndDeleteByCommandWithTheirTextsAndButtons) {
    ASSERT_TRUE(Start(""));
    Pump();
    CMainFrame* f = Frame();
    SendMessageA(f->m_hWnd, WM_COMMAND, 8001, 0);
    EXPECT_EQ(f->m_wndStatusBar.GetStatusText(), "Printer: paused");
    EXPECT_FALSE(f->m_wndToolBar.IsButtonEnabled(0));
    EXPECT_TRUE(f->m_wndToolBar.IsButtonEnabled(1));
    Notify("GDI1.TMP");
    Notify("GDI2.TMP");
    Pump();
    EXPECT_TRUE(Calls("StartDoc").empty());

    // The Delete key on the second row, answered Yes.
    f->GetQueueView()->GetListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    tsuser::ScriptMessageBoxes({{IDYES, ""}});
    SendMessageA(f->GetQueueView()->m_hWnd, WM_KEYDOWN, 0x2E, 0);
    // No Pump is needed: the key message was sent, so the prompt, the delete and the removal of
    // the file are done when it returns.
    EXPECT_EQ(Doc()->GetJobCount(), 1);
    EXPECT_FALSE(Exists("C/SPOOL/GDI2.TMP"));
    EXPECT_FALSE(f->m_wndToolBar.IsButtonEnabled(4));

    SendMessageA(f->m_hWnd, WM_COMMAND, 8002, 0);
    // The buttons must change with the command itself, before any message is pumped.
    EXPECT_TRUE(f->m_wndToolBar.IsButtonEnabled(0));
    EXPECT_FALSE(f->m_wndToolBar.IsButtonEnabled(1));
    Pump();
    EXPECT_EQ(Calls("StartDoc"), std::vector<std::string>{"StartDoc GDI1.TMP"});
    EXPECT_EQ(f->m_wndStatusBar.GetStatusText(), "Printer: idle");
    // Idle processing refreshes the buttons through their update handlers, which must agree with
    // the state the commands set directly.
    app_->OnIdle(0);
    EXPECT_TRUE(f->m_wndToolBar.IsButtonEnabled(0)) << "8001 enabled while not paused";
    EXPECT_FALSE(f->m_wndToolBar.IsButtonEnabled(1));
}

} // namespace

namespace {

TEST_F(ControlTest, OnlyTheExactWordByDllMakesAnInstanceCloseItself) {
    const struct {
        const char* line;
        BOOL stayOpen;
    } cases[] = {{"ByDLL", FALSE}, {"bydll", TRUE}, {"BYDLL", TRUE}, {"ByDLL x", TRUE}, {"", TRUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (&c != &cases[0]) {
            SetUp();
        }
        ASSERT_TRUE(Start(c.line));
        EXPECT_EQ(app_->m_bStayOpen, c.stayOpen);
        TearDown();
    }
    SetUp();
}

TEST_F(ControlTest, AStartFindingTheEventButNoWindowWaitsThenHandsOver) {
    // Another instance holds the event and has no window registered (it is
    // closing itself): this start waits its bounded time, signals, and ends.
    CEvent other(FALSE, FALSE, CTsncpApp().m_pszAppName);
    const DWORD before = GetTickCount();
    EXPECT_FALSE(Start("ByDLL"));
    // The unsigned difference stays right even if the tick count wraps between the two readings.
    EXPECT_GE(GetTickCount() - before, CTsncpApp::kOtherInstanceWaitMs);
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
    // A timeout of 0 only tests the event, so a missing signal fails at once instead of hanging.
    EXPECT_TRUE(other.Lock(0)) << "the running instance was signalled";
}

} // namespace
