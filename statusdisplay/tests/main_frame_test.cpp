// The status display's window in this process, over a scripted library and
// the built NQTPSDRC.DLL on the virtual clock: its children in place, the
// pictures of each model, the buttons up, pressed and disabled with their
// captions, REDUCE and EXPAND, the focus cycle, the slides and the animation
// on timer ticks. Every picture is also left as a PNG beside the test.
#include "main_frame.h"
#include "ts_clock.h"
#include "ts_root.h"
#include "ts_user.h"
#include "status_display_picture.h"
#include "winres.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Opens a real CMainFrame over a scripted library and a root directory of its own. The script
// answers from status_ and model_, so a test changes the printer's state by assigning status_ and
// letting the poll timer run. Results are read from the child windows and from pictures of the
// whole window.
class MainFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name goes into both the root directory and the file names of the pictures.
        const std::string name = testsupport::TestFileName();
        root_ = fs::temp_directory_path() / ("nqtpsd_frame_" + std::to_string(::getpid()) + name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "C/RLQ4X00");
        fs::create_directories(root_ / "C/WINNT/system32");
        fs::copy_file(NQTPSDRC_FILE, root_ / "C/RLQ4X00/NQTPSDRC.DLL");
        // The unnamed stream is destroyed at the end of the statement, so the INI file is closed
        // and complete before anything reads it.
        std::ofstream(root_ / "C/WINNT/system32/NQGDI.INI")
            << "[Directory]\r\nTARGETDIR=C:\\RLQ4X00\r\n";
        tsroot::SetRootDir(root_);
        tsclock::UseVirtual();
        // Loaded as data, the module gives its resources without running any code.
        resources_ = LoadLibraryExA("C:\\RLQ4X00\\NQTPSDRC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(resources_, nullptr);
        // The resource handle has to be in place before a test creates the frame, whose bitmaps
        // and texts come from this module.
        AfxSetResourceHandle(resources_);
        tsuser::ClearMessageBoxLog();
        shots_ = fs::path(SHOT_DIR);
        fs::create_directories(shots_);
        shotName_ = name;
    }
    void TearDown() override {
        // A test may already have closed the window, so it is destroyed only if it still exists.
        if (frame_ != nullptr && IsWindow(hwnd_))
            ::DestroyWindow(hwnd_);
        // Messages left by the destruction are handled while the resource module is still loaded.
        Pump();
        AfxSetResourceHandle(nullptr);
        FreeLibrary(resources_);
        tsclock::UseReal();
        fs::remove_all(root_);
    }

    // The lambdas read the fixture's fields through this, so a value assigned after Open is seen
    // at the next call. whoReservesChannel answers 0xFF, a free channel, so the polls go on to the
    // scripted status.
    StatusLibrary Library() {
        StatusLibrary l;
        l.queryPrinterStatus = [this] { return static_cast<uint16_t>(status_); };
        l.setHandle = [](void*, uint32_t) { return 1u; };
        l.getPrinterModel = [this] { return static_cast<uint32_t>(model_); };
        l.pausePrinter = [this](uint32_t) { ++pauses_; };
        l.resumePrinter = [this](uint32_t) { ++resumes_; };
        l.deletePrintJob = [](uint32_t) {};
        l.queryJobStatus = [](JobRecord*) { return 0u; };
        l.getMessage = [](LibMessage*, uint32_t) { return 0u; };
        l.clearProcessUnitError = [] { return 1u; };
        l.getPrtJobAckSettings = [] { return 0u; };
        l.resetHandle = [](uint32_t) { return 1u; };
        l.whoReservesChannel = [] { return 0xFFu; };
        return l;
    }
    // Creates the frame and handles its first messages. model_ and status_ are set before the
    // frame exists, so the first query already gets them and the right row shows without moving
    // the clock.
    void Open(int model, int status) {
        model_ = model;
        status_ = status;
        frame_ = new CMainFrame;
        ASSERT_TRUE(frame_->Create("Printer Status Display", RECT{0, 0, 584, 405},
                                   FrameSetup{Library(), true, nullptr}));
        hwnd_ = frame_->m_hWnd;
        Pump();
    }
    void Pump() {
        MSG msg;
        // The limit of 1000 messages keeps a window that goes on posting to itself from hanging
        // the test.
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Moves the virtual clock on and lets the timers that came due run.
    void Tick(uint32_t ms) {
        // Moving the clock runs nothing by itself; the timer handlers run when Pump dispatches
        // their messages.
        tsclock::Advance(ms);
        Pump();
    }
    // A failed shot is reported here but still returned, so a test that depends on the pixels can
    // assert ok() for itself.
    testsupport::WindowPicture Shoot(const std::string& what) {
        auto picture = testsupport::ShootWindow(hwnd_, shots_ / (shotName_ + "_" + what + ".png"));
        EXPECT_TRUE(picture.ok()) << picture.error;
        return picture;
    }
    // A control's place in the frame's client area.
    RECT PlaceOf(int id) {
        RECT rc{};
        GetWindowRect(frame_->Child(id), &rc);
        // A null source window means screen coordinates, and the rectangle is passed as its two
        // corner points, hence the count of 2.
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // A pixel of a bitmap of the resource module.
    COLORREF BitmapPixel(const char* name, int x, int y) {
        return testsupport::BitmapPixel(resources_, name, x, y);
    }
    COLORREF BitmapPixel(int id, int x, int y) { return BitmapPixel(MAKEINTRESOURCEA(id), x, y); }
    // The picture's pixel at a point of the client area.
    static COLORREF At(const testsupport::WindowPicture& p, int x, int y) {
        return testsupport::ClientPixel(p, x, y);
    }
    // Pixels of colour inside a rectangle of the client area.
    static int Count(const testsupport::WindowPicture& p, const RECT& r, COLORREF colour) {
        // The right and bottom edges are outside the count, as usual for a RECT.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(p, x, y) == colour;
        return n;
    }
    // The top-left corner of the pixels of colour inside r, or (-1, -1).
    static POINT FirstOf(const testsupport::WindowPicture& p, const RECT& r, COLORREF colour) {
        // x and y are found separately: y is the first row with the colour, x the smallest column
        // over all rows. Hits at (5, 2) and (3, 4) give (3, 2), a corner that need not have the
        // colour itself.
        POINT first{-1, -1};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (At(p, x, y) == colour) {
                    if (first.y < 0)
                        first.y = y;
                    if (first.x < 0 || x < first.x)
                        first.x = x;
                }
        return first;
    }

    fs::path root_;
    fs::path shots_;
    std::string shotName_;
    HMODULE resources_ = nullptr;
    CMainFrame* frame_ = nullptr;
    // Kept beside frame_ so that IsWindow can still be asked after the frame has been destroyed.
    HWND hwnd_ = nullptr;
    int model_ = 70;
    int status_ = 0;
    int pauses_ = 0;
    int resumes_ = 0;
};

class MainFrameModels : public MainFrameTest, public ::testing::WithParamInterface<int> {};
// Runs the parameterised test once for each of the two models.
INSTANTIATE_TEST_SUITE_P(Models, MainFrameModels, ::testing::Values(68, 70));

// Checks the window in two pictures, one as opened and one after the first animation tick, so that
// both the still bitmaps and the first change are covered.
TEST_P(MainFrameModels, PanelsPicturesAndTextsAreInPlace) {
    Open(GetParam(), 0);
    const bool m68 = GetParam() == 68;
    // Child returns null for a control that was not created: 5000 and 5001 exist for model 68,
    // 5002 and 5003 for model 70.
    EXPECT_EQ(frame_->Child(5000) != nullptr, m68);
    EXPECT_EQ(frame_->Child(5001) != nullptr, m68);
    EXPECT_EQ(frame_->Child(5002) != nullptr, !m68);
    EXPECT_EQ(frame_->Child(5003) != nullptr, !m68);
    RECT window{};
    GetWindowRect(hwnd_, &window);
    EXPECT_EQ(window.right - window.left, 584);
    EXPECT_EQ(window.bottom - window.top, 405);
    // The frame was asked for at (0, 0) but centres itself on the 1024 by 768 screen: left is 440
    // / 2 = 220, and top is 363 / 2 = 181 in whole numbers.
    EXPECT_EQ(window.left, (1024 - 584) / 2) << "centred";
    EXPECT_EQ(window.top, (768 - 405) / 2);

    const auto p = Shoot("ready");
    ASSERT_TRUE(p.ok());
    // The frame is grey, the panels white inside a sunken border.
    EXPECT_EQ(At(p, 2, 200), RGB(192, 192, 192));
    for (const RECT& panel :
         {RECT{5, 61, 255, 127}, RECT{5, 132, 255, 334}, RECT{265, 61, 573, 375}}) {
        // Thirty pixels below the top the row crosses just the left border: the outer grey line at
        // x = 0 of the panel, the black one at x = 1. The third sample lies inside both borders.
        EXPECT_EQ(At(p, panel.left, panel.top + 30), RGB(128, 128, 128));
        EXPECT_EQ(At(p, panel.left + 1, panel.top + 30), RGB(0, 0, 0));
        EXPECT_EQ(At(p, panel.left + 4, panel.bottom - 6), RGB(255, 255, 255));
    }
    // The right printer picture starts with its still bitmap; the animation's
    // first tick puts in the left still and the first frame on the right.
    const int right = m68 ? 5000 : 5002;
    const RECT r = PlaceOf(right);
    // The expected colour is read from the bitmap in the resource module, so the check holds
    // without colour values written into the test.
    EXPECT_EQ(At(p, r.left + 1, r.top + 1), BitmapPixel(m68 ? 306 : 327, 1, 1));
    Tick(700);
    const auto q = Shoot("animated");
    const RECT l = PlaceOf(m68 ? 5001 : 5003);
    EXPECT_EQ(At(q, l.left + 1, l.top + 1), BitmapPixel(m68 ? 315 : 328, 1, 1));
    // The picture must have left its still bitmap, but the test does not fix the frame's number;
    // the next line compares the screen with whichever bitmap the control now names.
    EXPECT_EQ(frame_->Picture(right)->BitmapId() != (m68 ? 306 : 327), true);
    EXPECT_EQ(At(q, r.left + 1, r.top + 1), BitmapPixel(frame_->Picture(right)->BitmapId(), 1, 1));
    // Ready's icon and help picture; its text in black on white.
    EXPECT_NE(At(q, 16, 74), RGB(255, 255, 255)) << "the icon is drawn";
    // The help picture's corner is at (300, 100) of the client area, so (301, 101) shows the
    // bitmap's pixel (1, 1).
    EXPECT_EQ(At(q, 301, 101), BitmapPixel(4010, 1, 1));
    // A lower bound instead of an exact count leaves room for the shape of the font.
    EXPECT_GT(Count(q, {60, 80, 240, 110}, RGB(0, 0, 0)), 20) << "the status text";
    char text[64] = {};
    GetWindowTextA(frame_->Child(IDC_STATUS_TEXT), text, sizeof text);
    EXPECT_STREQ(text, "Ready");
}

// Compares position and size of the buttons with their bitmaps, then takes PAUSE through up,
// pressed and disabled, and reads the focused state from SLIDE.
TEST_F(MainFrameTest, ButtonsSitInPlaceAndDrawPressedAndDisabled) {
    Open(70, 0);
    // Positions are in client coordinates. REDUCE and EXPAND share one place, and so do PLAY2S and
    // PLAY, so one of each pair has to be hidden when the buttons are drawn.
    const struct {
        int id;
        int x, y;
        const char* up;
    } buttons[] = {{IDC_REDUCE, 0, 0, "REDUCEU"},     {IDC_PAUSE, 6, 344, "PAUSEU"},
                   {IDC_RESUME, 88, 344, "RESUMEU"},  {IDC_DELETE, 175, 344, "DELETEU"},
                   {IDC_BACK, 343, 344, "BACKU"},     {IDC_NEXT, 419, 344, "NEXTU"},
                   {IDC_PLAY2S, 267, 344, "PLAY2SU"}, {IDC_QUIT, 495, 344, "QUITU"},
                   {IDC_SLIDE, 268, 64, "SLIDEU"},    {IDC_EXPAND, 0, 0, "EXPANDU"},
                   {IDC_PLAY, 267, 344, "PLAYU"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.up);
        const RECT rc = PlaceOf(b.id);
        EXPECT_EQ(rc.left, b.x);
        EXPECT_EQ(rc.top, b.y);
        HBITMAP bitmap = LoadBitmapA(resources_, b.up);
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        // The handle from LoadBitmapA belongs to the caller and is deleted as soon as its size has
        // been read.
        DeleteObject(bitmap);
        EXPECT_EQ(rc.right - rc.left, info.bmWidth) << "sized to its bitmap";
        EXPECT_EQ(rc.bottom - rc.top, info.bmHeight);
    }
    // Show every button (the engine hides the slide controls and EXPAND at the start).
    for (const auto& b : buttons) {
        ShowWindow(frame_->Child(b.id), b.id == IDC_EXPAND || b.id == IDC_PLAY ? SW_HIDE : SW_SHOW);
        // Every button is enabled, because a disabled one would draw a grey caption and fail the
        // count of black pixels below.
        EnableWindow(frame_->Child(b.id), TRUE);
    }
    // With the focus on SLIDE, PAUSE shows its plain up bitmap, and the same picture serves for
    // the focus check at the end.
    SetFocus(frame_->Child(IDC_SLIDE));
    InvalidateRect(hwnd_, nullptr, TRUE);
    for (const auto& b : buttons)
        InvalidateRect(frame_->Child(b.id), nullptr, TRUE);
    const auto up = Shoot("buttons_up");
    const RECT pause = PlaceOf(IDC_PAUSE);
    EXPECT_EQ(At(up, pause.left + 1, pause.top + 1), BitmapPixel("PAUSEU", 1, 1));
    const RECT caption{pause.left + 15, pause.top + 3, pause.left + 77, pause.top + 23};
    // The corner of the black pixels is the reference point from which the pressed caption's shift
    // is measured.
    const POINT upText = FirstOf(up, caption, RGB(0, 0, 0));
    ASSERT_GE(upText.x, 0) << "the caption in black";
    for (int id : {IDC_REDUCE, IDC_RESUME, IDC_DELETE, IDC_BACK, IDC_NEXT, IDC_PLAY2S, IDC_QUIT}) {
        const RECT rc = PlaceOf(id);
        EXPECT_GT(Count(up, rc, RGB(0, 0, 0)), 15) << "caption of " << id;
    }

    // Pressed: the down bitmap, the caption 3 right and 2 down.
    SendMessageA(frame_->Child(IDC_PAUSE), BM_SETSTATE, TRUE, 0);
    const auto pressed = Shoot("pause_pressed");
    EXPECT_EQ(At(pressed, pause.left + 2, pause.top + 2), BitmapPixel("PAUSED", 2, 2));
    // The search area grows by the expected shift, 3 to the right and 2 down, so that no part of
    // the moved caption falls outside it.
    const POINT downText = FirstOf(
        pressed, {caption.left, caption.top, caption.right + 3, caption.bottom + 2}, RGB(0, 0, 0));
    EXPECT_EQ(downText.x, upText.x + 3);
    EXPECT_EQ(downText.y, upText.y + 2);
    // Takes the pressed state back, so that the next picture differs from the first one only by
    // the disabling.
    SendMessageA(frame_->Child(IDC_PAUSE), BM_SETSTATE, FALSE, 0);

    // Disabled: the disabled bitmap and a grey caption.
    EnableWindow(frame_->Child(IDC_PAUSE), FALSE);
    const auto disabled = Shoot("pause_disabled");
    EXPECT_EQ(At(disabled, pause.left + 1, pause.top + 1), BitmapPixel("PAUSEX", 1, 1));
    // No black pixel may remain in the caption area, which shows that the text was drawn again in
    // grey and not on top of the black one.
    EXPECT_EQ(Count(disabled, caption, RGB(0, 0, 0)), 0);
    EXPECT_GT(Count(disabled, caption, RGB(128, 128, 128)), 15);

    // Focused: the focus bitmap.
    const RECT slide = PlaceOf(IDC_SLIDE);
    EXPECT_EQ(At(up, slide.left + 1, slide.top + 1), BitmapPixel("SLIDEF", 1, 1));
}

// Follows one window through reduce, expand and a change of status. The focus cycle is checked at
// each stage, because hidden and disabled buttons must drop out of it.
TEST_F(MainFrameTest, ReduceThenExpandGive265And583PixelsAndTheFocusCyclesFollow) {
    Open(70, 0);
    std::string error;
    // The click at (5, 5) goes through the input layer to the button itself, so the whole way from
    // mouse to command is covered.
    ASSERT_TRUE(tsuser::input::Click(frame_->Child(IDC_REDUCE), {5, 5}, &error)) << error;
    Pump();
    RECT rc{};
    GetWindowRect(hwnd_, &rc);
    EXPECT_EQ(rc.right - rc.left, 265);
    // Reducing changes the width alone; the height stays at 405.
    EXPECT_EQ(rc.bottom - rc.top, 405);
    EXPECT_FALSE(IsWindowVisible(frame_->Child(IDC_REDUCE)));
    EXPECT_TRUE(IsWindowVisible(frame_->Child(IDC_EXPAND)));
    Shoot("reduced");

    // Reduced: EXPAND, PAUSE, RESUME, DELETE; with none of the job buttons usable, only EXPAND.
    auto cycle = [&](int steps) {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            // SendMessageA returns after the frame has handled the command, so the focus can be
            // read at once without a Pump.
            SendMessageA(hwnd_, WM_COMMAND, ID_FOCUS_NEXT, 0);
            seen.push_back(GetDlgCtrlID(GetFocus()));
        }
        return seen;
    };
    EXPECT_EQ(cycle(2), (std::vector<int>{IDC_EXPAND, IDC_EXPAND}));
    // RESUME stays disabled and is skipped. From EXPAND the cycle goes to PAUSE and DELETE,
    // returns to EXPAND and starts over with PAUSE.
    frame_->Engine()->EnableButtons(true, false, true);
    EXPECT_EQ(cycle(4), (std::vector<int>{IDC_PAUSE, IDC_DELETE, IDC_EXPAND, IDC_PAUSE}));

    ASSERT_TRUE(tsuser::input::Click(frame_->Child(IDC_EXPAND), {5, 5}, &error)) << error;
    Pump();
    GetWindowRect(hwnd_, &rc);
    // Expanding gives 583, one pixel less than the 584 the window was opened with.
    EXPECT_EQ(rc.right - rc.left, 583);
    EXPECT_TRUE(IsWindowVisible(frame_->Child(IDC_REDUCE)));
    // Expanded, in a row with slides: SLIDE joins the cycle.
    status_ = 180;
    // Assigning status_ changes nothing on screen until a poll reads it; 5000 ms of virtual time
    // are enough for one. Status 180 has slides, which makes SLIDE visible.
    Tick(5000);
    ASSERT_TRUE(IsWindowVisible(frame_->Child(IDC_SLIDE)));
    // Setting the focus to REDUCE gives the cycle a known start; after four steps it is back
    // there.
    SetFocus(frame_->Child(IDC_REDUCE));
    EXPECT_EQ(cycle(4), (std::vector<int>{IDC_PAUSE, IDC_DELETE, IDC_SLIDE, IDC_REDUCE}));
    // PRESS on the focused button runs its command: SLIDE starts the slide show.
    SendMessageA(hwnd_, WM_COMMAND, ID_FOCUS_NEXT, 0);
    // Three steps lead from REDUCE over PAUSE and DELETE to SLIDE. The assertion below makes sure
    // of that, since the press acts on whatever has the focus.
    SendMessageA(hwnd_, WM_COMMAND, ID_FOCUS_NEXT, 0);
    SendMessageA(hwnd_, WM_COMMAND, ID_FOCUS_NEXT, 0);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), IDC_SLIDE);
    SendMessageA(hwnd_, WM_COMMAND, ID_PRESS_FOCUSED, 0);
    EXPECT_TRUE(frame_->Engine()->SlideShowRunning());
    Shoot("expanded");
}

