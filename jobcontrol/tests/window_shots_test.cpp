// The windows as the user sees them, written as PNG files under
// screenshots/jobcontrol in the build tree and checked pixel by pixel: the
// queue window while printing, the job details, the settings dialogs and
// the about box.
#include <atomic>
#include <thread>

#include "control_fixture.h"
#include "dialog_hand.h"
#include "resource_ids.h"
#include "short_string.h"
#include "window_picture.h"

namespace {

using namespace tsncp;

// Puts the program's windows into known states, saves pictures of them and compares chosen pixels,
// texts and handles with the expected ones. QueueThree fills the queue, Shoot delivers waiting
// messages before it takes the picture, and InPicture converts a client point to the picture's
// coordinates. The modeless details dialog is worked through WithProgramLoop, the settings dialogs
// and the about box through a DialogHand. Selection, column widths and status texts must be set
// before the shot, since a picture does not follow later changes.
const std::filesystem::path kShots = SHOT_DIR;

class WindowShotTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        std::filesystem::create_directories(kShots);
    }
    testsupport::WindowPicture Shoot(HWND hwnd, const char* name) {
        // Waiting paint messages are handled first, or the picture could show an older state. A
        // failed shot is still returned, so a caller that reads pixels has to check ok() itself.
        Pump();
        auto picture = testsupport::ShootWindow(hwnd, kShots / name);
        EXPECT_TRUE(picture.ok()) << picture.error;
        return picture;
    }
    // The user's hand on another thread while this one runs the program's
    // own message loop (which gives a modeless dialog its keys).
    void WithProgramLoop(std::function<void()> steps) {
        std::atomic<bool> done{false};
        HWND frame = Frame()->m_hWnd;
        std::thread hand([&] {
            steps();
            done = true;
            // The loop may be asleep waiting for a message, and setting the flag does not wake it.
            // The empty message does, and since done is set before the post, the loop sees it on
            // waking.
            PostMessageA(frame, WM_NULL, 0, 0);
        });
        // PumpMessage returns false on WM_QUIT, which also ends the loop if the steps close the
        // program.
        while (!done && app_->PumpMessage()) {
        }
        hand.join();
        Pump();
    }
    // A point of a window in the coordinates of a picture of top.
    static POINT InPicture(HWND top, HWND window, POINT p) {
        // The picture begins at the outer corner of the top window, with its frame and caption,
        // not at the client area. With that corner at (100, 50) on the screen, a point at (104,
        // 70) is (4, 20) in the picture.
        RECT outer{};
        GetWindowRect(top, &outer);
        ClientToScreen(window, &p);
        return {p.x - outer.left, p.y - outer.top};
    }
    // Three jobs queued while the printer is held, the job record's fields
    // as the library gave them.
    void QueueThree() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Start(""));
        Frame()->OnPause();
        const char* titles[] = {"Quarterly report",
                                "A title far too long for its column to hold "
                                "without being cut at the end",
                                "Letter"};
        const char* names[] = {"GDI1.TMP", "GDI2.TMP", "GDI3.TMP"};
        for (int i = 0; i < 3; ++i) {
            JobRecord r = Record(names[i]);
            r.fileSize = 1234567;
            std::strncpy(r.title, titles[i], sizeof r.title - 1);
            // The spool file is as long as the record says, 1,234,567 bytes.
            Put(std::string("C/SPOOL/") + names[i], std::string(1234567, 'x'));
            fake_->titles[names[i]] = titles[i];
            NotifyRecord(r);
        }
    }
};

