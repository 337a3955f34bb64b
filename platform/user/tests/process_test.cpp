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

// Starts a real peer program as a child process and checks that windows, messages, texts, input
// and pictures work across the process boundary. The fixture creates a host window whose procedure
// answers kPing and stores kResult in g_result. A typical test spawns a peer, waits until its
// window can be found by caption, and then sends or posts to it. Results that the peer posts back
// are stored while this thread pumps, so a test posts its request, pumps until g_result is set and
// then compares. Children stay listed until reaped, and TearDown kills the rest.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// The last kResult received. SetUp empties it, and a test that asks for a second report must reset
// it first, or PumpUntil would accept the old value at once.
std::optional<WPARAM> g_result;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kPing:
        // Adds 2000 where the peer adds 1000, so a sum tells which process answered.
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
        // The base call comes first, so that the host window is created under this test's own
        // root.
        TempRootTest::SetUp();
        g_result.reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "HostClass";
        // The result is not checked, because the class may still be registered from an earlier
        // test in this process; the window created next shows whether the class is usable.
        RegisterClassA(&wc);
        host_ =
            CreateWindowA("HostClass", "Host", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        // The children go before the root is removed, so none is still working in it. Waiting
        // after the kill keeps them from staying behind as zombies.
        for (pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        DestroyWindow(host_);
        TempRootTest::TearDown();
    }

    pid_t Spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        // The path and the by-value arguments are local, writable strings that outlive the call,
        // because argv takes plain char pointers into them. The program path serves as argv[0].
        std::string path = TS_USER_PEER;
        argv.push_back(path.data());
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // Listed at once, so that TearDown also ends a child whose test stops early at a failed
        // ASSERT.
        children_.push_back(pid);
        return pid;
    }

    // Exit status of a child, waited for at most a few seconds.
    std::optional<int> Reap(pid_t pid) {
        // 500 tries with 10 ms between them make about 5 s. WNOHANG returns at once while the
        // child runs, so a hanging peer yields nullopt instead of blocking the test.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // The system may give a reaped pid to another process, so it leaves the list
                // before TearDown could kill it.
                std::erase(children_, pid);
                // This is the raw wait status; callers take it apart with WIFEXITED, WEXITSTATUS
                // or WIFSIGNALED.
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
            // The queue is emptied before pred is asked, so a result that has already arrived is
            // in g_result by then.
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

    // Runs the peer in serve mode and waits for a top-level window with this caption. A timeout
    // records a failure and returns null, so callers assert the handle before using it. The pid is
    // stored before the wait and is therefore set even when the window never comes.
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

    // Defined further down, after the dialog text it compiles.
    HWND StartDemoDialog(const std::filesystem::path& log, pid_t* pid);

    HWND host_ = nullptr;
    // Pids started and not yet reaped: Spawn adds, Reap removes, TearDown kills.
    std::vector<pid_t> children_;
};

TEST_F(ProcessTest, FindWindowSeesAnotherProcessAndItsOwner) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer One", &pid);
    ASSERT_NE(peer, nullptr);
    // The lower-case name still finds kPeerClass, since class names are compared without regard to
    // case.
    EXPECT_EQ(FindWindowA("peerclass", "Peer One"), peer);
    DWORD owner = 0;
    EXPECT_NE(GetWindowThreadProcessId(peer, &owner), 0u);
    EXPECT_EQ(owner, static_cast<DWORD>(pid));
    char text[32];
    // The count leaves out the terminator: "Peer One" has 8 characters.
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
    // Once the peer is busy with kSendLater, it can answer this ping only from inside its own send
    // to the host, which the host must answer from inside this one. If either side waited without
    // serving incoming sends, both would hang. The answer is 7 + 1000.
    EXPECT_EQ(SendMessageA(peer, kPing, 7, 0), 1007);
    ASSERT_TRUE(PumpUntil([] { return g_result.has_value(); }));
    // The host's answer to the delayed ping, 9 + 2000, made the round trip through kResult.
    EXPECT_EQ(*g_result, 2009u);
}

