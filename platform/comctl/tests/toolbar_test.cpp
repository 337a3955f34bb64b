// The toolbar: buttons over its bitmap, enabling and picture changes, clicks
// that become commands of the parent (none from a disabled button), greyed
// pictures, and a tooltip with the parent's text.
#include "control_host.h"
#include "window_picture.h"

#include <string>

namespace {

using comctltest::Log;

// Builds a toolbar of four buttons and checks its replies, the commands its parent gets, its drawn
// pixels and its tooltip. Each test calls MakeToolbar itself, and TearDown deletes the bitmap made
// there. Mouse input goes to the toolbar, and what reaches the parent is seen through Log(): its
// commands list is cleared before clicks are compared, and its onNotify hook lets a test answer a
// notice. The pure colours let a single pixel tell which picture it belongs to.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class ToolbarTest : public comctltest::ControlTest {
  protected:
    // Buttons 100 (red), a separator, 101 (green, disabled), 102 (blue), each
    // 24 x 22 with a 10 x 10 picture framed in the button face.
    HWND MakeToolbar() {
        // The size is zero because the toolbar lays itself along the top of its parent.
        HWND tb = CreateWindowExA(
            0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 0, 0, 0, 0, host_,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xE800)), nullptr, nullptr);
        EXPECT_NE(tb, nullptr);
        // The control must know the size of the caller's TBBUTTON records before TB_ADDBUTTONSA
        // hands it an array of them.
        SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        // This has to precede TB_ADDBITMAP, so that the strip 30 pixels wide is cut into three
        // pictures of 10.
        EXPECT_TRUE(SendMessageA(tb, TB_SETBITMAPSIZE, 0, MAKELONG(10, 10)));
        EXPECT_TRUE(SendMessageA(tb, TB_SETBUTTONSIZE, 0, MAKELONG(24, 22)));
        const COLORREF colours[] = {kRed, kGreen, kBlue};
        // The column picks the colour: x = 14 gives 14 / 10 = 1, green. The outermost pixels of
        // each picture are grey, which leaves 8 x 8 = 64 coloured ones.
        bitmap_ = Bitmap(30, 10, [&](int x, int y) {
            const bool edge = x % 10 == 0 || y == 0 || x % 10 == 9 || y == 9;
            return edge ? RGB(192, 192, 192) : colours[x / 10];
        });
        // With a null instance the second field is a bitmap handle instead of a resource id. The
        // reply is the index of the first picture added, 0 here.
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap_)};
        EXPECT_EQ(SendMessageA(tb, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&add)), 0);
        TBBUTTON buttons[4] = {};
        // The first three fields are picture, command and state. The separator takes an index too,
        // so command 101 is at index 2 but uses picture 1, and its state of 0 leaves it disabled.
        buttons[0] = TBBUTTON{0, 100, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
        buttons[1] = TBBUTTON{0, 0, 0, TBSTYLE_SEP, {}, 0, 0};
        buttons[2] = TBBUTTON{1, 101, 0, TBSTYLE_BUTTON, {}, 0, 0};
        buttons[3] = TBBUTTON{2, 102, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
        EXPECT_TRUE(SendMessageA(tb, TB_ADDBUTTONSA, 4, reinterpret_cast<LPARAM>(buttons)));
        return tb;
    }
    void TearDown() override {
        DeleteObject(bitmap_);
        ControlTest::TearDown();
    }
    // Gives the centre of a button in the toolbar's client coordinates; index counts the
    // separator.
    static POINT Middle(HWND tb, int index) {
        RECT rc{};
        SendMessageA(tb, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc));
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // Owned by the fixture. MakeToolbar overwrites it, so a test should call that once, or the
    // earlier handle is lost.
    HBITMAP bitmap_ = nullptr;
};

TEST_F(ToolbarTest, ButtonsStatesAndPictures) {
    HWND tb = MakeToolbar();
    RECT client;
    GetClientRect(host_, &client);
    RECT rc;
    GetWindowRect(tb, &rc);
    EXPECT_EQ(rc.right - rc.left, client.right) << "along the top of the parent";
    EXPECT_EQ(SendMessageA(tb, TB_BUTTONCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 102, 0), 3);
    EXPECT_EQ(SendMessageA(tb, TB_COMMANDTOINDEX, 999, 0), -1);
    EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONENABLED, 100, 0));
    EXPECT_FALSE(SendMessageA(tb, TB_ISBUTTONENABLED, 101, 0));
    EXPECT_TRUE(SendMessageA(tb, TB_ENABLEBUTTON, 101, MAKELONG(TRUE, 0)));
    EXPECT_TRUE(SendMessageA(tb, TB_ISBUTTONENABLED, 101, 0));
    EXPECT_FALSE(SendMessageA(tb, TB_ENABLEBUTTON, 999, MAKELONG(TRUE, 0)));

    // Command 102 goes from picture 2 to picture 0 here, and the record below puts picture 2 back.
    EXPECT_TRUE(SendMessageA(tb, TB_CHANGEBITMAP, 102, 0));
    EXPECT_EQ(SendMessageA(tb, TB_GETBITMAP, 102, 0), 0);
    TBBUTTONINFOA info{};
    info.cbSize = sizeof info;
    // With TBIF_BYINDEX the wParam 3 is a position, so the command itself can be changed, from 102
    // to 103. The later query leaves the flag out, looks the button up by command 103 and gets its
    // index, 3, as the reply.
    info.dwMask = TBIF_BYINDEX | TBIF_IMAGE | TBIF_COMMAND | TBIF_STATE;
    info.iImage = 2;
    info.idCommand = 103;
    info.fsState = TBSTATE_ENABLED;
    EXPECT_TRUE(SendMessageA(tb, TB_SETBUTTONINFOA, 3, reinterpret_cast<LPARAM>(&info)));
    TBBUTTONINFOA back{};
    back.cbSize = sizeof back;
    back.dwMask = TBIF_IMAGE | TBIF_STATE;
    EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONINFOA, 103, reinterpret_cast<LPARAM>(&back)), 3);
    EXPECT_EQ(back.iImage, 2);
    back.cbSize = 4;
    EXPECT_EQ(SendMessageA(tb, TB_GETBUTTONINFOA, 103, reinterpret_cast<LPARAM>(&back)), -1)
        << "a record of another size is refused";
}