TEST_F(WindowShotTest, QueueWindowWithThreeJobsWhilePrinting) {
    QueueThree();
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    HWND top = frame->m_hWnd;
    ShowWindow(top, SW_SHOW);
    CQueueView* view = frame->GetQueueView();
    CListCtrl& list = view->GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetColumnHeading(0), "Document");
    EXPECT_EQ(list.GetColumnHeading(3), "Time");
    EXPECT_EQ(list.GetItemText(1, 2), "1,234,567 bytes");
    // Not even "..." fits the kind column now.
    list.SetColumnWidth(1, 8);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Pump();
    // Printing: pane 0 the page text, pane 1 at 40 per cent.
    CString page;
    page.Format("Printing page %s", "2");
    frame->m_wndStatusBar.SetStatusText(page);
    frame->m_wndStatusBar.SetProgress(40);
    const auto picture = Shoot(top, "queue_window.png");
    ASSERT_TRUE(picture.ok());

    RECT row1{}, client{};
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    GetClientRect(view->m_hWnd, &client);
    ASSERT_LT(row1.right, client.right) << "the view is wider than its columns";
    const int midY = (row1.top + row1.bottom) / 2;
    // The right edge of a client rectangle lies just outside it, so the sample is taken 2 pixels
    // further in, at half the row's height and past the last column.
    const POINT edge = InPicture(top, view->m_hWnd, {client.right - 2, midY});
    EXPECT_EQ(picture.At(edge.x, edge.y), GetSysColor(COLOR_HIGHLIGHT))
        << "the selection reaches the window's right edge";
    RECT row2{};
    list.GetItemRect(2, &row2, LVIR_BOUNDS);
    const POINT plain =
        InPicture(top, view->m_hWnd, {client.right - 2, (row2.top + row2.bottom) / 2});
    EXPECT_EQ(picture.At(plain.x, plain.y), GetSysColor(COLOR_WINDOW));

    // Image 0 for the head job, image 1 for the others.
    RECT icon0{}, icon2{};
    list.GetItemRect(0, &icon0, LVIR_ICON);
    list.GetItemRect(2, &icon2, LVIR_ICON);
    const POINT head = InPicture(top, view->m_hWnd, {icon0.left + 7, icon0.top + 7});
    const POINT other = InPicture(top, view->m_hWnd, {icon2.left + 7, icon2.top + 7});
    EXPECT_EQ(picture.At(head.x, head.y), RGB(0x00, 0x00, 0x80));
    EXPECT_EQ(picture.At(other.x, other.y), RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(frame->m_wndStatusBar.GetStatusText(), "Printing page 2");

    // The progress pane: blue up to 40 per cent of its width, the bar's colour after.
    RECT pane1{};
    frame->m_wndStatusBar.GetItemRect(1, &pane1);
    // One pixel of border is left out on each side. For a pane from 200 to 302 the inner width is
    // 100 and the split lies at 201 + 40 = 241. Multiplying before dividing matters, as 40 / 100
    // alone is 0 in integers.
    const int split = pane1.left + 1 + (pane1.right - pane1.left - 2) * 40 / 100;
    const POINT done =
        InPicture(top, frame->m_wndStatusBar.m_hWnd, {pane1.left + 3, pane1.bottom - 3});
    const POINT rest =
        InPicture(top, frame->m_wndStatusBar.m_hWnd, {pane1.right - 3, pane1.bottom - 3});
    EXPECT_EQ(picture.At(done.x, done.y), RGB(0, 0, 255));
    EXPECT_EQ(picture.At(rest.x, rest.y), GetSysColor(COLOR_BTNFACE));
    // The two parts meet at 40 per cent of the pane.
    const POINT before =
        InPicture(top, frame->m_wndStatusBar.m_hWnd, {split - 2, pane1.bottom - 3});
    const POINT after = InPicture(top, frame->m_wndStatusBar.m_hWnd, {split + 2, pane1.bottom - 3});
    // Sampling 2 pixels to either side leaves room for rounding at the split: 239 and 243 in the
    // example of a split at 241.
    EXPECT_EQ(picture.At(before.x, before.y), RGB(0, 0, 255));
    EXPECT_EQ(picture.At(after.x, after.y), GetSysColor(COLOR_BTNFACE));

    // The toolbar shows a picture of its own on every button.
    HWND bar = frame->m_wndToolBar.m_hWnd;
    std::vector<std::vector<uint32_t>> buttons;
    for (int position : {0, 1, 3, 4, 6, 7, 8, 9, 11, 13, 14, 16}) {
        RECT r{};
        // The message takes a position in the bar and gives a rectangle in the bar's client
        // coordinates, which InPicture then converts.
        ASSERT_TRUE(SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(position),
                                 reinterpret_cast<LPARAM>(&r)));
        const POINT at = InPicture(top, bar, {r.left, r.top});
        std::vector<uint32_t> pixels;
        for (int y = 0; y < r.bottom - r.top; ++y) {
            for (int x = 0; x < r.right - r.left; ++x) {
                pixels.push_back(picture.At(at.x + x, at.y + y));
            }
        }
        // A button counts as blank when its pixels all equal the first one.
        EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(),
                                [&](uint32_t c) { return c != pixels.front(); }))
            << "button " << position << " is not blank";
        for (size_t other = 0; other < buttons.size(); ++other) {
            EXPECT_NE(buttons[other], pixels) << "button " << position << " like an earlier one";
        }
        // Stored only after the comparison, or the button would be found equal to itself. Each
        // pair of buttons is compared once this way.
        buttons.push_back(std::move(pixels));
    }
    // The resume button (enabled while paused) is its green triangle.
    RECT resume{};
    // If this gave no rectangle, it would stay empty, the loops would not run and the check for
    // green would fail.
    SendMessageA(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&resume));
    const POINT r0 = InPicture(top, bar, {resume.left, resume.top});
    bool green = false;
    for (int y = 0; y < resume.bottom - resume.top; ++y) {
        for (int x = 0; x < resume.right - resume.left; ++x) {
            green = green || picture.At(r0.x + x, r0.y + y) == RGB(0, 140, 0);
        }
    }
    EXPECT_TRUE(green);
}

