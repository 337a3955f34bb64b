// The status display and the test page started from the frame as real
// processes (stand-ins of the two programs): started without arguments and
// shown, brought forward when the display's window is there, the test page
// started once while its window exists.
#include <chrono>
#include <thread>

#include "control_fixture.h"
#include "resource_ids.h"

namespace {

using namespace tsncp;

// Sends the frame's commands and watches what the started processes do. A start is seen in two
// independent ways: by its window of class StandInProgram, and by a LAUNCHED file that the program
// writes. SetUp puts the programs in place before Start runs. A process shows itself some time
// after the command returns, so the tests poll for what should appear, and TearDown waits for the
// windows to go before the base fixture is taken down.
class LaunchTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        for (const char* name : {"NQTPSD.EXE", "NqTest.exe"}) {
            std::filesystem::copy_file(STANDIN_PROGRAM, root_ / "C/RLQ4X00" / name);
        }
        // DisplayTitle reads the window title from this module, so it must be in place before the
        // first test line.
        std::filesystem::copy_file(NQTPSDRC_MODULE, root_ / "C/RLQ4X00/NQTPSDRC.DLL");
    }
    void TearDown() override {
        for (const auto& w : tsuser::Windows()) {
            if (w.className == "StandInProgram") {
                PostMessageA(tsuser::FromId(w.id), WM_CLOSE, 0, 0);
            }
        }
        WaitFor([] { return Programs("").empty(); });
        ControlTest::TearDown();
    }
    static std::vector<tsuser::WindowInfo> Programs(const std::string& caption) {
        std::vector<tsuser::WindowInfo> out;
        for (const auto& w : tsuser::Windows()) {
            if (w.className == "StandInProgram" && (caption.empty() || w.caption == caption)) {
                out.push_back(w);
            }
        }
        return out;
    }
    // Waits on the real clock, at most 10 seconds.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last look, since the condition may have come true during the final sleep.
        return done();
    }
    // What the started programs wrote: "<file>|<command line>|<show>".
    std::vector<std::string> Launched() const {
        // Directory order is unspecified, so comparing the whole list is only dependable when a
        // single start is expected.
        std::vector<std::string> lines;
        for (const auto& e : std::filesystem::directory_iterator(root_ / "C")) {
            if (e.path().filename().string().rfind("LAUNCHED.", 0) == 0) {
                std::string line = Get("C/" + e.path().filename().string());
                while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                    line.pop_back();
                }
                lines.push_back(line);
            }
        }
        return lines;
    }
    void Command(UINT id) { SendMessageA(Frame()->m_hWnd, WM_COMMAND, id, 0); }
    std::string DisplayTitle() const {
        char title[256] = {};
        // Loaded as data only: no code of the module runs. If the load fails, the title stays
        // empty.
        if (HMODULE res =
                LoadLibraryExA("C:\\RLQ4X00\\NQTPSDRC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
            LoadStringA(res, kIdsTitle, title, sizeof title);
            FreeLibrary(res);
        }
        return title;
    }
};

TEST_F(LaunchTest, StatusDisplayStartsOnceThenComesForward) {
    ASSERT_TRUE(Start(""));
    const std::string title = DisplayTitle();
    ASSERT_FALSE(title.empty());
    Command(kCmdStatusDisplay);
    ASSERT_TRUE(WaitFor([&] { return Programs(title).size() == 1 && Launched().size() == 1; }));
    EXPECT_EQ(Launched(), std::vector<std::string>{"NQTPSD.EXE|C:\\RLQ4X00\\NQTPSD.EXE|1"})
        << "no arguments, shown normally";
    HWND display = tsuser::FromId(Programs(title)[0].id);

    // Minimised, the command restores it; in view, brings it to the front.
    ShowWindow(display, SW_MINIMIZE);
    // The window must really be minimised first, or the check after the command could pass without
    // any restore.
    ASSERT_TRUE(WaitFor([&] { return IsIconic(display) != FALSE; }));
    Command(kCmdStatusDisplay);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(display) == FALSE; }));
    Command(kCmdStatusDisplay);
    EXPECT_EQ(GetForegroundWindow(), display);
    // Something that must not happen cannot be polled for; the pause gives a wrongly started
    // second process time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Programs(title).size(), 1u);
    EXPECT_EQ(Launched().size(), 1u);
}

TEST_F(LaunchTest, TestPageStartsOnceWhileItsWindowExists) {
    ASSERT_TRUE(Start(""));
    Command(kCmdTestPage);
    ASSERT_TRUE(WaitFor([&] { return Programs("Corvantis RL-Q4X00 TEST").size() == 1; }));
    Command(kCmdTestPage);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Programs("Corvantis RL-Q4X00 TEST").size(), 1u);
    // The comparison is case-sensitive: the program's own name and the command line differ in
    // case, and both must stay so.
    EXPECT_EQ(Launched(), std::vector<std::string>{"NqTest.exe|C:\\RLQ4X00\\NQTEST.EXE|5"});
}

} // namespace
