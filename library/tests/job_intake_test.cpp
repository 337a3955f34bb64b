// Starting the control program and handing it jobs, with real processes: a
// small program in the root's program directory stands in for NQTSCP.EXE.
#include "coord_fixture.h"

#include "settings_text.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// The peer program logs its start, its registration and the notices it takes to a text file in the
// root. The tests judge a call by its return value, by that log, by the INI file and by the shared
// context, so each test needs its own root.
class JobIntake : public CoordRoot {
  protected:
    void SetUp() override {
        CoordRoot::SetUp();
        std::filesystem::copy_file(NQTSLIB_SO, system_ / "NQTSLIB.DLL");
        std::filesystem::copy_file(NQMFPL_SO, system_ / "NQMFPL.DLL");
        std::filesystem::create_directories(root_ / "C" / "NQ");
        std::filesystem::copy_file(COORD_PEER, root_ / "C" / "NQ" / "NQTSCP.EXE");
        std::filesystem::copy_file(COORD_PEER, root_ / "C" / "NQ" / "NQTPSD.EXE");
        // LastJobID=41 makes 42 the first number given. The file number appears in hex in the
        // entry name, so job 0x1A finds its title under GDI1A.TMP. The two Kept entries show
        // whether a title is left in place or removed.
        WriteIni("[Directory]\nTARGETDIR=C:\\NQ\n"
                 "[Spooler]\nSpoolDir=C:\\SPOOL\nLastJobID=41\n"
                 "[Printer]\nPrinterModel=69\n"
                 "[Net Servers]\nGDIJobSettings=91\n"
                 "[JobDescriptions]\nGDI1A.TMP=Quarterly report\nGDI30.TMP=Kept\nGDI40.TMP=Kept\n");
        AttachInProcess();
    }

    // The variables belong to the whole process and a started peer inherits them, so one left set
    // would change the peers of the next test.
    void TearDown() override {
        for (const char* name :
             {"COORD_PEER_REGISTER_DELAY_MS", "COORD_PEER_BUSY_MS", "COORD_PEER_IGNORE",
              "COORD_PEER_SLOT", "COORD_PEER_PAUSE_ON_NOTICE"}) {
            unsetenv(name);
        }
        // Ends the peers still running, so that nothing outlives the root.
        for (const auto& w : tsuser::Windows()) {
            // The id goes straight to SIGKILL, so the class name must match before a window's
            // owner is ended.
            if (w.className == "CoordPeer") {
                kill(w.processId, SIGKILL);
            }
        }
        CoordRoot::TearDown();
    }

    // The file is read afresh on each call. While no peer has written to it the stream fails to
    // open and the result is empty, which is how tests see that nothing was started.
    std::vector<std::string> Log() const {
        std::ifstream in(root_ / "coord-peer.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& line : Log()) {
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    // An ASSERT returns from this helper alone, so the calling test runs on after a failure here.
    static void KillOwner(HWND window) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        // A pid of 0 must stop here, because kill(0, ...) signals the caller's own process group.
        ASSERT_NE(pid, 0u);
        kill(static_cast<pid_t>(pid), SIGKILL);
        // The signal takes a moment to land.
        for (int i = 0; i < 200 && IsWindow(window); ++i) {
            Sleep(10);
        }
    }
};

TEST_F(JobIntake, GetHandleStartsTheControlProgramAndWaitsForItToRegister) {
    // A show value of -1 asks for the window without starting a program, so an empty slot gives
    // null.
    EXPECT_EQ(GetHandle(0, -1, nullptr), nullptr);
    EXPECT_TRUE(Log().empty()) << "asking only starts nothing";

    // Slower to register than the 500 ms a started program used to get.
    setenv("COORD_PEER_REGISTER_DELAY_MS", "1500", 1);
    HWND control = GetHandle(0, 7, "ByDLL");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsWindow(control));
    auto log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "start C:\\NQ\\NQTSCP.EXE ByDLL show=7");
    EXPECT_EQ(log[1].rfind("registered ", 0), 0u);

    // With a live window in the slot both forms return it, and the single start line proves that
    // no second process was made.
    EXPECT_EQ(GetHandle(0, 7, "ByDLL"), control);
    EXPECT_EQ(GetHandle(0, -1, nullptr), control);
    EXPECT_EQ(Count("start"), 1u);
}