TEST_F(ToolbarTest, ClicksGiveCommandsButNotFromDisabledButtons) {
    HWND tb = MakeToolbar();
    std::string error;
    const struct {
        // Index 1 is the separator and index 2 the disabled button, so both expect an empty list.
        int index;
        std::vector<UINT> commands;
    } cases[] = {{0, {100}}, {1, {}}, {2, {}}, {3, {102}}};
    for (const auto& c : cases) {
        Log().commands.clear();
        ASSERT_TRUE(tsuser::input::Click(tb, Middle(tb, c.index), &error)) << error;
        EXPECT_EQ(Log().commands, c.commands) << c.index;
    }
    Log().commands.clear();
    // Both ends of the drag are enabled buttons, so a command from either the press or the release
    // alone would show up in the log.
    ASSERT_TRUE(tsuser::input::Drag(tb, Middle(tb, 0), Middle(tb, 3), &error)) << error;
    EXPECT_TRUE(Log().commands.empty()) << "released away from the pressed button";
}

TEST_F(ToolbarTest, DisabledPicturesAreGreyed) {
    HWND tb = MakeToolbar();
    auto picture = testsupport::ShootWindow(host_, root_ / "toolbar.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    // Looks at the 10 x 10 pixels around the button's centre, where the picture lies, and counts
    // those that fit the given test.
    auto count = [&](int index, auto&& fits) {
        const POINT m = Middle(tb, index);
        int n = 0;
        for (int y = m.y - 5; y < m.y + 5; ++y) {
            for (int x = m.x - 5; x < m.x + 5; ++x) {
                n += fits(comctltest::PixelAt(picture, host_, tb, x, y));
            }
        }
        return n;
    };
    auto is = [](COLORREF want) { return [want](COLORREF c) { return c == want; }; };
    auto grey = [](COLORREF c) {
        return c == GetSysColor(COLOR_3DFACE) || c == GetSysColor(COLOR_3DSHADOW) ||
               c == GetSysColor(COLOR_3DHIGHLIGHT);
    };
    // A full picture has 64 coloured pixels; asking for more than 30 leaves room for it to lie
    // slightly off the centre.
    EXPECT_GT(count(0, is(kRed)), 30) << "an enabled button shows its picture";
    EXPECT_EQ(count(2, is(kGreen)), 0) << "a disabled one shows no colour of it";
    // 100 is the whole area counted, so no pixel may have another colour.
    EXPECT_EQ(count(2, grey), 100) << "only the face, shadow and highlight";
    EXPECT_GT(count(2, is(GetSysColor(COLOR_3DSHADOW))), 30) << "but its shape";
}

TEST_F(ToolbarTest, TooltipShowsTheParentsText) {
    HWND tb = MakeToolbar();
    HWND tip = reinterpret_cast<HWND>(SendMessageA(tb, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    UINT_PTR asked = 0;
    // The tooltip asks for its text when it needs it, with the button's command in idFrom, and the
    // hook answers by filling szText. The header arrives const, hence the cast. The hook holds
    // references to locals of this test.
    Log().onNotify = [&](const NMHDR& n) -> LRESULT {
        if (n.code == TTN_NEEDTEXTA) {
            auto& info = const_cast<NMTTDISPINFOA&>(reinterpret_cast<const NMTTDISPINFOA&>(n));
            asked = n.idFrom;
            EXPECT_EQ(n.hwndFrom, tip);
            strcpy(info.szText, "Pause printing");
        }
        return 0;
    };
    const POINT over = Middle(tb, 3);
    // The move is posted, so the checks have to wait until Pump has run the queue.
    PostMessageA(tb, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    Pump();
    EXPECT_EQ(asked, 102u);
    EXPECT_TRUE(IsWindowVisible(tip));
    char text[64] = {};
    GetWindowTextA(tip, text, sizeof text);
    EXPECT_STREQ(text, "Pause printing");
    RECT tipRect;
    GetWindowRect(tip, &tipRect);
    RECT button{};
    SendMessageA(tb, TB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&button));
    // The button's rectangle is in client coordinates and the tip's in screen coordinates, so the
    // button's bottom is converted first.
    POINT bottom{0, button.bottom};
    ClientToScreen(tb, &bottom);
    EXPECT_GT(tipRect.top, bottom.y) << "below the button";
    PostMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(over.x, over.y));
    PostMessageA(tb, WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip)) << "a press hides it";
}

} // namespace