TEST_F(WindowShotTest, CellTextsAreCutToTheirColumns) {
    ASSERT_TRUE(Start(""));
    HDC dc = CreateCompatibleDC(nullptr);
    // Text is measured with the font selected into the device context, so the list's font has to
    // be in place before the first call. No window is needed for that.
    SelectObject(dc, static_cast<HFONT>(app_->m_fontNormal));
    const std::string title = "A title far too long for its column";
    const std::string cut = MakeShortString(dc, title, 100, 4);
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // Finding the text at position 0 means that what stands before the dots is an unchanged
    // beginning of the title.
    EXPECT_EQ(title.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    SIZE size{};
    GetTextExtentPoint32A(dc, cut.c_str(), static_cast<int>(cut.size()), &size);
    // The fourth argument is a margin: the cut text and its 4 pixels together must fit into 100.
    EXPECT_LE(size.cx + 4, 100);
    EXPECT_EQ(MakeShortString(dc, "Letter", 100, 4), "Letter");
    EXPECT_EQ(MakeShortString(dc, "", 1, 4), "");
    GetTextExtentPoint32A(dc, "...", 3, &size);
    // The dots are the last resort and are measured without the margin: a column exactly as wide
    // as they are still shows them despite the 12, and one pixel less gives an empty text.
    EXPECT_EQ(MakeShortString(dc, "GDI file", size.cx, 12), "...");
    EXPECT_EQ(MakeShortString(dc, "GDI file", size.cx - 1, 12), "");
    DeleteDC(dc);
}

TEST_F(WindowShotTest, JobDetailsShowEightTextsAndOpenOnce) {
    fake_->jobSettings = 0x29; // option 1 = 1, option 2 = 2, density 2
    QueueThree();
    CQueueView* view = Frame()->GetQueueView();
    ShowWindow(Frame()->m_hWnd, SW_SHOW);
    // Set before the double-click, because the details take their texts from the record when they
    // open.
    Doc()->GetJob(0)->m_record.resolutionCode = 1;
    RECT row0{}, row2{};
    view->GetListCtrl().GetItemRect(0, &row0, LVIR_BOUNDS);
    view->GetListCtrl().GetItemRect(2, &row2, LVIR_BOUNDS);
    const POINT at0{40, (row0.top + row0.bottom) / 2}, at2{40, (row2.top + row2.bottom) / 2};
    // The dialog is modeless, so the double-click and later the Escape key need the program's own
    // loop running on this thread.
    WithProgramLoop([&] { tsuser::input::DoubleClick(view->m_hWnd, at0); });
    ASSERT_TRUE(view->IsDetailsOpen());
    HWND details = view->m_pDetailsDlg->m_hWnd;
    auto text = [&](int id) {
        char buffer[256] = {};
        GetDlgItemTextA(details, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    EXPECT_EQ(text(208), "Quarterly report");
    EXPECT_EQ(text(209), static_cast<const char*>(FormatJobTime(Doc()->GetJob(0)->m_time)));
    EXPECT_EQ(text(210), "1,234,567 bytes");
    EXPECT_EQ(text(211), "GDI file");
    EXPECT_EQ(text(212), "300 dpi");
    // 0x29 is 0x20 + 0x08 + 0x01: density 2 gives "Normal", option 2 at 2 gives the strong
    // smoothing, and option 1 at 1 gives "Toner save".
    EXPECT_EQ(text(214), "Edge smoothing, strong");
    EXPECT_EQ(text(216), "Toner save");
    EXPECT_EQ(text(218), "Normal");
    EXPECT_TRUE(Doc()->GetJob(0)->m_bDetailsShown);
    HFONT font = view->m_pDetailsDlg->m_font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(details, 208, WM_GETFONT, 0, 0)), font);
    Shoot(details, "job_details.png");

    // A second double-click on another row changes nothing; Escape closes
    // the dialog (the view is told), and the next double-click opens that row.
    WithProgramLoop([&] { tsuser::input::DoubleClick(view->m_hWnd, at2); });
    // The same handle proves that the open dialog was neither replaced nor filled with the other
    // row.
    EXPECT_EQ(view->m_pDetailsDlg->m_hWnd, details);
    EXPECT_EQ(text(208), "Quarterly report");
    WithProgramLoop([&] { tsuser::input::PressKeys(details, {VK_ESCAPE}); });
    EXPECT_FALSE(view->IsDetailsOpen());
    EXPECT_EQ(view->m_pDetailsDlg->m_font, nullptr) << "the font went with the window";
    WithProgramLoop([&] { tsuser::input::DoubleClick(view->m_hWnd, at2); });
    ASSERT_TRUE(view->IsDetailsOpen());
    // The text helper above still reads from the first window, which Escape destroyed, so the
    // title is fetched from the new one.
    char title[256] = {};
    GetDlgItemTextA(view->m_pDetailsDlg->m_hWnd, 208, title, sizeof title);
    EXPECT_EQ(std::string(title), "Letter");
    EXPECT_TRUE(Doc()->GetJob(2)->m_bDetailsShown);
    // Removing the job shown closes its details.
    Doc()->RemoveJob(2);
    Pump();
    EXPECT_FALSE(view->IsDetailsOpen());
}

TEST_F(WindowShotTest, SettingsDialogsAndTheAboutBox) {
    Put("C/WINNT/system32/nqgdi.ini",
        "[Directory]\r\nTARGETDIR=C:\\RLQ4X00\r\n[RevisionControl]\r\nOEM_ProductVersion=OEM "
        "2.10\r\n");
    fake_->jobSettings = 0x80 | 0x40 | 0x08; // power save, density 4, option 2 = 2, option 1 off
    fake_->ackSettings = 0x04001000;
    ASSERT_TRUE(Start(""));
    struct Shot {
        UINT command;
        const char* caption;
        const char* file;
    };
    const Shot shots[] = {
        {kCmdJobSettingA, "Toner and detail", "dialog_300_off.png"},
        {kCmdJobSettingB, "Edge smoothing", "dialog_400_on.png"},
        {kCmdJobSettingC, "Print density", "dialog_148_density4.png"},
        {kCmdPowerSave, "Power save", "dialog_149_on.png"},
        {kCmdNotifications, "Notifications", "dialog_600.png"},
        {kCmdUpdateModel, "Identify the printer", "dialog_158.png"},
        {kCmdAbout, "About RL-Q4X00 Print Job Control", "dialog_900.png"},
    };
    std::string versions[2];
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        bool shot = false;
        DialogHand hand(s.caption, [&](HWND d) {
            // The picture is taken inside the steps because the test's own thread is held in
            // SendMessageA until the dialog ends. Shoot would not do here, as it pumps messages
            // itself.
            auto picture = testsupport::ShootWindow(d, kShots / s.file);
            shot = picture.ok();
            if (s.command == kCmdAbout) {
                char buffer[80] = {};
                // The two version texts are copied out now, as the controls are gone after Escape.
                GetDlgItemTextA(d, 901, buffer, sizeof buffer);
                versions[0] = buffer;
                GetDlgItemTextA(d, 902, buffer, sizeof buffer);
                versions[1] = buffer;
            }
            hand::Escape(d);
        });
        SendMessageA(Frame()->m_hWnd, WM_COMMAND, s.command, 0);
        EXPECT_TRUE(hand.Join());
        EXPECT_TRUE(shot);
    }
    EXPECT_EQ(versions[0], "OEM 2.10");
    EXPECT_EQ(versions[1], "Version 1.00");
    // Checked once after the loop, so it covers the dialogs of the whole list.
    EXPECT_TRUE(Calls("SetJobSettings").empty()) << "Escape writes nothing";
}

} // namespace
