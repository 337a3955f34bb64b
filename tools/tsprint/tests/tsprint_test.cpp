// tsprint against an installed root: with no printer an unattended run ends
// with its error, a scripted Yes waits until the printer appears, and a second
// run never takes the control program's slot from the first.
#include "shell_command.h"

#include <gtest/gtest.h>

#include <chrono>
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
    EXPECT_NE(out.find("tsprint: GDI1.TMP: the library did not start the job"),
              std::string::npos)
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
    EXPECT_NE(second.find("another tsprint of this root is printing"), std::string::npos)
        << second;
    EXPECT_TRUE(second.ends_with("rc=1\n")) << second;

    printerStarted_ =
        Shell(env_ + Quoted(TS_PRINTER) + " start --model 68 --page-ms 50 >/dev/null").has_value();
    EXPECT_TRUE(printerStarted_);
    run.join();
    EXPECT_NE(out.find("GDI1.TMP: 2 pages printed\n"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("rc=0\n")) << out;
}

} // namespace
