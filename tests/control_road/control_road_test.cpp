// The road through the control program in real processes: the port monitor's
// hand-over (tssample --announce), the library starting NQTSCP.EXE "ByDLL",
// the program queueing and printing every job to the emulator daemon and
// closing itself; a program killed mid-job loses no queued job.
#include "commctrl_toolbar.h"
#include "job_record.h"
#include "job_file_pages.h"
#include "png_bits.h"
#include "printer_model.h"
#include "road_tools.h"
#include "running_programs.h"
#include "shell_command.h"
#include "ts_root.h"
#include "ts_user.h"
#include "winkernel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::PngBits;
using testsupport::Quoted;
using testsupport::Shell;

Bytes ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// The decoded pages of a job file.
std::vector<Bytes> JobPages(const fs::path& file) {
    std::vector<Bytes> pages;
    for (auto& page : testsupport::JobPages(file)) {
        pages.push_back(std::move(page.bits));
    }
    return pages;
}

class ControlRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        root_ = fs::temp_directory_path() / ("controlroad_" + std::to_string(::getpid()) + name);
        fs::remove_all(root_);
        ASSERT_TRUE(Shell(Quoted(TS_INSTALLER) + " --root " + Quoted(root_) + " --build " +
                          Quoted(TS_BUILD_DIR) + " >/dev/null"));
        env_ = "TS_ROOT=" + Quoted(root_) + " ";
        answers_ = root_ / "answers.txt";
        // Model 70 asks about every 600-dpi page; No prints it.
        std::ofstream out(answers_);
        for (int i = 0; i < 40; ++i) {
            out << "IDNO 600 dpi\n";
        }
    }
    void TearDown() override {
        for (pid_t pid : ControlPids()) {
            kill(pid, SIGKILL);
        }
        // The status display the library started at a printer condition.
        for (pid_t pid : testsupport::ProcessesRunning((root_ / "C/RLQ4X00/NQTPSD.EXE").string())) {
            kill(pid, SIGKILL);
        }
        if (printerStarted_) {
            Printer("stop");
        }
        fs::remove_all(root_);
    }

    void SetPrinterModel(int model) { ASSERT_TRUE(testsupport::SetPrinterModel(root_, model)); }
    // The printer's script (conditions it raises by itself) is optional.
    bool StartPrinter(int model, int pageMs, const std::string& script = {}) {
        printerStarted_ = Road().StartPrinter(model, pageMs, root_ / "printer.script", script);
        return printerStarted_;
    }
    testsupport::RoadTools Road() const { return {root_, env_, TS_PRINTER, TS_SAMPLE}; }
    bool Printer(const std::string& command) { return Road().Printer(command); }
    // A visible window of this root by its caption, or nullptr.
    HWND WindowTitled(const std::string& title) const {
        for (const auto& w : tsuser::Windows()) {
            if (w.caption == title && w.visible) {
                return tsuser::FromId(w.id);
            }
        }
        return nullptr;
    }
    // The frame's toolbar (a window of the program's process).
    HWND ToolBarOf(HWND frame) const {
        for (const auto& w : tsuser::Windows()) {
            if (w.className == "ToolbarWindow32" && tsuser::FromId(w.parent) == frame) {
                return tsuser::FromId(w.id);
            }
        }
        return nullptr;
    }
    // The text of the program's status bar: "Ready" until its print loop
    // first shows the printer's state, once the program is wholly started.
    std::string StateText() const {
        for (const auto& w : tsuser::Windows()) {
            if (w.className == "msctls_statusbar32") {
                return w.caption;
            }
        }
        return {};
    }
    std::string PrinterLog() const { return Road().PrinterLog(); }
    std::string BoxLog() const { return Road().MessageBoxLog(); }
    // Draws a job and stores it in the spool directory, not announced; its file name.
    std::string Draw(int pages) { return Road().Draw(pages); }
    fs::path SpoolFile(const std::string& name) const { return Road().SpoolFile(name); }
    // The port monitor's hand-over; the library starts the control program when none runs.
    bool Announce(const std::string& name) {
        return Road().Announce(name, "TS_MSGBOX_SCRIPT=" + Quoted(answers_) + " ");
    }
    // The control program's processes of this root.
    std::vector<pid_t> ControlPids() const {
        return testsupport::ProcessesRunning((root_ / "C/RLQ4X00/NQTSCP.EXE").string());
    }
    // Waits until the condition holds (at most seconds).
    template <typename Cond> bool WaitFor(Cond cond, int seconds) {
        return testsupport::WaitFor(cond, seconds, std::chrono::milliseconds(100));
    }
    std::vector<fs::path> Pngs() const { return Road().PrintedPngs(); }
    // The printed pages from index first on equal the jobs' pages in order.
    void ExpectPrinted(size_t first, const std::vector<std::vector<Bytes>>& jobs) {
        const auto pngs = Pngs();
        size_t at = first;
        for (size_t j = 0; j < jobs.size(); ++j) {
            for (size_t p = 0; p < jobs[j].size(); ++p, ++at) {
                SCOPED_TRACE("job " + std::to_string(j + 1) + " page " + std::to_string(p + 1));
                ASSERT_LT(at, pngs.size());
                uint32_t width = 0;
                uint32_t height = 0;
                EXPECT_TRUE(PngBits(pngs[at], &width, &height) == jobs[j][p]);
            }
        }
        EXPECT_EQ(at, pngs.size()) << "no page printed twice";
    }
    std::string Ini() const {
        std::ifstream in(root_ / "C/WINNT/system32/NQGDI.INI");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    fs::path root_;
    fs::path answers_;
    std::string env_;
    bool printerStarted_ = false;
};

