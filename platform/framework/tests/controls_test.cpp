// Control classes and drawing wrappers: a bitmap button shows the bitmap of
// its state and refuses to load without its bitmaps, a created static is
// subclassed so its own paint handlers run, and a memory DC draws with the
// framework's objects.
#include <cstring>
#include <string>

#include "framework_fixture.h"
#include "ts_user.h"
#include "tsframework.h"
#include "window_picture.h"
#include "winkernel.h"

namespace {

// Each state's bitmap is one colour: up red, down green, focus blue, disabled grey.
constexpr const char* kModule =
    "BITMAP \"BTNU\" { COLOR \"r\" 0xFF0000 ROW \"rrrrrrrrrrrr\" ROW \"rrrrrrrrrrrr\" }\n"
    "BITMAP \"BTND\" { COLOR \"g\" 0x00FF00 ROW \"gggggggggggg\" ROW \"gggggggggggg\" }\n"
    "BITMAP \"BTNF\" { COLOR \"b\" 0x0000FF ROW \"bbbbbbbbbbbb\" ROW \"bbbbbbbbbbbb\" }\n"
    "BITMAP \"BTNX\" { COLOR \"x\" 0x808080 ROW \"xxxxxxxxxxxx\" ROW \"xxxxxxxxxxxx\" }\n";

class ControlsTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        PutModule("C/CTL.DLL", kModule);
        module_ = LoadLibraryA("C:\\CTL.DLL");
        ASSERT_NE(module_, nullptr);
        AfxSetResourceHandle(module_);
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                     nullptr, 0));
    }
    void TearDown() override {
        // The window is destroyed while the module and its resources are still loaded; temporary
        // wrappers are dropped before the base fixture ends.
        parent_.DestroyWindow();
        AfxSetResourceHandle(nullptr);
        FreeLibrary(module_);
        AfxFreeTemporaryObjects();
        FrameworkTest::TearDown();
    }
    // Takes a picture of the whole parent and shifts x and y by the control's place in it. A
    // button at (5, 5) in the borderless parent puts its pixel (1, 1) at (6, 6).
    uint32_t PixelOf(CWnd& control, int x, int y) {
        auto picture = testsupport::ShootWindow(parent_.m_hWnd, root_ / "shot.png");
        EXPECT_TRUE(picture.ok()) << picture.error;
        CRect rc;
        control.GetWindowRect(&rc);
        CRect frame;
        parent_.GetWindowRect(&frame);
        return picture.At(rc.left - frame.left + x, rc.top - frame.top + y);
    }
    CWnd parent_;
    HMODULE module_ = nullptr;
};

TEST_F(ControlsTest, BitmapButtonShowsTheBitmapOfItsState) {
    CBitmapButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                              CRect(5, 5, 25, 25), &parent_, 2011));
    ASSERT_TRUE(button.LoadBitmaps("BTNU", "BTND", "BTNF", "BTNX"));
    button.SizeToContent();
    CRect rc;
    button.GetClientRect(&rc);
    // The button shrinks from the 20 by 20 it was created with to the 12 by 2 of its bitmaps.
    EXPECT_EQ(rc.Width(), 12);
    EXPECT_EQ(rc.Height(), 2);

    EXPECT_EQ(PixelOf(button, 1, 1), RGB(255, 0, 0)) << "up";
    button.SetState(TRUE);
    EXPECT_EQ(PixelOf(button, 1, 1), RGB(0, 255, 0)) << "pressed";
    button.SetState(FALSE);
    button.SetFocus();
    button.Invalidate();
    EXPECT_EQ(PixelOf(button, 1, 1), RGB(0, 0, 255)) << "focused";
    // The focus moves away first, so the grey seen next is not mixed up with the focused state.
    parent_.SetFocus();
    button.EnableWindow(FALSE);
    EXPECT_EQ(PixelOf(button, 1, 1), RGB(128, 128, 128)) << "disabled";
}

