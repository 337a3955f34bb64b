// A window's own scroll bars: the client area makes room for them, their
// values keep within range and page, a user's scrolling comes as WM_VSCROLL
// with SB_ENDSCROLL after each step, and the frame shows the thumb where the
// position puts it.
#include "temp_root.h"
#include "ts_user.h"
#include "window_picture.h"
#include "wingdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks a window's scroll bars from two sides: the values kept through the scroll calls, and the
// messages and pixels that a simulated user's scrolling brings about. ScrollingProc adds each
// scroll message to told as bar, code and position, and then moves the bar itself. The fixture
// empties told before each test, so the order of the entries can be compared as a whole. Pictures
// then show whether the thumb follows the stored position.
std::vector<std::string> told;

LRESULT CALLBACK ScrollingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        const WORD code = LOWORD(wParam);
        // A drag to 100 gives "v 5 100"; steps by line or page carry no position and show 0.
        told.push_back((bar == SB_VERT ? "v " : "h ") + std::to_string(code) + " " +
                       std::to_string(HIWORD(wParam)));
        int pos = GetScrollPos(hwnd, bar);
        if (code == SB_LINEDOWN) {
            SetScrollPos(hwnd, bar, pos + 1, TRUE);
        } else if (code == SB_PAGEDOWN) {
            // The sum may pass the end of the range; SetScrollPos brings it back within it.
            SetScrollPos(hwnd, bar, pos + 10, TRUE);
        } else if (code == SB_THUMBPOSITION) {
            // Only the final thumb position moves the bar; the tracking message before it is
            // merely recorded.
            SetScrollPos(hwnd, bar, HIWORD(wParam), TRUE);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ScrollTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        told.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ScrollingProc;
        wc.lpszClassName = "ScrollingClass";
        // A class background may be a colour index plus one instead of a brush handle.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        RegisterClassA(&wc);
    }
    HWND Make(DWORD extra) {
        return CreateWindowA("ScrollingClass", "Scrolling",
                             WS_OVERLAPPEDWINDOW | WS_VISIBLE | extra, 10, 10, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    }
};

TEST_F(ScrollTest, ClientAreaMakesRoomForTheBarsAndValuesKeepToRangeAndPage) {
    HWND plain = Make(0);
    HWND both = Make(WS_VSCROLL | WS_HSCROLL);
    RECT a;
    RECT b;
    GetClientRect(plain, &a);
    GetClientRect(both, &b);
    // Both windows have the same outer size, so the whole difference is the width or height of a
    // bar.
    EXPECT_EQ(b.right, a.right - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(b.bottom, a.bottom - GetSystemMetrics(SM_CYHSCROLL));

    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    // The highest position is 99 - 10 + 1 = 90, where the page shows 90 to 99, so the 95 asked for
    // becomes 90.
    EXPECT_EQ(SetScrollInfo(both, SB_VERT, &info, TRUE), 90) << "the last page starts at 90";
    SCROLLINFO back{sizeof back, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(both, SB_VERT, &back));
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
    EXPECT_EQ(back.nPos, 90);
    // The return value is the former position; -5 itself is raised to 0, as the next line checks.
    EXPECT_EQ(SetScrollPos(both, SB_VERT, -5, FALSE), 90);
    EXPECT_EQ(GetScrollPos(both, SB_VERT), 0);
    EXPECT_EQ(GetScrollPos(both, SB_HORZ), 0) << "the bars are apart";
    DestroyWindow(plain);
    DestroyWindow(both);
}

TEST_F(ScrollTest, UsersScrollingEndsEachStepAndTheFrameShowsTheThumb) {
    HWND hwnd = Make(WS_VSCROLL);
    SetScrollRange(hwnd, SB_VERT, 0, 100, FALSE);
    std::string error;
    ASSERT_TRUE(tsuser::input::Scroll(hwnd, SB_VERT, SB_LINEDOWN, 0, &error)) << error;
    ASSERT_TRUE(tsuser::input::Scroll(hwnd, SB_VERT, SB_PAGEDOWN, 0, &error)) << error;
    ASSERT_TRUE(tsuser::input::Scroll(hwnd, SB_VERT, SB_THUMBTRACK, 100, &error)) << error;
    // The position goes from 0 to 1, to 11 and then to 100. Code 8 is SB_ENDSCROLL, and the drag
    // gives tracking, final position and end.
    const std::vector<std::string> expected{"v 1 0",   "v 8 0",   "v 3 0", "v 8 0",
                                            "v 5 100", "v 4 100", "v 8 0"};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 100);

    // At the end of the range the thumb lies just above the lower arrow.
    auto picture = testsupport::ShootWindow(hwnd, root_ / "scroll.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    RECT window;
    RECT client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The bar begins where the client area ends, so 8 more pixels land inside it. The client
    // origin less the window's corner turns client into picture coordinates.
    const int barX = origin.x - window.left + client.right + 8;
    const int top = origin.y - window.top;
    const int bottom = top + client.bottom;
    const uint32_t track = GetSysColor(COLOR_SCROLLBAR);
    const uint32_t face = GetSysColor(COLOR_3DFACE);
    EXPECT_EQ(picture.At(barX, top + 8), face) << "the upper arrow";
    EXPECT_EQ(picture.At(barX, top + 40), track) << "the track, the thumb gone down";
    // 24 pixels up is past the lower arrow and on the thumb.
    EXPECT_EQ(picture.At(barX, bottom - 24), face) << "the thumb";
    ASSERT_TRUE(tsuser::input::Scroll(hwnd, SB_VERT, SB_THUMBPOSITION, 0, &error)) << error;
    picture = testsupport::ShootWindow(hwnd, root_ / "scroll0.png");
    EXPECT_EQ(picture.At(barX, top + 24), face) << "the thumb back at the top";
    DestroyWindow(hwnd);
}

} // namespace
