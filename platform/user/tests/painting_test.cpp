// Geometry of the drawn frame, WM_PAINT from the queue, and screenshots.
#include "temp_root.h"
#include "ts_user.h"
#include "window_picture.h"
#include "wingdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared by every window that uses PaintingProc and reset in SetUp, so a test that counts paints
// should have only one such window.
int g_paints = 0;
std::vector<UINT> g_order;

// Notes the message before the default handling runs. That handling sends WM_ERASEBKGND from
// within WM_PAINT, so the paint is recorded ahead of its erase.
LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        ++g_paints;
    }
    if (msg == WM_PAINT || msg == WM_ERASEBKGND) {
        g_order.push_back(msg);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Paints a black square at 2,2 - 6,6 of its client area.
LRESULT CALLBACK SquareProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint mark the area as painted. Without them the queue would keep
        // producing WM_PAINT, and Pump would not end.
        HDC dc = BeginPaint(hwnd, &ps);
        // The right and bottom edges are exclusive, so the square covers pixels 2 to 5 each way.
        RECT square{2, 2, 6, 6};
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Register(const char* name, WNDPROC proc, int color) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    // A class brush may be given as a system colour index plus 1, which keeps colour 0 apart from
    // having no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(color + 1));
    RegisterClassA(&wc); // stays registered across tests of this process
}

// Runs until the queue is empty, so it ends only if each window handled here validates its area
// when it paints.
void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&m);
    }
}

class PaintingTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        g_paints = 0;
        g_order.clear();
        Register("PaintFrame", PaintingProc, COLOR_HIGHLIGHT);
        Register("PaintChild", SquareProc, COLOR_INFOBK);
        Register("PaintOther", PaintingProc, COLOR_3DDKSHADOW);
    }
};

TEST_F(PaintingTest, ClientAreaLiesInsideTheFrameTheStylesGive) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT client; // in the window rectangle's coordinates
    };
    // The sizing frame is 4 pixels wide and the plain caption frame 3, with 19 more for the
    // caption. In the first row the client is therefore 584 - 2 * 4 = 576 wide and 405 - 23 - 4 =
    // 378 high.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, {4, 23, 580, 401}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {3, 22, 581, 402}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 583, 404}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 582, 403}},
        {WS_POPUP, 0, {0, 0, 584, 405}},
    };
    for (const auto& c : cases) {
        HWND h = CreateWindowExA(c.exStyle, "PaintFrame", "Frame", c.style, 30, 40, 584, 405,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        RECT window;
        RECT client;
        ASSERT_TRUE(GetWindowRect(h, &window));
        ASSERT_TRUE(GetClientRect(h, &client));
        EXPECT_EQ(window.right - window.left, 584);
        EXPECT_EQ(window.bottom - window.top, 405);
        // GetClientRect starts at 0,0, so the place of the client area inside the window has to be
        // found through screen coordinates.
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin.x - window.left, c.client.left) << std::hex << c.style;
        EXPECT_EQ(origin.y - window.top, c.client.top) << std::hex << c.style;
        EXPECT_EQ(client.right, c.client.right - c.client.left) << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.client.bottom - c.client.top) << std::hex << c.style;
        // The way back: growing the client size by the same styles must give the full window size
        // again.
        RECT adjusted = client;
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
        EXPECT_EQ(adjusted.right - adjusted.left, 584);
        EXPECT_EQ(adjusted.bottom - adjusted.top, 405);
        DestroyWindow(h);
    }
}