class ControlRoadModels : public ControlRoad, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Models, ControlRoadModels, ::testing::Values(68, 69, 70));

TEST_P(ControlRoadModels, TheLibraryStartsTheProgramWhichPrintsTheJobAndCloses) {
    SetPrinterModel(GetParam());
    ASSERT_TRUE(StartPrinter(GetParam(), 50));
    const std::string name = Draw(3);
    ASSERT_EQ(name, "GDI1.TMP");
    const auto sent = JobPages(SpoolFile(name));
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_NE(Ini().find("GDI1.TMP="), std::string::npos);
    ASSERT_TRUE(Announce(name));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(SpoolFile(name)) && ControlPids().empty(); }, 60))
        << "the job file is deleted and the program closed itself";
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= 3; }, 20));
    ExpectPrinted(0, {sent});
    EXPECT_EQ(Ini().find("GDI1.TMP="), std::string::npos) << "the title's key is gone";
    EXPECT_FALSE(fs::exists(root_ / "C/RLQ4X00/SPOOLER.QUE"));
}

TEST_F(ControlRoad, ThreeJobsArrivingFastPrintInOrder) {
    ASSERT_TRUE(StartPrinter(68, 50));
    std::vector<std::string> names;
    std::vector<std::vector<Bytes>> sent;
    for (int pages : {2, 1, 3}) {
        names.push_back(Draw(pages));
        sent.push_back(JobPages(SpoolFile(names.back())));
    }
    for (const auto& name : names) {
        ASSERT_TRUE(Announce(name)) << name;
    }
    EXPECT_TRUE(WaitFor(
        [&] {
            return ControlPids().empty() &&
                   std::none_of(names.begin(), names.end(),
                                [&](const std::string& n) { return fs::exists(SpoolFile(n)); });
        },
        90));
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= 6; }, 20));
    ExpectPrinted(0, sent);
}

TEST_F(ControlRoad, KilledOnPageTwoLosesNoJobAndTheNextStartPrintsThemAll) {
    ASSERT_TRUE(StartPrinter(68, 1500));
    std::vector<std::string> names;
    std::vector<std::vector<Bytes>> sent;
    for (int pages : {3, 1, 1, 1}) {
        names.push_back(Draw(pages));
        sent.push_back(JobPages(SpoolFile(names.back())));
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Announce(names[static_cast<size_t>(i)]));
    }
    // Page 1 is out: the program now sends page 2.
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= 1; }, 60));
    const auto pids = ControlPids();
    ASSERT_EQ(pids.size(), 1u);
    kill(pids[0], SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return ControlPids().empty(); }, 10));
    // The pages already in the printer still come out; wait until it is idle.
    size_t before = Pngs().size();
    for (int still = 0; still < 40;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const size_t now = Pngs().size();
        still = now == before ? still + 1 : 0;
        before = now;
    }

    const Bytes queue = ReadAll(root_ / "C/RLQ4X00/SPOOLER.QUE");
    ASSERT_EQ(queue.size(), 2u + (12 + 1 + 25 + 4 + 360) + 2 * (2 + 1 + 25 + 4 + 360));
    EXPECT_EQ(queue[0], 3);
    size_t at = 2;
    for (int i = 0; i < 3; ++i) {
        at += i == 0 ? 12 : 2;
        const std::string path(reinterpret_cast<const char*>(&queue[at + 1]), queue[at]);
        EXPECT_EQ(path, "C:\\RLQ4X00\\SPOOL\\" + names[static_cast<size_t>(i)]);
        at += 1 + queue[at] + 4;
        JobRecord record{};
        std::memcpy(&record, &queue[at], sizeof record);
        EXPECT_STREQ(record.fileName, names[static_cast<size_t>(i)].c_str());
        EXPECT_EQ(record.jobSource, JOB_SOURCE_GDI_FILE);
        EXPECT_EQ(record.fileSize, fs::file_size(SpoolFile(names[static_cast<size_t>(i)])));
        at += sizeof record;
    }

    // A fourth job starts the program again: every job prints, the first from page 1.
    ASSERT_TRUE(Announce(names[3]));
    EXPECT_TRUE(WaitFor(
        [&] {
            return ControlPids().empty() &&
                   std::none_of(names.begin(), names.end(),
                                [&](const std::string& n) { return fs::exists(SpoolFile(n)); });
        },
        120));
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= before + 6; }, 30));
    ExpectPrinted(before, sent);
}