TEST_F(ProcessTest, SendToAProcessThatIsKilledReturnsZero) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer Three", &pid);
    ASSERT_NE(peer, nullptr);
    auto begin = std::chrono::steady_clock::now();
    // The peer dies inside its handler and never answers, so the send has to notice the death and
    // return 0 by itself; the next check gives it less than 3 s.
    EXPECT_EQ(SendMessageA(peer, kDie, 0, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    // Not reaped yet: a zombie owns no windows.
    EXPECT_FALSE(IsWindow(peer));
    EXPECT_FALSE(PostMessageA(peer, kPing, 0, 0));
    // The window list has to leave out the dead process as well, not just the single lookups.
    for (const auto& w : tsuser::Windows()) {
        EXPECT_NE(w.processId, pid);
    }
    auto status = Reap(pid);
    ASSERT_TRUE(status.has_value());
    // Shows that the peer died by the signal and did not leave its loop normally.
    EXPECT_TRUE(WIFSIGNALED(*status));
}

TEST_F(ProcessTest, PostToAWindowWhoseProcessEndedFails) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer Four", &pid);
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(PostMessageA(peer, WM_CLOSE, 0, 0)); // the peer destroys its window and quits
    // After this the process is gone altogether, so the calls below meet a window whose owner no
    // longer exists even as a zombie.
    auto status = Reap(pid);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    // 0 is what the peer's WM_DESTROY passes on; a failed setup would give 2 and its timer 3.
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(PostMessageA(peer, kPing, 0, 0));
    EXPECT_EQ(SendMessageA(peer, kPing, 0, 0), 0);

    // A process killed outright leaves its entry behind; it no longer counts.
    HWND second = StartPeer("Peer Five", &pid);
    ASSERT_NE(second, nullptr);
    ::kill(pid, SIGKILL);
    // SIGKILL leaves the peer no chance to destroy its window, unlike the WM_CLOSE above.
    ASSERT_TRUE(Reap(pid).has_value());
    EXPECT_FALSE(PostMessageA(second, kPing, 0, 0));
    EXPECT_EQ(FindWindowA(nullptr, "Peer Five"), nullptr);
}