TEST_F(JobIntake, PortMonitorJobReachesTheControlProgramWithItsRecord) {
    EXPECT_EQ(PortMonitorSpoolAJob(0x1A, 3), 42u);
    EXPECT_EQ(PortMonitorSpoolAJob(0x1B, 3), 43u);
    auto log = Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "notice 501 4294967295 42 GDI1A.TMP Quarterly report cap=5 res=1 opt1=3 "
                      "opt2=2 density=5 source=3");
    EXPECT_EQ(log[3], "notice 501 4294967295 43 GDI1B.TMP Untitled cap=5 res=1 opt1=3 opt2=2 "
                      "density=5 source=3");

    // A delivered job uses up its title entry and stores its number. 0x1B had no entry, hence
    // Untitled in its notice.
    std::string ini = ReadIni();
    EXPECT_EQ(ini.find("GDI1A.TMP"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LastJobID=43"), std::string::npos) << ini;
    EXPECT_STREQ(Ctx().spoolRequest.fileName, "GDI1B.TMP");
    EXPECT_EQ(Ctx().mailboxBusy[0], 0u);
}

TEST_F(JobIntake, SpoolAJobNumbersTheCallersRecord) {
    struct Case {
        WORD kind;
        uint16_t mark;
        const char* title;
    };
    // The kind decides the mark kept with the request: kind 1 gives 1 and kind 2 gives 0. The
    // title passes through unchanged for both.
    for (Case c : {Case{1, 1, "given"}, Case{2, 0, "given"}}) {
        JobRecord record{};
        record.jobSource = 3;
        std::strcpy(record.fileName, "SPOOL7.TMP");
        std::strcpy(record.title, "given");
        DWORD number = SpoolAJob(&record, c.kind);
        ASSERT_NE(number, 0u);
        // The number is written back into the caller's record as well as returned.
        EXPECT_EQ(record.jobId, number);
        EXPECT_EQ(Ctx().spoolRequest.recordMark, c.mark);
        EXPECT_STREQ(Ctx().spoolRequest.title, c.title);
    }
    EXPECT_EQ(SpoolAJob(nullptr, 1), 0u);
}

TEST_F(JobIntake, ASlotWhoseProgramWasKilledCountsAsEmpty) {
    HWND first = GetHandle(0, 7, "ByDLL");
    ASSERT_NE(first, nullptr);
    KillOwner(first);
    // This must be read before the next query, because GetHandle itself finds the window dead and
    // clears the slot, even when it is only asking.
    EXPECT_EQ(Ctx().slotWindow[0], tsuser::WindowId(first)) << "nobody reset the slot";
    EXPECT_EQ(GetHandle(0, -1, nullptr), nullptr);
    EXPECT_EQ(Ctx().slotWindow[0], 0u);
    HWND second = GetHandle(0, 7, "ByDLL");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Count("start"), 2u);
}