// The printer goes off on page 2 and comes back: the job goes on, every
// page comes out once and in order, and the program ends as after any job.
TEST_F(ControlRoad, PrinterOffMidJobPrintsEveryPageOnceAndCloses) {
    ASSERT_TRUE(StartPrinter(68, 200, "at-page 2 fault power-off for 12000\n"));
    const std::string name = Draw(4);
    const auto sent = JobPages(SpoolFile(name));
    ASSERT_TRUE(Announce(name));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(SpoolFile(name)) && ControlPids().empty(); }, 120))
        << "the job file is deleted and the program closed itself";
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= sent.size(); }, 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ExpectPrinted(0, {sent});
    EXPECT_EQ(BoxLog().find("Cannot run Printer Status Display!"), std::string::npos) << BoxLog();
}

// A job that finds the printer off: after the retries the library asks box
// 5543; No leaves the job unstarted with its file and its place in the queue
// file, the program waits. The next job's notice, the printer on again,
// prints both in order.
TEST_F(ControlRoad, NoToPowerOffBoxKeepsTheJobAndTheNextNoticePrintsIt) {
    ASSERT_TRUE(StartPrinter(68, 50));
    ASSERT_TRUE(Printer("fault power-off"));
    std::ofstream(answers_) << "IDNO Power off or cable problem\n";
    const std::string first = Draw(2);
    const auto firstPages = JobPages(SpoolFile(first));
    ASSERT_TRUE(Announce(first));
    ASSERT_TRUE(WaitFor(
        [&] {
            return BoxLog().find("Power off or cable problem ! Do you want to wait (Y/N) ?") !=
                   std::string::npos;
        },
        60))
        << BoxLog();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(fs::exists(SpoolFile(first))) << "a job not started keeps its file";
    EXPECT_EQ(ControlPids().size(), 1u) << "the program stays with its queued job";
    const Bytes queue = ReadAll(root_ / "C/RLQ4X00/SPOOLER.QUE");
    ASSERT_GE(queue.size(), 2u);
    EXPECT_EQ(queue[0], 1) << "the queue file keeps the job";
    EXPECT_TRUE(Pngs().empty());

    ASSERT_TRUE(Printer("clear power-off"));
    const std::string second = Draw(1);
    const auto secondPages = JobPages(SpoolFile(second));
    ASSERT_TRUE(Announce(second));
    EXPECT_TRUE(WaitFor(
        [&] {
            return ControlPids().empty() && !fs::exists(SpoolFile(first)) &&
                   !fs::exists(SpoolFile(second));
        },
        90));
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= 3; }, 20));
    ExpectPrinted(0, {firstPages, secondPages});
}