TEST_F(ProcessTest, ShowAndForegroundOfAnotherProcessWindowAreSeenThere) {
    HWND peer = StartPeer("Peer Six");
    ASSERT_NE(peer, nullptr);
    // ShowWindow returns the former visibility, and the peer creates its window without
    // WS_VISIBLE.
    EXPECT_FALSE(ShowWindow(peer, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(peer));
    EXPECT_TRUE(SetForegroundWindow(peer));
    EXPECT_EQ(GetForegroundWindow(), peer);
    ASSERT_TRUE(PostMessageA(peer, kReport, 0, reinterpret_cast<LPARAM>(host_)));
    ASSERT_TRUE(PumpUntil([] { return g_result.has_value(); }));
    // All five bits, 1 + 2 + 4 + 8 + 16 = 31. The first three are the state as the peer reads it,
    // the last two the messages its procedure got, so both the shared state and the delivery are
    // checked.
    EXPECT_EQ(*g_result,
              kSeesIconic | kSeesVisible | kSeesForeground | kGotShowWindow | kGotActivate);

    // Without this the next PumpUntil would return at once with the first report.
    g_result.reset();
    EXPECT_TRUE(ShowWindow(peer, SW_RESTORE));
    EXPECT_FALSE(IsIconic(peer));
    ASSERT_TRUE(PostMessageA(peer, kReport, 0, reinterpret_cast<LPARAM>(host_)));
    ASSERT_TRUE(PumpUntil([] { return g_result.has_value(); }));
    // The peer never clears its message bits, so they prove nothing the second time. The mask
    // keeps 1 and 4, of which only 4, the foreground, may be set.
    EXPECT_EQ(*g_result & (kSeesIconic | kSeesForeground), kSeesForeground);
}

TEST_F(ProcessTest, ScreenshotOfAnotherProcessWindowAfterItsPaintAndNoneOnceItIsGone) {
    pid_t pid = 0;
    HWND peer = StartPeer("Peer Seven", &pid);
    ASSERT_NE(peer, nullptr);
    // The size set here is the size the picture must have, frame included.
    ASSERT_TRUE(MoveWindow(peer, 10, 10, 240, 130, TRUE));
    ShowWindow(peer, SW_SHOW);
    auto picture = testsupport::ShootWindow(peer, root_ / "peer.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 240u);
    EXPECT_EQ(picture.height, 130u);
    // The peer's class brush is COLOR_HIGHLIGHT, so this colour near the middle shows that its
    // background was painted before the picture was taken.
    EXPECT_EQ(picture.At(120, 70), GetSysColor(COLOR_HIGHLIGHT));

    ::kill(pid, SIGKILL);
    ASSERT_TRUE(Reap(pid).has_value());
    std::string error;
    EXPECT_FALSE(tsuser::SaveWindowPng(peer, root_ / "gone.png", &error));
    EXPECT_NE(error.find("no window"), std::string::npos) << error;
}

TEST_F(ProcessTest, KeysFromAnotherProcessReachItsHookAndAccelerators) {
    // The module must be written before the peer starts, because the peer loads it by name and
    // exits with 2 if the table is missing.
    WriteModule("ACCELERATORS \"KEYS\" {\n"
                "    \"p\", 40003, VIRTKEY, CONTROL\n"
                "    VK_F5, 40005, VIRTKEY\n"
                "}\n",
                "KEYS.DLL");
    auto log = root_ / "keys.log";
    // Spawned directly, since StartPeer knows only the serve mode. The window is awaited below
    // before any key is sent.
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
    // The peer is still running here. Its log is unbuffered, so the lines can be read without
    // waiting for it to exit.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // F1 goes down as a first press while Ctrl and Shift are held (their pressed-since
    // bits went to the hook's questions at their own presses).
    EXPECT_NE(all.find("hook vk=70 data=003B0001 ctrl=8000 shift=8000"), std::string::npos) << all;
    // The 1 is the high word of WM_COMMAND and marks an accelerator; the menu command below has 0
    // there.
    for (const char* line :
         {"command 40003 from 1\n", "command 40005 from 1\n", "char o\n", "char k\n"}) {
        EXPECT_NE(all.find(line), std::string::npos) << line << all;
    }
    EXPECT_NE(all.find("command 40100 from 0\n"), std::string::npos) << all;
    // The second press arrives as a double click in place of a button-down, so each press still
    // has its own release. KeysProc does not log the first press.
    EXPECT_NE(all.find("up 7,9\ndouble 7,9\nup 7,9\n"), std::string::npos) << all;
    // The character of Ctrl+P was taken by the accelerator.
    EXPECT_EQ(all.find("char \x10"), std::string::npos) << all;
    // The test does not wait for the peer to close; TearDown reaps it.
    PostMessageA(peer, WM_CLOSE, 0, 0);
}

// WS_GROUP on 1001 opens the radio group and WS_GROUP on 1003 ends it, so choosing A4 clears
// Letter and touches nothing else. ES_NUMBER lets only digits be typed into 1004.
constexpr const char* kDemoDialog =
    "DIALOG 100 10, 10, 200, 120 {\n"
    "  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
    "  CAPTION \"Demo Settings\"\n"
    "  FONT 8, \"MS Sans Serif\"\n"
    "  CONTROL \"Paper\", 1000, \"BUTTON\", BS_GROUPBOX, 5, 5, 90, 45\n"
    "  CONTROL \"Letter\", 1001, \"BUTTON\", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,"
    " 10, 15, 70, 10\n"
    "  CONTROL \"A4\", 1002, \"BUTTON\", BS_AUTORADIOBUTTON, 10, 30, 70, 10\n"
    "  CONTROL \"\", 1003, \"COMBOBOX\", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP,"
    " 100, 10, 90, 12\n"
    "  CONTROL \"\", 1004, \"EDIT\", ES_LEFT | ES_NUMBER | WS_BORDER | WS_TABSTOP,"
    " 100, 30, 90, 12\n"
    "  CONTROL \"\", 1005, \"SCROLLBAR\", SBS_HORZ, 100, 50, 90, 10\n"
    "  CONTROL \"Copies and darkness\", 1006, \"STATIC\", SS_LEFT, 10, 60, 90, 8\n"
    "  CONTROL \"OK\", IDOK, \"BUTTON\", BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 95, 50, 14\n"
    "  CONTROL \"Cancel\", IDCANCEL, \"BUTTON\", WS_TABSTOP, 110, 95, 50, 14\n"
    "}\n";

// The peer's demo dialog shown, logging to log; nullptr when it did not come.
HWND ProcessTest::StartDemoDialog(const std::filesystem::path& log, pid_t* pid) {
    WriteModule(kDemoDialog, "DEMO.DLL");
    *pid = Spawn({"dialog", "C:\\DEMO.DLL", log.string()});
    HWND dialog = nullptr;
    PumpUntil([&] {
        // A window can be found by its caption before it is shown, so visibility is awaited too.
        dialog = FindWindowA(nullptr, "Demo Settings");
        return dialog != nullptr && IsWindowVisible(dialog);
    });
    // Asked again, because after a timeout dialog may hold a window that exists but is hidden.
    return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

TEST_F(ProcessTest, DemoDialogDrivenFromHereSeesEachStepAndShowsItInItsPicture) {
    auto log = root_ / "demo.log";
    pid_t pid = 0;
    HWND dialog = StartDemoDialog(log, &pid);
    ASSERT_NE(dialog, nullptr);

    // A client area starts at 0,0, so half of right and bottom is its middle, in the coordinates
    // that Click takes.
    auto center = [](HWND h) {
        RECT rc;
        GetClientRect(h, &rc);
        return POINT{rc.right / 2, rc.bottom / 2};
    };
    std::string error;
    HWND a4 = GetDlgItem(dialog, 1002);
    HWND combo = GetDlgItem(dialog, 1003);
    HWND copies = GetDlgItem(dialog, 1004);
    HWND bar = GetDlgItem(dialog, 1005);
    ASSERT_NE(a4, nullptr);
    ASSERT_TRUE(tsuser::input::Click(a4, center(a4), &error)) << error;
    // Items count from 0, so this is the third one, logged below as "paper 2 A4".
    ASSERT_TRUE(tsuser::input::PickItem(combo, 2, &error)) << error;
    ASSERT_TRUE(tsuser::input::Click(copies, center(copies), &error)) << error;
    ASSERT_TRUE(tsuser::input::TypeText(copies, "12x34", &error))
        << error; // digits only, 3 at most
    RECT barRect;
    GetClientRect(bar, &barRect);
    for (int i = 0; i < 2; ++i) {
        // Two pixels from the right end lies the bar's arrow. Each click moves one step, which the
        // log shows as 1 and then 2.
        ASSERT_TRUE(tsuser::input::Click(bar, POINT{barRect.right - 2, barRect.bottom / 2}, &error))
            << error;
    }
    char typed[16] = {};
    GetWindowTextA(copies, typed, sizeof typed);
    EXPECT_STREQ(typed, "123");

    auto picture = testsupport::ShootWindow(dialog, root_ / "demo.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    RECT window;
    GetWindowRect(dialog, &window);
    EXPECT_EQ(picture.width, static_cast<uint32_t>(window.right - window.left));
    // Dark pixels of a control's picture: its text, its marks.
    auto darkIn = [&](HWND h, RECT part) {
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        int dark = 0;
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                // The picture starts at the window's outer corner while x and y count from the
                // control's client corner, so the control's screen position less the window's
                // gives the offset.
                uint32_t c = picture.At(origin.x - window.left + x, origin.y - window.top + y);
                // A pixel counts as dark when all three colour channels are below 96, so a strong
                // single colour does not count.
                dark += (c & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && ((c >> 16) & 0xFF) < 96;
            }
        }
        return dark;
    };
    RECT rc;
    GetClientRect(a4, &rc);
    int mid = rc.bottom / 2;
    // The area spans 7 by 5 pixels, 35 in all, where the radio button draws its mark; more than 10
    // of them must be dark.
    EXPECT_GT(darkIn(a4, RECT{3, mid - 2, 10, mid + 3}), 10) << "the A4 mark";
    HWND letter = GetDlgItem(dialog, 1001);
    // mid comes from A4 but fits here too, since both buttons are 10 units high.
    EXPECT_EQ(darkIn(letter, RECT{3, mid - 2, 10, mid + 3}), 0) << "no Letter mark";
    GetClientRect(copies, &rc);
    EXPECT_GT(darkIn(copies, rc), 10) << "the copies typed";
    EXPECT_GT(darkIn(GetDlgItem(dialog, 1006), RECT{0, 0, 40, 13}), 10) << "the static text";

    HWND ok = GetDlgItem(dialog, IDOK);
    ASSERT_TRUE(tsuser::input::Click(ok, center(ok), &error)) << error;
    // The log is read only after the peer has exited, when nothing more can be added to it.
    auto status = Reap(pid);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), IDOK);

    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Comparing the whole text also rules out extra or reordered events. The x and the 4 changed
    // nothing, so "12x34" leaves just three copies lines.
    EXPECT_EQ(all, "init 42\n"
                   "clicked 1002\n"
                   "paper 2 A4\n"
                   "copies \"1\"\n"
                   "copies \"12\"\n"
                   "copies \"123\"\n"
                   "scroll 1 to 1\n"
                   "scroll 1 to 2\n"
                   "end 1 a4=1 copies=123 darkness=2\n"
                   "result 1\n");
}

TEST_F(ProcessTest, TextMessagesCarryTheirTextsToAndFromAnotherProcess) {
    auto log = root_ / "demo.log";
    pid_t pid = 0;
    HWND dialog = StartDemoDialog(log, &pid);
    ASSERT_NE(dialog, nullptr);
    HWND combo = GetDlgItem(dialog, 1003);
    HWND copies = GetDlgItem(dialog, 1004);

    // A pointer means nothing in another process, so the characters themselves have to be carried
    // over, and for WM_GETTEXT carried back.
    EXPECT_EQ(SendMessageA(copies, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("42")), TRUE);
    char narrow[16] = {};
    EXPECT_EQ(SendMessageA(copies, WM_GETTEXT, sizeof narrow, reinterpret_cast<LPARAM>(narrow)), 2);
    EXPECT_STREQ(narrow, "42");
    // ES_NUMBER restricts typing, not WM_SETTEXT, so the letter is accepted. It also shows that
    // text beyond ASCII survives the trip.
    EXPECT_EQ(SendMessageW(copies, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"7\u00e9")), TRUE);
    char16_t wide[16] = {};
    // The wide form counts characters, so the size is 16 and not the 32 bytes of the buffer.
    EXPECT_EQ(SendMessageW(copies, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(wide)), 2);
    EXPECT_EQ(std::u16string(wide), u"7\u00e9");
    // A buffer too small keeps its terminator.
    char two[2] = {'x', 'x'};
    // Two places hold one character of "Demo Settings" and the terminator, hence 1.
    EXPECT_EQ(SendMessageA(dialog, WM_GETTEXT, sizeof two, reinterpret_cast<LPARAM>(two)), 1);
    EXPECT_STREQ(two, "D");

    // The result is the new item's index, so the list held four items, 0 to 3, before.
    EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Executive")), 4);
    // A start of -1 searches from the first item.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("A4")),
              2);
    char item[32] = {};
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(item)), 9);
    EXPECT_STREQ(item, "Executive");
    char16_t witem[32] = {};
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(witem)), 5);
    EXPECT_EQ(std::u16string(witem), u"Legal");
    // No item has index 9, and the error has to come back across the processes like any other
    // result.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(item)), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("B5")),
              3);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);

    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    auto status = Reap(pid);
    ASSERT_TRUE(status.has_value());
    std::ifstream in(log);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("copies \"42\"\n"), std::string::npos) << all;
    EXPECT_NE(all.find("end 2 a4=0 copies=0 darkness=0\n"), std::string::npos) << all;
}

TEST_F(ProcessTest, ScriptFileIsSharedBetweenProcesses) {
    auto script = root_ / "answers.txt";
    std::ofstream(script) << "IDNO\nIDYES busy\n";
    ::setenv("TS_MSGBOX_SCRIPT", script.c_str(), 1);
    // This box uses up the first line, so the peer's box must go on with the second.
    EXPECT_EQ(MessageBoxA(nullptr, "first", "Host", MB_YESNO), IDNO);
    // Spawn passes on environ, so the child has to be started while the variable is set.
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