TEST_F(JobIntake, NoJobIsLostWhileTheControlProgramIsBusy) {
    // The control program does not look at its messages for 2.5 s, longer
    // than a sender waits for a full mailbox.
    setenv("COORD_PEER_BUSY_MS", "2500", 1);
    // The program is started before the threads, so the three senders compete for one mailbox of a
    // running but busy program.
    ASSERT_NE(GetHandle(0, 7, "ByDLL"), nullptr);
    DWORD numbers[3] = {};
    std::vector<std::thread> senders;
    for (int i = 0; i < 3; ++i) {
        // Each thread writes its own element, and the array is read only after the joins, so no
        // lock is needed.
        senders.emplace_back(
            [&numbers, i] { numbers[i] = PortMonitorSpoolAJob(static_cast<WORD>(0x20 + i), 3); });
    }
    for (auto& t : senders) {
        t.join();
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(numbers[i], 0u) << i;
        char expected[32];
        // For i = 1 this gives " GDI21.TMP ". The blanks on both sides keep it from matching
        // inside a longer name.
        std::snprintf(expected, sizeof expected, " GDI%X.TMP ", 0x20 + i);
        size_t found = 0;
        for (const auto& line : Log()) {
            found += line.find(expected) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(found, 1u) << expected;
    }
    EXPECT_EQ(Count("notice 501"), 3u);
    EXPECT_EQ(Count("none"), 0u);
}

TEST_F(JobIntake, AJobNobodyTookIsNotAnnounced) {
    setenv("COORD_PEER_IGNORE", "1", 1);
    // The peer sees the notice but does not take it. The sender then gets 0 instead of a number,
    // and the notice must not stay behind for a later reader.
    EXPECT_EQ(PortMonitorSpoolAJob(0x30, 3), 0u);
    EXPECT_EQ(Count("ignored"), 1u);
    EXPECT_NE(ReadIni().find("GDI30.TMP=Kept"), std::string::npos) << "the title stays";
    LibMessage notice{};
    EXPECT_EQ(TSLibGetMsg(&notice, 0), 0u) << "the notice was withdrawn";
    EXPECT_EQ(Ctx().mailboxBusy[0], 0u);
}

TEST_F(JobIntake, ASendToAControlProgramThatIsKilledGoesToTheNextInstance) {
    setenv("COORD_PEER_BUSY_MS", "60000", 1);
    HWND control = GetHandle(0, 7, "ByDLL");
    ASSERT_NE(control, nullptr);
    unsetenv("COORD_PEER_BUSY_MS"); // the instance started next takes its notice at once
    DWORD number = 0;
    // The sender needs its own thread, as the call does not return while the busy peer leaves the
    // notice untaken.
    std::thread sender([&number] { number = PortMonitorSpoolAJob(0x40, 3); });
    // Gives the sender time to place its notice before the window is killed. The peer stays busy
    // for 60 s, so it cannot take the notice in that time.
    Sleep(300);
    KillOwner(control);
    sender.join();
    // The window vanished before it took the notice: the job is offered once more.
    EXPECT_NE(number, 0u);
    EXPECT_NE(GetHandle(0, -1, nullptr), control);
    EXPECT_EQ(ReadIni().find("GDI40.TMP=Kept"), std::string::npos) << "the title went with it";
    EXPECT_EQ(Ctx().mailboxBusy[0], 0u);
}

TEST_F(JobIntake, ProgramsThatNotifyEachOtherAtOnceBothComplete) {
    // A spooled job prints; this process is the control program, the
    // status display pauses while it is being told of the control program's pause.
    Ctx().jobState = 1;
    Ctx().activeJobKind = 1;
    // This process's own receiver fills slot 0, so the peer's notice comes back here while
    // PausePrinter is still sending. Each side has to serve incoming notices while it waits, or
    // both would block.
    HWND control = Receiver(0);
    SetHandle(control, 0);
    // Set before GetHandle, since the peer gets its environment when it is started.
    setenv("COORD_PEER_SLOT", "3", 1);
    setenv("COORD_PEER_PAUSE_ON_NOTICE", "1", 1);
    ASSERT_NE(GetHandle(3, 9, "ByDLL"), nullptr);
    EXPECT_EQ(Log()[0], "start C:\\NQ\\NQTPSD.EXE ByDLL show=9");

    PausePrinter(0);
    EXPECT_EQ(Ctx().jobState, 3u);
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].notice.code, LIBMSG_PRINTERSTATE);
    EXPECT_EQ(Got()[0].notice.value, LIBMSG_STATE_PAUSED);
    // The blank after the 0 ends that field, so a longer number starting with 0 does not count.
    EXPECT_EQ(Count("notice 500 0 "), 1u);
    EXPECT_EQ(Count("paused"), 1u);
}

struct LaunchCase {
    const char* targetDir;
    DWORD slot;
    std::vector<std::string> boxes; // texts, in order
};

TEST_F(JobIntake, RefusedAndFailedStartsShowTheirBoxes) {
    // With the file gone, slot 3 names a program that cannot be started, while the first three
    // cases are turned down for their directory text.
    std::filesystem::remove(root_ / "C" / "NQ" / "NQTPSD.EXE");
    const LaunchCase cases[] = {
        {"", 0, {"Cannot spool the job!"}},
        {"C:\\NQ\" x \"", 0, {"Cannot spool the job!"}},
        {"C:\\NQ & touch pwned", 0, {"Cannot spool the job!"}},
        {"C:\\NQ", 3, {"Cannot run Printer Status Display!"}},
        {"C:\\NQ", 5, {"Executed module is not expected. Default is TPSD module."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targetDir);
        tsuser::ClearMessageBoxLog();
        // Written straight into the context, so the cases need neither a new INI file nor a new
        // attach.
        tslib::CopyBounded(Ctx().targetDir, c.targetDir);
        EXPECT_EQ(GetHandle(c.slot, 7, "ByDLL"), nullptr);
        auto log = tsuser::MessageBoxLog();
        ASSERT_EQ(log.size(), c.boxes.size());
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].text, c.boxes[i]);
        }
        // Slot 5 has no program of its own and gives a warning, where the other cases give an
        // error box with the exclamation icon.
        if (c.slot == 5) {
            EXPECT_EQ(log[0].caption, "Corvantis RL-Q4800/Q4600/Q4200 DLL Warning");
        } else {
            EXPECT_EQ(log[0].caption, "Corvantis RL-Q4800/Q4600/Q4200 DLL Error");
            EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        }
    }
    EXPECT_TRUE(Log().empty());
    // The file would appear if the text after the ampersand were run as a command.
    EXPECT_FALSE(std::filesystem::exists(root_ / "C" / "pwned"));

    tslib::CopyBounded(Ctx().targetDir, "");
    // With no directory the program cannot start, so the job gets 0 and its title entry stays for
    // another try.
    EXPECT_EQ(PortMonitorSpoolAJob(0x1A, 3), 0u);
    EXPECT_NE(ReadIni().find("GDI1A.TMP=Quarterly report"), std::string::npos);
}

} // namespace
