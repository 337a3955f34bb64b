// COMCTL32.DLL loaded as the programs load it: InitCommonControls by ordinal
// 17, then a status bar docked at the bottom of its parent with its panes.
#include "control_host.h"

namespace {

using StatusBarTest = comctltest::ControlTest;

// Creates a status bar of no size and checks that it docks itself, then gives it three panes, puts
// text in the second and looks for that text in the drawn pixels.
TEST_F(StatusBarTest, PanesLieAlongTheBottomWithTheirTexts) {
    HWND frame = host_;
    HWND bar = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(STATUSCLASSNAMEW), nullptr,
                               WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    RECT client;
    GetClientRect(frame, &client);
    RECT rc;
    GetWindowRect(bar, &rc);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    // Window rectangles are in screen coordinates, so the screen y of the client origin is taken
    // off before the two bottoms are compared.
    EXPECT_EQ(rc.bottom - origin.y, client.bottom);
    EXPECT_EQ(rc.right - rc.left, client.right);

    // Each number is a pane's right edge, and -1 runs to the end of the bar. That makes panes 0, 1
    // and 2, so index 3 below is the first to be refused.
    const int edges[] = {120, 250, -1};
    ASSERT_TRUE(SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
    ASSERT_TRUE(SendMessageW(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Printing page 3")));
    char text[32] = {};
    EXPECT_EQ(LOWORD(SendMessageW(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text))), 15);
    EXPECT_STREQ(text, "Printing page 3");
    EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>("no such pane")));

    auto picture = testsupport::ShootWindow(frame, root_ / "status.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    // Counts pixels with all three channels below 96. The callers stay 4 pixels inside the pane
    // edges, 124 to 246 for the pane from 120 to 250, so that borders don't count as text.
    auto dark = [&](int from, int to) {
        int n = 0;
        for (int y = 4; y < 18; ++y) {
            for (int x = from; x < to; ++x) {
                uint32_t c = comctltest::PixelAt(picture, frame, bar, x, y);
                n += (c & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && ((c >> 16) & 0xFF) < 96;
            }
        }
        return n;
    };
    EXPECT_EQ(dark(4, 116), 0) << "the first pane is empty";
    EXPECT_GT(dark(124, 246), 20) << "the second pane's text";
}

} // namespace
