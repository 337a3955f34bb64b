// Conversations with real processes: the peer program runs against the same root.
#include "peer_protocol.h"
#include "temp_root.h"
#include "compiler.h"
#include "ts_user.h"
#include "window_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::optional<WPARAM> g_result;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kPing:
        return static_cast<LRESULT>(wParam + 2000);
    case kResult:
        g_result = wParam;
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

class ProcessTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        g_result.reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "HostClass";
        RegisterClassA(&wc);
        host_ =
            CreateWindowA("HostClass", "Host", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        for (pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        DestroyWindow(host_);
        TempRootTest::TearDown();
    }

    pid_t Spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        std::string path = TS_USER_PEER;
        argv.push_back(path.data());
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        children_.push_back(pid);
        return pid;
    }

    // Exit status of a child, waited for at most a few seconds.
    std::optional<int> Reap(pid_t pid) {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(children_, pid);
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    // Pumps this thread's messages until pred holds (or 10 s pass).
    static bool PumpUntil(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&m);
            }
            if (pred()) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    HWND StartPeer(const std::string& caption, pid_t* pid = nullptr) {
        pid_t p = Spawn({"serve", caption});
        if (pid != nullptr) {
            *pid = p;
        }
        HWND peer = nullptr;
        EXPECT_TRUE(PumpUntil([&] {
            peer = FindWindowA(nullptr, caption.c_str());
            return peer != nullptr;
        }));
        return peer;
    }

    HWND host_ = nullptr;
    std::vector<pid_t> children_;
};

TEST_F(ProcessTest, FindWindowSeesAnotherProcessAndItsOwner) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer One", &pid);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(FindWindowA("peerclass", "Peer One"), peer);
    DWORD owner = 0;
    EXPECT_NE(GetWindowThreadProcessId(peer, &owner), 0u);
    EXPECT_EQ(owner, static_cast<DWORD>(pid));
    char text[32];
    EXPECT_EQ(GetWindowTextA(peer, text, sizeof text), 8);
    EXPECT_STREQ(text, "Peer One");
}

TEST_F(ProcessTest, SendsCrossingEachOtherBothComplete) {
    HWND peer = StartPeer("Peer Two");
    ASSERT_NE(peer, nullptr);
    // Nested: the peer asks us back while we wait for its answer.
    EXPECT_EQ(SendMessageA(peer, kPingBack, 5, reinterpret_cast<LPARAM>(host_)), 2006);

    // At the same moment: the peer sends to us while we send to it.
    ASSERT_TRUE(PostMessageA(peer, kSendLater, 9, reinterpret_cast<LPARAM>(host_)));
    EXPECT_EQ(SendMessageA(peer, kPing, 7, 0), 1007);
    ASSERT_TRUE(PumpUntil([] { return g_result.has_value(); }));
    EXPECT_EQ(*g_result, 2009u);
}

TEST_F(ProcessTest, SendToAProcessThatIsKilledReturnsZero) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer Three", &pid);
    ASSERT_NE(peer, nullptr);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageA(peer, kDie, 0, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    // Not reaped yet: a zombie owns no windows.
    EXPECT_FALSE(IsWindow(peer));
    EXPECT_FALSE(PostMessageA(peer, kPing, 0, 0));
    for (const auto& w : tsuser::Windows()) {
        EXPECT_NE(w.processId, pid);
    }
    auto status = Reap(pid);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status));
}

TEST_F(ProcessTest, PostToAWindowWhoseProcessEndedFails) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer Four", &pid);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(PostMessageA(peer, WM_CLOSE, 0, 0)); // the peer destroys its window and quits
    auto status = Reap(pid);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(PostMessageA(peer, kPing, 0, 0));
    EXPECT_EQ(SendMessageA(peer, kPing, 0, 0), 0);

    // A process killed outright leaves its entry behind; it no longer counts.
    HWND second = StartPeer("Peer Five", &pid);
    ASSERT_NE(second, nullptr);
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(Reap(pid).has_value());
    EXPECT_FALSE(PostMessageA(second, kPing, 0, 0));
    EXPECT_EQ(FindWindowA(nullptr, "Peer Five"), nullptr);
}