TEST_F(ControlsTest, BitmapButtonWithoutItsBitmapsFailsToLoad) {
    CBitmapButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 25, 25),
                              &parent_, 2012));
    // Cleared so that the code read below must come from the failed load.
    SetLastError(0);
    EXPECT_FALSE(button.LoadBitmaps("PAUSEU", "PAUSED", "PAUSEF", "PAUSEX"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The up bitmap exists here, but the named down bitmap does not, and that is enough to fail.
    EXPECT_FALSE(button.LoadBitmaps("BTNU", "NOSUCHD")) << "a missing named sibling fails too";
    // Without an up bitmap the button keeps its size and shows the button face.
    button.m_bitmap.DeleteObject();
    button.SizeToContent();
    CRect rc;
    button.GetClientRect(&rc);
    // The width from creation, 25 - 5 = 20, remains because there is no bitmap to measure.
    EXPECT_EQ(rc.Width(), 20);
    EXPECT_EQ(PixelOf(button, 1, 1), GetSysColor(COLOR_BTNFACE));
}

// A white panel with a sunken edge, painted by its own handlers.
class Panel : public CStatic {
  public:
    int paints = 0;
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        CRect rc;
        GetClientRect(&rc);
        CBrush white(RGB(255, 255, 255));
        dc->FillRect(&rc, &white);
        // TRUE tells Windows that the background is done, so it does not mark it for erasing
        // again.
        return TRUE;
    }
    LRESULT OnPaint(WPARAM, LPARAM) {
        ++paints;
        // Its constructor calls BeginPaint, which validates the update region; without that,
        // WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
        CPen* old = dc.SelectObject(&grey);
        // Draws up the left edge and then along the top. This makes pixel (0, 5) grey, while (5,
        // 5) keeps the white of the erase handler.
        dc.MoveTo(0, rc.bottom - 1);
        dc.LineTo(0, 0);
        dc.LineTo(rc.right, 0);
        // The pen must leave the DC before its destructor runs, since GDI does not delete a
        // selected pen.
        dc.SelectObject(old);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Panel, CStatic)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

TEST_F(ControlsTest, CreatedStaticRunsItsOwnPaintHandlers) {
    Panel panel;
    ASSERT_TRUE(panel.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &parent_, 2051));
    // The window maps to this very object and not to a temporary, so AfxWndProc can reach the
    // Panel handlers.
    EXPECT_EQ(CWnd::FromHandlePermanent(panel.m_hWnd), &panel);
    EXPECT_EQ(PixelOf(panel, 0, 5), RGB(128, 128, 128));
    EXPECT_EQ(PixelOf(panel, 5, 5), RGB(255, 255, 255));
    // Only a lower bound, as the system may ask for more than one paint.
    EXPECT_GE(panel.paints, 1);
}

TEST_F(ControlsTest, MemoryDcDrawsWithTheFrameworksObjects) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(40, 20, 1, 32, nullptr));
    // A new memory DC holds a 1 by 1 monochrome bitmap, so a real one must be selected before
    // anything is drawn.
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    ASSERT_NE(oldBitmap, nullptr);
    dc.FillSolidRect(0, 0, 40, 20, RGB(255, 255, 255));
    CBrush blue(RGB(0, 0, 255));
    CRect left(0, 0, 10, 20);
    dc.FillRect(&left, &blue);
    // The blue rectangle covers x from 0 to 9, its right edge 10 being excluded, so 5 is blue and
    // 15 keeps the white fill.
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(15, 5), RGB(255, 255, 255));

    LOGFONTA lf{};
    // A negative height asks for a character height of 12, without the internal leading.
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* oldFont = dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent("Test");
    EXPECT_GT(extent.cx, 10);
    EXPECT_EQ(dc.GetCurrentFont()->m_hObject, font.m_hObject);
    // The old font and bitmap go back before the test's own objects are destroyed at the end of
    // the scope.
    dc.SelectObject(oldFont);
    // SelectObject returns what was selected before, here the test's bitmap under a wrapper, so
    // the handles are compared.
    EXPECT_EQ(dc.SelectObject(oldBitmap)->m_hObject, bitmap.m_hObject);
    // Temporaries give their handles up; the owners still hold theirs.
    AfxFreeTemporaryObjects();
    BITMAP bm{};
    EXPECT_NE(bitmap.GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 40);
}

} // namespace
