// tsprint against an installed root: with no printer an unattended run ends
// with its error, a scripted Yes waits until the printer appears, and a second
// run never takes the control program's slot from the first.
#include "shell_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using testsupport::Shell;

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TsPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tsprint_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        ASSERT_TRUE(Shell(Quoted(TS_INSTALLER) + " --root " + Quoted(root_) + " --build " +
                          Quoted(TS_BUILD_DIR) + " >/dev/null"));
        env_ = "TS_ROOT=" + Quoted(root_) + " ";
        ASSERT_TRUE(Shell(env_ + Quoted(TS_SAMPLE) + " --pages 2 >/dev/null"));
    }

    void TearDown() override {
        if (printerStarted_) {
            Shell(env_ + Quoted(TS_PRINTER) + " stop >/dev/null");
        }
        fs::remove_all(root_);
    }

    // tsprint's standard output and error, then its exit status as "rc=N".
    std::string Print(const std::string& environment) {
        return Shell(env_ + environment + " " + Quoted(TS_PRINT) + " GDI1.TMP 2>&1; echo rc=$?")
            .value_or("");
    }

    std::string BoxLog() const { return ReadFile(root_ / "msgbox" / "msgbox.log"); }

    fs::path root_;
    std::string env_;
    bool printerStarted_ = false;
};

TEST_F(TsPrint, NoPrinterEndsTheJobUnderTheDefaultAnswers) {
    const std::string out = Print("TS_VIRTUAL_CLOCK=1");
    EXPECT_NE(out.find("tsprint: GDI1.TMP: the library did not start the job"), std::string::npos)
        << out;
    EXPECT_TRUE(out.ends_with("rc=1\n")) << out;
    const std::string boxes = BoxLog();
    EXPECT_NE(boxes.find("answer=IDNO source=default"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Do you want to wait (Y/N) ?"), std::string::npos) << boxes;
}

TEST_F(TsPrint, ScriptedYesWaitsThenPrintsWhenThePrinterAppears) {
    const fs::path answers = root_ / "answers.txt";
    std::ofstream script(answers);
    for (int i = 0; i < 20; ++i) {
        script << "IDYES Do you want to wait (Y/N) ?\n";
    }
    script.close();
    std::string out;
    std::thread run([&] { out = Print("TS_MSGBOX_SCRIPT=" + Quoted(answers)); });

    // The first question comes after the library's own retries.
    bool asked = false;
    for (int wait = 0; wait < 600 && !asked; ++wait) {
        asked = BoxLog().find("answer=IDYES source=script") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(asked) << BoxLog();

    // A second run meanwhile does not take the slot of the first.
    const std::string second = Print("TS_VIRTUAL_CLOCK=1");
    EXPECT_NE(second.find("another tsprint of this root is printing"), std::string::npos) << second;
    EXPECT_TRUE(second.ends_with("rc=1\n")) << second;

    printerStarted_ =
        Shell(env_ + Quoted(TS_PRINTER) + " start --model 68 --page-ms 50 >/dev/null").has_value();
    EXPECT_TRUE(printerStarted_);
    run.join();
    EXPECT_NE(out.find("GDI1.TMP: 2 pages printed\n"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("rc=0\n")) << out;
}

// A program that holds the control program's slot keeps it: tsprint does not
// take it over, and the program stays registered.
TEST_F(TsPrint, ASlotHeldByALiveProgramIsNotTaken) {
    const std::optional<std::string> pid =
        Shell(env_ + Quoted(COORD_PEER) + " >/dev/null 2>&1 & echo $!");
    ASSERT_TRUE(pid);
    const fs::path peerLog = root_ / "coord-peer.log";
    bool registered = false;
    for (int wait = 0; wait < 100 && !registered; ++wait) {
        registered = ReadFile(peerLog).find("registered") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(registered);
    const std::string out = Print("TS_VIRTUAL_CLOCK=1");
    ::kill(std::stoi(*pid), SIGTERM);
    EXPECT_NE(out.find("the control program's slot is held by a running program"),
              std::string::npos)
        << out;
    EXPECT_TRUE(out.ends_with("rc=1\n")) << out;
}

// What stands in the way of a job gets its own one-line reason and exit 1.
TEST_F(TsPrint, SettingsAndFilesInTheWayGiveTheirMessage) {
    const fs::path system = root_ / "C/WINNT/system32";
    const fs::path ini = system / "NQGDI.INI";
    const std::string installed = ReadFile(ini);
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* said;
    };
    const Case cases[] = {
        {"empty settings", [&] { std::ofstream(ini) << ""; },
         "no job file E:\\Spooltest\\GDI1.TMP: [Printer] PrinterModel is missing"},
        {"long spool directory",
         [&] { std::ofstream(ini) << "[Spooler]\nSpoolDir=C:\\" << std::string(200, 'S') << "\n"; },
         "[Spooler] SpoolDir is 203 characters long, more than the 143 it may have: refused"},
        {"spool directory a link to the registry",
         [&] {
             fs::rename(root_ / "C/RLQ4X00/SPOOL", root_ / "C/RLQ4X00/OLD");
             fs::create_symlink(root_ / "registry", root_ / "C/RLQ4X00/SPOOL");
         },
         "path C:\\RLQ4X00\\SPOOL\\GDI1.TMP leads out of the root's drives"},
        {"a directory where MapFile.tmp belongs",
         [&] { fs::create_directories(system / "MapFile.tmp" / "inside"); },
         "MapFile.tmp is a directory and cannot be replaced: remove it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const std::string out = Print("TS_VIRTUAL_CLOCK=1");
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_TRUE(out.ends_with("rc=1\n")) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out; // the reason, then rc
        std::ofstream(ini) << installed;
        fs::remove_all(system / "MapFile.tmp");
        if (fs::is_symlink(root_ / "C/RLQ4X00/SPOOL")) {
            fs::remove(root_ / "C/RLQ4X00/SPOOL");
            fs::rename(root_ / "C/RLQ4X00/OLD", root_ / "C/RLQ4X00/SPOOL");
        }
    }
}

// A job file that ends inside its last page: the pages before it print, and
// the run says which page did not and why.
TEST_F(TsPrint, APageThatDidNotComeOutIsReported) {
    const fs::path job = root_ / "C/RLQ4X00/SPOOL/GDI1.TMP";
    fs::resize_file(job, fs::file_size(job) - 1);
    printerStarted_ =
        Shell(env_ + Quoted(TS_PRINTER) + " start --model 68 --page-ms 0 >/dev/null").has_value();
    ASSERT_TRUE(printerStarted_);
    const std::string out = Print("");
    EXPECT_NE(out.find("page 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tsprint: GDI1.TMP: only 1 of 2 pages printed: page 2 not printed: its "
                       "data"),
              std::string::npos)
        << out;
    EXPECT_TRUE(out.ends_with("rc=1\n")) << out;
}

} // namespace