TEST_F(ProcessTest, ShowAndForegroundOfAnotherProcessWindowAreSeenThere) {
    HWND peer = StartPeer("Peer Six");
    ASSERT_NE(peer, nullptr);
    EXPECT_FALSE(ShowWindow(peer, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(peer));
    EXPECT_TRUE(SetForegroundWindow(peer));
    EXPECT_EQ(GetForegroundWindow(), peer);
    ASSERT_TRUE(PostMessageA(peer, kReport, 0, reinterpret_cast<LPARAM>(host_)));
    ASSERT_TRUE(PumpUntil([] { return g_result.has_value(); }));
    EXPECT_EQ(*g_result,
              kSeesIconic | kSeesVisible | kSeesForeground | kGotShowWindow | kGotActivate);

    g_result.reset();
    EXPECT_TRUE(ShowWindow(peer, SW_RESTORE));
    EXPECT_FALSE(IsIconic(peer));
    ASSERT_TRUE(PostMessageA(peer, kReport, 0, reinterpret_cast<LPARAM>(host_)));
    ASSERT_TRUE(PumpUntil([] { return g_result.has_value(); }));
    EXPECT_EQ(*g_result & (kSeesIconic | kSeesForeground), kSeesForeground);
}

TEST_F(ProcessTest, ScreenshotOfAnotherProcessWindowAfterItsPaintAndNoneOnceItIsGone) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer Seven", &pid);
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(MoveWindow(peer, 10, 10, 240, 130, TRUE));
    ShowWindow(peer, SW_SHOW);
    auto picture = testsupport::ShootWindow(peer, root_ / "peer.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 240u);
    EXPECT_EQ(picture.height, 130u);
    EXPECT_EQ(picture.At(120, 70), GetSysColor(COLOR_HIGHLIGHT));

    ::kill(pid, SIGKILL);
    ASSERT_TRUE(Reap(pid).has_value());
    std::string error;
    EXPECT_FALSE(tsuser::SaveWindowPng(peer, root_ / "gone.png", &error));
    EXPECT_NE(error.find("no window"), std::string::npos) << error;
}

TEST_F(ProcessTest, KeysFromAnotherProcessReachItsHookAndAccelerators) {
    tsrc::Compiler compiler;
    ASSERT_TRUE(compiler.AddText("ACCELERATORS \"KEYS\" {\n"
                                 "    \"p\", 40003, VIRTKEY, CONTROL\n"
                                 "    VK_F5, 40005, VIRTKEY\n"
                                 "}\n",
                                 "keys.rsc", root_));
    auto bytes = compiler.Finish();
    std::filesystem::create_directories(root_ / "C");
    std::ofstream(root_ / "C" / "KEYS.DLL", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto log = root_ / "keys.log";
    Spawn({"keys", "Peer Keys", "C:\\KEYS.DLL", log.string()});
    HWND peer = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (peer = FindWindowA(nullptr, "Peer Keys")) != nullptr; }));

    std::string error;
    ASSERT_TRUE(tsuser::input::PressKeys(peer, {VK_CONTROL, VK_SHIFT, VK_F1}, &error)) << error;
    ASSERT_TRUE(tsuser::input::PressKeys(peer, {VK_CONTROL, 'P'}, &error)) << error;
    ASSERT_TRUE(tsuser::input::PressKeys(peer, {VK_F5}, &error)) << error;
    ASSERT_TRUE(tsuser::input::TypeText(peer, "ok", &error)) << error;
    ASSERT_TRUE(tsuser::input::MenuCommand(peer, 40100, &error)) << error;
    ASSERT_TRUE(tsuser::input::DoubleClick(peer, POINT{7, 9}, &error)) << error;

    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // F1 goes down as a first press while Ctrl and Shift are held (their pressed-since
    // bits went to the hook's questions at their own presses).
    EXPECT_NE(all.find("hook vk=70 data=003B0001 ctrl=8000 shift=8000"), std::string::npos)
        << all;
    for (const char* line : {"command 40003 from 1\n", "command 40005 from 1\n", "char o\n",
                             "char k\n"}) {
        EXPECT_NE(all.find(line), std::string::npos) << line << all;
    }
    EXPECT_NE(all.find("command 40100 from 0\n"), std::string::npos) << all;
    EXPECT_NE(all.find("up 7,9\ndouble 7,9\nup 7,9\n"), std::string::npos) << all;
    // The character of Ctrl+P was taken by the accelerator.
    EXPECT_EQ(all.find("char \x10"), std::string::npos) << all;
    PostMessageA(peer, WM_CLOSE, 0, 0);
}

TEST_F(ProcessTest, ScriptFileIsSharedBetweenProcesses) {
    auto script = root_ / "answers.txt";
    std::ofstream(script) << "IDNO\nIDYES busy\n";
    ::setenv("TS_MSGBOX_SCRIPT", script.c_str(), 1);
    EXPECT_EQ(MessageBoxA(nullptr, "first", "Host", MB_YESNO), IDNO);
    pid_t pid = Spawn({"msgbox"});
    auto status = Reap(pid);
    ::unsetenv("TS_MSGBOX_SCRIPT");
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), IDYES); // the second line, not the first again
    std::ifstream log(root_ / "msgbox" / "msgbox.log");
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("answer=IDYES source=script-file caption=\"Peer\""), std::string::npos)
        << all;
}

} // namespace
