/*
 * Checks creating, destroying, showing, activating, naming and subclassing windows within a single
 * process, and the table that lists them. The test class's procedure records each message in
 * g_seen before passing it to DefWindowProcA, so a test can compare which messages came and in
 * what order. SetUp empties the record, and some tests empty it again once their windows exist, to
 * leave out the creation messages. The messages checked here are sent, not posted, so no test
 * needs a message loop.
 */
#include "temp_root.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct Seen {
    HWND hwnd;
    UINT msg;
};
// Messages to all windows of the class, in the order of arrival.
std::vector<Seen> g_seen;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Recorded before the default handling, so WM_CLOSE stands ahead of the destroy messages it
    // leads to.
    g_seen.push_back({hwnd, msg});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class WindowTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        g_seen.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "TestFrame";
        // The size that the window longs test relies on for its offsets.
        wc.cbWndExtra = 8;
        RegisterClassA(&wc); // stays registered across tests of this process
    }
    HWND Make(const char* caption, HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW) {
        // A given parent also adds WS_CHILD, so the new window is a real child and not a top-level
        // window.
        HWND h = CreateWindowA("TestFrame", caption, parent ? (style | WS_CHILD) : style, 0, 0, 10,
                               10, parent, nullptr, nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        return h;
    }
    // Handles are only compared, so this also works for a window already destroyed.
    std::vector<UINT> MessagesOf(HWND h) {
        std::vector<UINT> out;
        for (const auto& s : g_seen) {
            if (s.hwnd == h) {
                out.push_back(s.msg);
            }
        }
        return out;
    }
};