TEST_F(ControlRoad, ASecondStartBringsTheFirstInstanceForward) {
    tsroot::SetRootDir(root_);
    constexpr char kTitle[] = "RL-Q4X00 Print Job Control";
    auto controlWindow = [&]() -> HWND {
        for (const auto& w : tsuser::Windows()) {
            if (w.caption == kTitle && w.parent == 0) {
                return tsuser::FromId(w.id);
            }
        }
        return nullptr;
    };
    ASSERT_GT(WinExec("C:\\RLQ4X00\\NQTSCP.EXE", SW_SHOWNORMAL), 31u);
    ASSERT_TRUE(WaitFor([&] { return controlWindow() != nullptr; }, 20));
    const HWND first = controlWindow();
    ASSERT_EQ(ControlPids().size(), 1u);
    // Its window has its caption from its creation on; a start signalled before
    // the program knows its main window only beeps.
    ASSERT_TRUE(WaitFor([&] { return StateText() == "Printer: idle"; }, 20)) << StateText();

    // Another window is in front; a second start ends without a window of its own.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RoadFront";
    RegisterClassA(&wc);
    HWND front = CreateWindowA("RoadFront", "front", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(SetForegroundWindow(front));
    ShowWindow(first, SW_MINIMIZE);
    ASSERT_GT(WinExec("C:\\RLQ4X00\\NQTSCP.EXE", SW_SHOWNORMAL), 31u);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == first && !IsIconic(first); }, 20))
        << "the first instance comes forward, restored";
    EXPECT_TRUE(WaitFor([&] { return ControlPids().size() == 1; }, 20));
    EXPECT_EQ(controlWindow(), first);

    // An empty queue closes without a prompt and leaves no queue file.
    PostMessageA(first, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return ControlPids().empty(); }, 20));
    EXPECT_FALSE(fs::exists(root_ / "C/RLQ4X00/SPOOLER.QUE"));
    DestroyWindow(front);
}

// The settings reach the printer: power save on and off through the program's
// dialog (the emulator hears it, [PrinterStyle] IdleInterval records it), and
// the model update tells the emulated printer's model.
TEST_F(ControlRoad, PowerSaveAndModelUpdateReachTheEmulatedPrinter) {
    tsroot::SetRootDir(root_);
    SetPrinterModel(69);
    ASSERT_TRUE(StartPrinter(69, 50));
    ASSERT_GT(WinExec("C:\\RLQ4X00\\NQTSCP.EXE", SW_SHOWNORMAL), 31u);
    ASSERT_TRUE(WaitFor([&] { return WindowTitled("RL-Q4X00 Print Job Control") != nullptr; }, 20));
    const HWND frame = WindowTitled("RL-Q4X00 Print Job Control");
    // Runs a command and works its dialog: the buttons clicked in order.
    auto dialog = [&](UINT command, const char* caption, std::vector<int> clicks) {
        PostMessageA(frame, WM_COMMAND, command, 0);
        ASSERT_TRUE(WaitFor([&] { return WindowTitled(caption) != nullptr; }, 20)) << caption;
        const HWND d = WindowTitled(caption);
        for (int id : clicks) {
            std::string error;
            ASSERT_TRUE(tsuser::input::Click(GetDlgItem(d, id), {4, 4}, &error)) << error;
        }
        ASSERT_TRUE(WaitFor([&] { return WindowTitled(caption) == nullptr; }, 20)) << caption;
    };
    dialog(8014, "Power save", {130, IDOK});
    // Model 69 takes power save as a command packet: 15 minutes, then 0 (off).
    EXPECT_TRUE(
        WaitFor([&] { return PrinterLog().find("power save 15 min") != std::string::npos; }, 20))
        << PrinterLog();
    EXPECT_NE(Ini().find("IdleInterval=15"), std::string::npos);
    dialog(8014, "Power save", {140, IDOK});
    EXPECT_TRUE(
        WaitFor([&] { return PrinterLog().find("power save 0 min") != std::string::npos; }, 20))
        << PrinterLog();
    EXPECT_NE(Ini().find("IdleInterval=-15"), std::string::npos);

    dialog(40013, "Identify the printer", {IDOK});
    const std::string text = BoxLog();
    EXPECT_NE(text.find("Detected printer: RL-Q4800"), std::string::npos) << text;

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return ControlPids().empty(); }, 20));
}

// The notification dialog opened during a job holds printing: no page goes
// to the printer while it is open; closed, the job and the queue go on.
TEST_F(ControlRoad, NotificationDialogDuringAJobHoldsPrintingUntilItCloses) {
    tsroot::SetRootDir(root_);
    ASSERT_TRUE(StartPrinter(68, 1200));
    const std::string first = Draw(8);
    const std::string second = Draw(1);
    const auto sent =
        std::vector<std::vector<Bytes>>{JobPages(SpoolFile(first)), JobPages(SpoolFile(second))};
    ASSERT_TRUE(Announce(first));
    ASSERT_TRUE(Announce(second));
    ASSERT_TRUE(WaitFor([&] { return !Pngs().empty(); }, 30));
    const HWND frame = WindowTitled("RL-Q4X00 Print Job Control");
    ASSERT_NE(frame, nullptr);
    PostMessageA(frame, WM_COMMAND, 8024, 0);
    ASSERT_TRUE(WaitFor([&] { return WindowTitled("Notifications") != nullptr; }, 20));
    // A page the library was already sending may still end.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const size_t held = Road().PagesTaken();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_EQ(Road().PagesTaken(), held) << "no page goes out while the dialog is open";
    EXPECT_GT(held, 0u);
    EXPECT_LT(held, 9u);
    EXPECT_TRUE(fs::exists(SpoolFile(first)));

    std::string error;
    ASSERT_TRUE(
        tsuser::input::Click(GetDlgItem(WindowTitled("Notifications"), IDCANCEL), {4, 4}, &error))
        << error;
    EXPECT_TRUE(WaitFor(
        [&] {
            return ControlPids().empty() && !fs::exists(SpoolFile(first)) &&
                   !fs::exists(SpoolFile(second));
        },
        90))
        << "the queue went on and the program closed itself";
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= 9; }, 30));
    ExpectPrinted(0, sent);
}