// Drives both timers of a paper jam on model 68: first the frames of the printer picture, then the
// slide show that takes over the help picture until QUIT.
TEST_F(MainFrameTest, SlidesAndAnimationStepOnTimerTicks) {
    Open(68, 180);
    // The jam row (slide list 9051): SLIDE and its hint are shown.
    EXPECT_TRUE(IsWindowVisible(frame_->Child(IDC_SLIDE)));
    EXPECT_TRUE(IsWindowVisible(frame_->Child(IDC_SLIDE_HINT)));
    EXPECT_EQ(frame_->Picture(IDC_HELP_PICTURE)->BitmapId(), 4003);
    std::vector<int> frames;
    // One tick of 700 ms moves the animation by one frame. With a list of three frames the fourth
    // tick shows the same bitmap as the first, so frames[3] equals frames[0].
    for (int i = 0; i < 4; ++i) {
        Tick(700);
        frames.push_back(frame_->Picture(5000)->BitmapId());
    }
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_EQ(frames[0], frames[3]) << "three frames, round again";

    // The command is sent to the frame as a click on the button would send it. The show then swaps
    // SLIDE for its own buttons.
    SendMessageA(hwnd_, WM_COMMAND, IDC_SLIDE, 0);
    EXPECT_FALSE(IsWindowVisible(frame_->Child(IDC_SLIDE)));
    EXPECT_TRUE(IsWindowVisible(frame_->Child(IDC_PLAY2S)));
    EXPECT_TRUE(IsWindowVisible(frame_->Child(IDC_BACK)));
    std::vector<int> slides;
    // The bitmap is recorded after each tick. Neighbouring slides must differ, and after the third
    // tick the show must stand on the third slide.
    for (int i = 0; i < 3; ++i) {
        Tick(1000);
        slides.push_back(frame_->Picture(IDC_HELP_PICTURE)->BitmapId());
    }
    EXPECT_EQ(slides.size(), 3u);
    EXPECT_NE(slides[0], slides[1]);
    EXPECT_NE(slides[1], slides[2]);
    char text[128] = {};
    GetWindowTextA(frame_->Child(IDC_HELP_TEXT), text, sizeof text);
    // Searches for the step inside the text, as the rest of the wording is of no interest here.
    EXPECT_NE(std::string(text).find("Step 3 of 3"), std::string::npos) << text;
    const auto p = Shoot("slide_3");
    // The screen must show the slide that the control names, not just have its id changed.
    EXPECT_EQ(At(p, 301, 101), BitmapPixel(slides[2], 1, 1));
    // QUIT goes back to the row's help.
    SendMessageA(hwnd_, WM_COMMAND, IDC_QUIT, 0);
    EXPECT_EQ(frame_->Picture(IDC_HELP_PICTURE)->BitmapId(), 4003);
    EXPECT_TRUE(IsWindowVisible(frame_->Child(IDC_SLIDE)));
}

// Reads the menu that Windows holds for the frame, not the frame's own record of it, and then
// tries Close in both states.
TEST_F(MainFrameTest, TheSystemMenuGreysMaximizeAndSizeAndEndsWithTheVersionItem) {
    Open(70, 0);
    // FALSE returns the window's current menu; TRUE would reset it to the standard one and lose
    // the changes under test.
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    const int count = GetMenuItemCount(menu);
    // The two positions counted from the end, the separator and the version item, exist only if
    // there are at least two items.
    ASSERT_GE(count, 2);
    EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), ID_VERSION_ITEM);
    char text[64] = {};
    GetMenuStringA(menu, ID_VERSION_ITEM, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Version...");
    // While a job is shown Close is greyed, and the system refuses it.
    frame_->EnableCloseItem(false);
    EXPECT_TRUE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // This is the message that choosing Close in the menu sends. While the item is greyed, the
    // window must survive it.
    SendMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_TRUE(IsWindow(hwnd_));
    frame_->EnableCloseItem(true);
    // The same message now destroys the window. From here on the handle is used only to ask
    // whether the window exists, which TearDown does as well.
    SendMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(hwnd_)) << "an idle display closes";
}

} // namespace
