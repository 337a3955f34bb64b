// NqTest.exe started as the control program starts it: one instance at a
// time, and a Cancel in the print question ends it with nothing printed.
#include "installed_root.h"
#include "ts_root.h"
#include "ts_user.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr char kCaption[] = "Corvantis RL-Q4X00 TEST";

pid_t Start(const fs::path& program) {
    pid_t pid = 0;
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// The exit code, or nullopt when the process has not ended within the wait.
std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// The print question of the process: a window with the caption and an OK button.
HWND FindQuestion(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& w : tsuser::Windows()) {
            const HWND hwnd = tsuser::FromId(w.id);
            if (w.processId == pid && w.caption == kCaption && GetDlgItem(hwnd, IDOK) != nullptr)
                return hwnd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

TEST(TestPageRoad, ASecondStartEndsAtOnceAndCancelPrintsNothing) {
    testsupport::InstalledRoot root;
    ASSERT_TRUE(root.Install("testpage_road", TS_INSTALLER, TS_BUILD_DIR));
    ASSERT_TRUE(root.StartPrinter(TS_PRINTER, 68));
    tsroot::SetRootDir(root.root());
    const fs::path program = root.root() / "C" / "RLQ4X00" / "NqTest.exe";
    ASSERT_TRUE(fs::exists(program));

    const pid_t first = Start(program);
    ASSERT_GT(first, 0);
    const HWND question = FindQuestion(first, std::chrono::seconds(60));
    ASSERT_NE(question, nullptr) << "no print question";

    const pid_t second = Start(program);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitFor(second, std::chrono::seconds(30)), 0);
    for (const auto& w : tsuser::Windows())
        EXPECT_NE(w.processId, second) << "the second start made a window";

    const HWND cancel = GetDlgItem(question, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    RECT r{};
    GetClientRect(cancel, &r);
    std::string error;
    ASSERT_TRUE(tsuser::input::Click(cancel, POINT{r.right / 2, r.bottom / 2}, &error)) << error;
    EXPECT_EQ(WaitFor(first, std::chrono::seconds(30)), 0);

    const fs::path spool = root.root() / "C" / "RLQ4X00" / "SPOOL";
    if (fs::exists(spool)) {
        for (const auto& e : fs::directory_iterator(spool))
            EXPECT_NE(e.path().extension(), ".TMP") << e.path();
    }
    EXPECT_FALSE(fs::exists(root.root() / "msgbox" / "msgbox.log")) << "a box was shown";
}

} // namespace