TEST_F(PaintingTest, ChildRectanglesFollowTheParentsClientArea) {
    HWND frame = CreateWindowA("PaintFrame", "Frame", WS_OVERLAPPEDWINDOW, 100, 50, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is its id, which GetDlgItem and GetDlgCtrlID use below.
    // The border takes 1 pixel on each side, leaving 48 by 28 of 50 by 30.
    HWND child = CreateWindowA("PaintChild", "", WS_CHILD | WS_BORDER, 10, 20, 50, 30, frame,
                               reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    RECT rc;
    GetWindowRect(child, &rc);
    // The frame's position, its border and the child's own offset add up to 114 across and, with
    // the caption, to 93 down.
    EXPECT_EQ(rc.left, 100 + 4 + 10);
    EXPECT_EQ(rc.top, 50 + 23 + 20);
    GetClientRect(child, &rc);
    EXPECT_EQ(rc.right, 48);
    EXPECT_EQ(rc.bottom, 28);
    EXPECT_EQ(GetDlgItem(frame, 7), child);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_TRUE(IsChild(frame, child));
    EXPECT_FALSE(IsChild(child, frame));

    ASSERT_TRUE(MoveWindow(child, 5, 6, 70, 40, TRUE));
    GetWindowRect(child, &rc);
    EXPECT_EQ(rc.left, 100 + 4 + 5);
    EXPECT_EQ(rc.right - rc.left, 70);
    // SWP_NOSIZE makes the zero width and height ignored, so the frame only moves to 0,0. The
    // child was not moved itself, yet its screen position must follow.
    ASSERT_TRUE(SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    GetWindowRect(child, &rc);
    EXPECT_EQ(rc.left, 4 + 5);
    // Destroying the frame destroys its child too, so the child needs no call of its own.
    DestroyWindow(frame);
}

TEST_F(PaintingTest, QueueGivesOnePaintWithEraseFirstUntilInvalidatedAgain) {
    HWND h = CreateWindowA("PaintFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80,
                           nullptr, nullptr, nullptr, nullptr);
    Pump();
    EXPECT_EQ(g_order, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // Nothing was invalidated since the first pump, so the second must not add a paint.
    Pump();
    EXPECT_EQ(g_paints, 1);

    RECT part{1, 1, 5, 5};
    InvalidateRect(h, &part, FALSE);
    RECT update;
    // The last argument is FALSE, so the query neither erases nor validates and the area is still
    // pending for UpdateWindow.
    ASSERT_TRUE(GetUpdateRect(h, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &part));
    // UpdateWindow sends WM_PAINT straight to the procedure, so the count rises without a pump.
    UpdateWindow(h);
    EXPECT_EQ(g_paints, 2);
    EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));

    // A hidden window has nothing on the screen to repaint.
    ShowWindow(h, SW_HIDE);
    InvalidateRect(h, nullptr, TRUE);
    Pump();
    EXPECT_EQ(g_paints, 2);
    DestroyWindow(h);
}

TEST_F(PaintingTest, ScreenshotHasTheFrameSizeAndTheClientWhereGetClientRectSays) {
    HWND frame = CreateWindowA("PaintFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 12, 34,
                               584, 405, nullptr, nullptr, nullptr, nullptr);
    HWND shown = CreateWindowA("PaintChild", "", WS_CHILD | WS_VISIBLE, 20, 30, 40, 20, frame,
                               nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowA("PaintOther", "", WS_CHILD, 100, 30, 40, 20, frame, nullptr,
                                nullptr, nullptr);
    // A child wider than its parent's client area is cut at its edge.
    HWND wide = CreateWindowA("PaintOther", "", WS_CHILD | WS_VISIBLE, 560, 100, 100, 20, frame,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(wide, nullptr);

    // The test does not pump first, yet it expects the child's square in the picture, so the
    // outstanding paints must have run by the time the shot is taken.
    auto picture = testsupport::ShootWindow(frame, root_ / "frame.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 584u);
    EXPECT_EQ(picture.height, 405u);

    RECT client;
    GetClientRect(frame, &client);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    RECT window;
    GetWindowRect(frame, &window);
    // Picture coordinates start at the window's corner, so the screen position 12,34 drops out and
    // the client area begins at 4,23.
    int cx = origin.x - window.left;
    int cy = origin.y - window.top;
    const uint32_t background = GetSysColor(COLOR_HIGHLIGHT);
    // The client area's corners are the class brush; the pixels just outside are not.
    EXPECT_EQ(picture.At(cx, cy), background);
    // The client rectangle's right and bottom are exclusive, so its last pixel lies 1 before them.
    EXPECT_EQ(picture.At(cx + client.right - 1, cy + client.bottom - 1), background);
    EXPECT_NE(picture.At(cx - 1, cy), background);
    EXPECT_NE(picture.At(cx, cy - 1), background);
    EXPECT_NE(picture.At(cx + client.right, cy + client.bottom), background);
    // The caption bar lies above the client area.
    EXPECT_EQ(picture.At(cx + 10, cy - 5), GetSysColor(COLOR_ACTIVECAPTION));

    // The shown child: its brush, and the square its WM_PAINT drew.
    EXPECT_EQ(picture.At(cx + 20, cy + 30), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(picture.At(cx + 20 + 3, cy + 30 + 3), RGB(0, 0, 0));
    // The hidden sibling leaves its parent's brush.
    EXPECT_EQ(picture.At(cx + 110, cy + 35), background);
    // The wide child stops at the client area's edge.
    EXPECT_EQ(picture.At(cx + client.right - 1, cy + 105), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_NE(picture.At(cx + client.right, cy + 105), GetSysColor(COLOR_3DDKSHADOW));
    DestroyWindow(frame);
}

TEST_F(PaintingTest, ScreenshotOfAGoneWindowFailsWithAReason) {
    HWND h = CreateWindowA("PaintFrame", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                           nullptr, nullptr, nullptr);
    DestroyWindow(h);
    std::string error;
    // A failed shot must give a reason and leave no file behind, not even an empty one.
    EXPECT_FALSE(tsuser::SaveWindowPng(h, root_ / "gone.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(root_ / "gone.png"));
}

} // namespace