// The installation says model 68, the printer is a 69: the two option
// commands are on until the model update finds the 69 and turns them off.
TEST_F(ControlRoad, ModelUpdateAgainstA69TurnsTheOptionButtonsOff) {
    tsroot::SetRootDir(root_);
    SetPrinterModel(68);
    ASSERT_TRUE(StartPrinter(69, 50));
    ASSERT_GT(WinExec("C:\\RLQ4X00\\NQTSCP.EXE", SW_SHOWNORMAL), 31u);
    ASSERT_TRUE(WaitFor([&] { return WindowTitled("RL-Q4X00 Print Job Control") != nullptr; }, 20));
    const HWND frame = WindowTitled("RL-Q4X00 Print Job Control");
    const HWND toolbar = ToolBarOf(frame);
    ASSERT_NE(toolbar, nullptr);
    auto enabled = [&](UINT command) {
        return SendMessageA(toolbar, TB_ISBUTTONENABLED, command, 0) != 0;
    };
    EXPECT_TRUE(enabled(8011));
    EXPECT_TRUE(enabled(8012));

    PostMessageA(frame, WM_COMMAND, 40013, 0);
    ASSERT_TRUE(WaitFor([&] { return WindowTitled("Identify the printer") != nullptr; }, 20));
    std::string error;
    ASSERT_TRUE(tsuser::input::Click(GetDlgItem(WindowTitled("Identify the printer"), IDOK), {4, 4},
                                     &error))
        << error;
    ASSERT_TRUE(WaitFor([&] { return WindowTitled("Identify the printer") == nullptr; }, 20));
    EXPECT_NE(BoxLog().find("Detected printer: RL-Q4800"), std::string::npos) << BoxLog();
    EXPECT_FALSE(enabled(8011));
    EXPECT_FALSE(enabled(8012));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return ControlPids().empty(); }, 20));
}

// The status display's pause, resume and delete (program slot 3, another
// process) hold, continue and end the job the program prints.
TEST_F(ControlRoad, ASlotThreeProcessPausesResumesAndDeletesTheJob) {
    tsroot::SetRootDir(root_);
    ASSERT_TRUE(StartPrinter(68, 1200));
    auto slot3 = [&](const char* what) {
        return Shell(env_ + Quoted(SLOT3_CALLER) + " " + what).has_value();
    };
    // Long enough that pages are still to be sent when the first comes out
    // (the printer holds a few between taking them in and putting them out).
    const std::string first = Draw(8);
    ASSERT_TRUE(Announce(first));
    ASSERT_TRUE(WaitFor([&] { return !Pngs().empty(); }, 30));
    ASSERT_TRUE(slot3("pause"));
    EXPECT_TRUE(WaitFor([&] { return StateText().find("paused") != std::string::npos; }, 20))
        << StateText();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_TRUE(fs::exists(SpoolFile(first))) << "held while paused";
    EXPECT_FALSE(ControlPids().empty());
    ASSERT_TRUE(slot3("resume"));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(SpoolFile(first)); }, 60))
        << "printed after the resume";
    EXPECT_TRUE(WaitFor([&] { return Pngs().size() == 8; }, 20));

    const std::string second = Draw(8);
    ASSERT_TRUE(Announce(second));
    ASSERT_TRUE(WaitFor([&] { return Pngs().size() >= 9; }, 30));
    ASSERT_TRUE(slot3("delete"));
    EXPECT_TRUE(
        WaitFor([&] { return !fs::exists(SpoolFile(second)) && ControlPids().empty(); }, 60))
        << "the deleted job's file goes and the program closes itself";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_LT(Pngs().size(), 16u) << "the deleted job did not print whole";
}

} // namespace