TEST_F(WindowTest, DestroyWindowSendsDestroyThenNcDestroyAndTakesChildren) {
    HWND parent = Make("Parent");
    HWND child = Make("Child", parent);
    EXPECT_EQ(MessagesOf(parent), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    g_seen.clear();

    ASSERT_TRUE(DestroyWindow(parent));
    // The parent hears WM_DESTROY first and WM_NCDESTROY last; the child dies in between.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].hwnd, parent);
    EXPECT_EQ(g_seen[0].msg, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(MessagesOf(child), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(g_seen[3].hwnd, parent);
    EXPECT_EQ(g_seen[3].msg, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // From here on the handle is stale, and each call must fail without reaching the procedure.
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_FALSE(PostMessageA(parent, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(parent, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, CloseThroughDefWindowProcDestroys) {
    HWND h = Make("Closing");
    EXPECT_EQ(SendMessageA(h, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(MessagesOf(h).back(), static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(WindowTest, CreateFailsForUnknownClassOrParent) {
    EXPECT_EQ(CreateWindowA("NoSuchClass", "x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // The id belongs to no window, so the child has no parent to be created in.
    EXPECT_EQ(CreateWindowA("TestFrame", "x", WS_CHILD, 0, 0, 1, 1, tsuser::FromId(0x7777777),
                            nullptr, nullptr, nullptr),
              nullptr);
    WNDCLASSA dup{};
    dup.lpfnWndProc = RecordingProc;
    dup.lpszClassName = "testframe"; // class names ignore case
    EXPECT_EQ(RegisterClassA(&dup), 0);
}

TEST_F(WindowTest, ShowCommandsChangeTheTable) {
    struct Case {
        int cmd;
        bool visible, iconic, foreground;
    };
    // The cases run in this order on one window, each starting from the state the last one left.
    // SW_SHOWNOACTIVATE therefore stays minimized and in front, as SW_SHOWMINIMIZED left it just
    // before.
    const Case cases[] = {
        {SW_SHOWNA, true, false, false},       {SW_SHOWMINNOACTIVE, true, true, false},
        {SW_RESTORE, true, false, true},       {SW_MINIMIZE, true, true, false},
        {SW_SHOWNORMAL, true, false, true},    {SW_HIDE, false, false, false},
        {SW_SHOWMINIMIZED, true, true, true},  {SW_SHOWNOACTIVATE, true, true, true},
        {SW_SHOWMAXIMIZED, true, false, true},
    };
    HWND h = Make("Shown");
    EXPECT_FALSE(IsWindowVisible(h));
    bool wasVisible = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        // ShowWindow returns the visibility before the call, so the expected value comes from the
        // previous case.
        EXPECT_EQ(ShowWindow(h, c.cmd) != FALSE, wasVisible);
        EXPECT_EQ(IsWindowVisible(h) != FALSE, c.visible);
        EXPECT_EQ(IsIconic(h) != FALSE, c.iconic);
        EXPECT_EQ(GetForegroundWindow() == h, c.foreground);
        wasVisible = c.visible;
    }
    // FALSE here does not mean hidden: the last case left the window visible.
    EXPECT_FALSE(ShowWindow(h, 42)); // not a show command
    DestroyWindow(h);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, ForegroundEnableAndTheirMessages) {
    HWND a = Make("A");
    HWND b = Make("B");
    HWND child = Make("Kid", b);
    g_seen.clear();
    EXPECT_TRUE(SetForegroundWindow(a));
    EXPECT_TRUE(SetForegroundWindow(child)); // a child brings its top-level window
    EXPECT_EQ(GetForegroundWindow(), b);
    // a is activated and then deactivated when b comes to the front, which makes two messages; b
    // gets one.
    EXPECT_EQ(MessagesOf(a), (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATE}));
    EXPECT_EQ(MessagesOf(b), (std::vector<UINT>{WM_ACTIVATE}));

    EXPECT_TRUE(IsWindowEnabled(a));
    // EnableWindow returns whether the window was disabled before, so disabling an enabled one
    // gives FALSE.
    EXPECT_FALSE(EnableWindow(a, FALSE)); // was enabled
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_TRUE(EnableWindow(a, TRUE)); // was disabled
    EXPECT_EQ(MessagesOf(a).back(), static_cast<UINT>(WM_ENABLE));
    EXPECT_EQ(GetParent(child), b);
    EXPECT_EQ(GetParent(b), nullptr);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(WindowTest, TextsAndFindWindow) {
    HWND h = Make("Corvantis RL-Q4X00 TEST");
    HWND kid = Make("Hidden child", h);
    EXPECT_EQ(FindWindowA(nullptr, "Corvantis RL-Q4X00 TEST"), h);
    EXPECT_EQ(FindWindowA("testframe", nullptr), h);
    EXPECT_EQ(FindWindowW(u"TESTFRAME", u"Corvantis RL-Q4X00 TEST"), h);
    EXPECT_EQ(FindWindowA(nullptr, "corvantis rl-q4x00 test"), nullptr); // captions are exact
    EXPECT_EQ(FindWindowA("OtherClass", nullptr), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Hidden child"), nullptr); // only top-level windows
    EXPECT_TRUE(IsWindow(kid));

    EXPECT_TRUE(SetWindowTextW(h, u"Gr\u00fc\u00dfe"));
    // Three plain letters take one byte each and the two others two each, 3 + 4 = 7.
    EXPECT_EQ(GetWindowTextLengthA(h), 7); // UTF-8 bytes
    EXPECT_EQ(GetWindowTextLengthW(h), 5);
    char small[5];
    // Size 4 leaves 3 bytes for text. The third would be the first half of a two-byte letter, so
    // the copy stops after 2.
    EXPECT_EQ(GetWindowTextA(h, small, 4), 2); // no half of the ü
    EXPECT_STREQ(small, "Gr");
    EXPECT_EQ(GetWindowTextA(h, small, 5), 4);
    EXPECT_STREQ(small, "Gr\xc3\xbc");
    WCHAR wide[16];
    EXPECT_EQ(GetWindowTextW(h, wide, 16), 5);
    EXPECT_EQ(std::u16string(wide), u"Gr\u00fc\u00dfe");
    EXPECT_EQ(GetWindowTextA(h, small, 0), 0);
    // The literal is split because the e would otherwise be read as one more digit of the hex
    // escape.
    EXPECT_EQ(FindWindowA(nullptr, "Gr\xc3\xbc\xc3\x9f"
                                   "e"),
              h);
    DestroyWindow(h);
}

LRESULT CALLBACK Doubler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER) {
        // The former procedure is expected in the user data, so it must be stored there before the
        // first WM_USER arrives.
        auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        return 2 * CallWindowProcA(old, hwnd, msg, wParam, lParam);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Echo(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER) {
        return static_cast<LRESULT>(wParam);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, WindowLongsAndSubclassing) {
    HWND h = Make("Longs");
    EXPECT_EQ(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Echo)),
              reinterpret_cast<LONG_PTR>(RecordingProc));
    EXPECT_EQ(SendMessageA(h, WM_USER, 21, 0), 21);
    // old is Echo here, the procedure set a few lines above.
    LONG_PTR old = SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Doubler));
    SetWindowLongPtrA(h, GWLP_USERDATA, old);
    // Echo gives back 21 and Doubler doubles it.
    EXPECT_EQ(SendMessageA(h, WM_USER, 21, 0), 42);
    EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), 0); // a pointer does not fit in a LONG

    // Extra bytes: inside the class's 8 bytes only.
    EXPECT_EQ(SetWindowLongA(h, 4, 0x1234), 0);
    EXPECT_EQ(GetWindowLongA(h, 4), 0x1234);
    // Offset 6 plus 4 bytes would end at 10, past the 8, so nothing is stored.
    EXPECT_EQ(SetWindowLongA(h, 6, 1), 0);
    EXPECT_EQ(GetWindowLongA(h, 6), 0);
    // A pointer takes 8 bytes, so from offset 1 it would end at 9.
    EXPECT_EQ(GetWindowLongPtrA(h, 1), 0);
    // The style follows the window's visibility, which ShowWindow changes below.
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE, 0);
    ShowWindow(h, SW_SHOWNA);
    EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE, 0);
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc));
    DestroyWindow(h);
}

TEST_F(WindowTest, DamagedTableIsDroppedNotTrusted) {
    HWND h = Make("Before");
    uint32_t id = tsuser::WindowId(h);
    EXPECT_EQ(tsuser::FromId(id), h);
    {
        // Replaces the whole table file while h is still listed in it. The temporary stream closes
        // at the end of the statement, so the text is on disk before the next call.
        std::ofstream(std::filesystem::path(tsuser::DesktopDir()) / "windows.tbl",
                      std::ios::binary | std::ios::trunc)
            << "TSWT garbage that is no table";
    }
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(FindWindowA(nullptr, "Before"), nullptr);
    HWND again = Make("After");
    EXPECT_TRUE(IsWindow(again));
    // The table starts anew with just the later window; the entry for "Before" does not come back.
    ASSERT_EQ(tsuser::Windows().size(), 1u);
    EXPECT_EQ(tsuser::Windows()[0].caption, "After");
    DestroyWindow(again);
}

} // namespace
