// The framework's bars, list control and image lists over the common
// controls: what each call leaves in the control's own state.
#include <string>

#include "framework_fixture.h"
#include "tsframework.h"
#include "winkernel.h"

namespace {

// Bitmap 7 is 8 pixels wide and 4 high, which gives two images when cut into widths of 4.
constexpr const char* kModule =
    "STRINGTABLE { 1 \"Ready\" 2 \"100%\" }\n"
    "BITMAP 7 { COLOR \"w\" 0xFFFFFF COLOR \"r\" 0xFF0000\n"
    "  ROW \"wrrrwwww\" ROW \"wrrrwwww\" ROW \"wrrrwwww\" ROW \"wrrrwwww\" }\n";

class BarsTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        PutModule("C/BARS.DLL", kModule);
        module_ = LoadLibraryA("C:\\BARS.DLL");
        ASSERT_NE(module_, nullptr);
        // Must come before the bars are filled, since they load strings and bitmaps by number from
        // this module.
        AfxSetResourceHandle(module_);
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200,
                                     nullptr, 0));
    }
    void TearDown() override {
        // The window goes first, and the resource handle is cleared before the module it names is
        // freed.
        parent_.DestroyWindow();
        AfxSetResourceHandle(nullptr);
        FreeLibrary(module_);
        FrameworkTest::TearDown();
    }
    CWnd parent_;
    HMODULE module_ = nullptr;
};

TEST_F(BarsTest, StatusBarPanesStretchAndCarryTheirTexts) {
    CStatusBar bar;
    ASSERT_TRUE(bar.CreateEx(&parent_, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
    const UINT ids[] = {1, 2};
    ASSERT_TRUE(bar.SetIndicators(ids, 2));
    bar.SetPaneInfo(0, 1, SBPS_STRETCH, 0);
    bar.SetPaneInfo(1, 2, SBPS_NORMAL, 120);
    RECT client;
    ::GetClientRect(bar.m_hWnd, &client);
    int edges[2] = {};
    ASSERT_EQ(bar.SendMessage(SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges)), 2);
    // Pane 1 is fixed at 120, so in a client area 400 wide the edges would be 280 and 400.
    EXPECT_EQ(edges[0], client.right - 120) << "the stretching pane takes the rest";
    EXPECT_EQ(edges[1], client.right);
    char text[32] = {};
    bar.SendMessage(SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    // The percent sign must come through unchanged, as plain text.
    EXPECT_STREQ(text, "100%") << "an indicator's text is its string";
    ASSERT_TRUE(bar.SetPaneText(0, "Paused"));
    bar.SendMessage(SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Paused");
    EXPECT_EQ(bar.GetWindowText(), "Paused") << "pane 0 is readable from other processes";
    // Two panes were set, so only indexes 0 and 1 exist.
    EXPECT_FALSE(bar.SetPaneText(2, "no such pane"));
}

TEST_F(BarsTest, ToolbarButtonsLiveInTheControl) {
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&parent_, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
    EXPECT_FALSE(bar.LoadBitmap(99)) << "no such bitmap";
    ASSERT_TRUE(bar.LoadBitmap(7));
    const UINT ids[] = {10, ID_SEPARATOR, 11};
    ASSERT_TRUE(bar.SetButtons(ids, 3));
    EXPECT_EQ(bar.SendMessage(TB_BUTTONCOUNT), 3);
    EXPECT_EQ(bar.GetItemID(1), static_cast<UINT>(ID_SEPARATOR));
    // The separator takes a position but no picture: the buttons at positions 0 and 2 get images 0
    // and 1.
    EXPECT_EQ(bar.GetButtonImage(2), 1);
    bar.SetButtonInfo(2, 11, TBBS_BUTTON | TBBS_DISABLED, 5);
    // The control's messages take the command id 11, while the wrapper's methods take the position
    // 2.
    EXPECT_EQ(bar.SendMessage(TB_GETBITMAP, 11), 5) << "the control shows the new picture";
    EXPECT_FALSE(bar.SendMessage(TB_ISBUTTONENABLED, 11));
    UINT id = 0, style = 0;
    int image = 0;
    bar.GetButtonInfo(2, id, style, image);
    EXPECT_EQ(id, 11u);
    EXPECT_EQ(style, static_cast<UINT>(TBBS_BUTTON | TBBS_DISABLED));
    EXPECT_EQ(image, 5);
    // Lifts the disabled state set through SetButtonInfo above.
    bar.EnableButton(2, TRUE);
    EXPECT_TRUE(bar.IsButtonEnabled(2));
    EXPECT_EQ(bar.CommandToIndex(11), 2);
    bar.SetSizes({40, 40}, {33, 32});
    // Width is in the low word and height in the high word. The 33 by 32 picture size is not part
    // of this answer.
    EXPECT_EQ(bar.SendMessage(TB_GETBUTTONSIZE), MAKELONG(40, 40));
}

TEST_F(BarsTest, ListAndImageListsWithoutTheirHandlesAnswerNothing) {
    // Never created, so it has no window: the count is 0, and the calls that return an index give
    // -1.
    CListCtrl list;
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.InsertItem(0, "row"), -1);
    EXPECT_EQ(list.InsertColumn(0, "Title"), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    EXPECT_EQ(list.HitTest(POINT{1, 1}), -1);

    CImageList images;
    EXPECT_FALSE(images.Create(99, 4, 1, RGB(255, 255, 255))) << "no such bitmap";
    // Succeeds on the same object, so the failed attempt above left it empty. The bitmap yields 8
    // / 4 = 2 images.
    ASSERT_TRUE(images.Create(7, 4, 1, RGB(255, 255, 255)));
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_FALSE(images.Create(4, 4, ILC_MASK, 1, 1)) << "one list per object";
    // Detaching hands the list to the caller, who must destroy it; the object no longer holds a
    // handle.
    HIMAGELIST handle = images.Detach();
    EXPECT_EQ(images.GetSafeHandle(), nullptr);
    EXPECT_TRUE(ImageList_Destroy(handle));
}

} // namespace
