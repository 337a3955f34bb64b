// The framework demo: commands from its toolbar routed view, document,
// frame, application; buttons enabled by update rules; its document stored
// in the queue file's bytes (a golden file) and a damaged one refused with
// the standard load-error text; rows dragged with the mouse; the window's
// picture with its toolbar, owner-drawn rows and status bar.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo_app.h"
#include "demo_doc.h"
#include "demo_frame.h"
#include "demo_view.h"
#include "ts_root.h"
#include "ts_user.h"
#include "window_picture.h"

namespace {

// Runs the demo application inside the test process against a temporary root directory, and checks
// it through its windows, its log and its files. The fixture lays out the root with the resource
// module and the golden queue file, and the tests then call Start and reach the frame, view and
// document through the accessors. Clicks, drags and idle updates are driven by hand, since no
// message loop runs. The last test instead starts the real program as a child process.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// SetUp leaves the application uncreated, so that a test can choose its document through Start.
// TearDown also copes with a test that did not start one or whose start failed.
class DemoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests running side by side out of each other's
        // files.
        root_ = std::filesystem::temp_directory_path() /
                ("fwdemo_" + std::to_string(::getpid()) + "_" + info->name());
        // A run that was cut short may have left a directory of the same name, and copy_file fails
        // on an existing target.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "C" / "FWDEMO");
        std::filesystem::copy_file(FWDEMO_MODULE, root_ / "C" / "FWDEMO" / "FWDEMO.DLL");
        std::filesystem::copy_file(std::filesystem::path(FWDEMO_GOLDEN) / "two_jobs.que",
                                   root_ / "C" / "TWO.QUE");
        // Must precede LoadLibraryA, because the Windows path is looked up under this root:
        // C:\FWDEMO is the directory C/FWDEMO created above.
        tsroot::SetRootDir(root_);
        module_ = LoadLibraryA("C:\\FWDEMO\\FWDEMO.DLL");
        ASSERT_NE(module_, nullptr);
        AfxSetResourceHandle(module_);
        // This log and DemoLog belong to the process, not to the fixture, so entries of an earlier
        // test would otherwise still be there.
        tsuser::ClearMessageBoxLog();
        DemoLog().clear();
    }
    void TearDown() override {
        // The window goes while the application object still exists.
        if (app_ != nullptr && app_->m_pMainWnd != nullptr) {
            app_->m_pMainWnd->DestroyWindow();
        }
        app_.reset();
        MSG msg;
        // Empties the queue without dispatching, so that leftover messages do not reach the next
        // test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        // The handle is reset before the module it refers to is freed.
        AfxSetResourceHandle(nullptr);
        FreeLibrary(module_);
        std::filesystem::remove_all(root_);
    }
    // On failure app_ stays set, which lets a test look at m_pMainWnd after a refused start.
    bool Start(const char* document = "") {
        app_ = std::make_unique<CDemoApp>();
        app_->SetCommandLine(document);
        return app_->InitInstance() != FALSE;
    }
    // Gives null when there is no main window. View and Doc build on it without a check, so they
    // are for use after a successful Start.
    CDemoFrame* Frame() const { return dynamic_cast<CDemoFrame*>(app_->m_pMainWnd); }
    CDemoView* View() const { return dynamic_cast<CDemoView*>(Frame()->GetActiveView()); }
    CDemoDoc* Doc() const { return View()->GetDocument(); }
    void Pump() {
        MSG msg;
        // The bound ends the loop even if handling messages keeps posting new ones.
        for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // A click on toolbar button index after the idle update of the buttons.
    void ClickButton(int index) {
        // The update rules run at idle time, so without this call the click would meet button
        // states from before the last change.
        app_->OnIdle(0);
        RECT rc{};
        Frame()->m_wndToolBar.GetItemRect(index, &rc);
        std::string error;
        // A failed ASSERT leaves just this helper, not the calling test, and it requires a void
        // return type.
        ASSERT_TRUE(tsuser::input::Click(Frame()->m_wndToolBar.m_hWnd,
                                         POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2},
                                         &error))
            << error;
    }
    POINT RowPoint(int row) const {
        RECT rc{};
        View()->GetListCtrl().GetItemRect(row, &rc, LVIR_BOUNDS);
        // An x of 60 falls inside the first column, which is 220 wide; the y is the middle of the
        // row.
        return POINT{60, (rc.top + rc.bottom) / 2};
    }
    void ClickRow(int row) {
        std::string error;
        ASSERT_TRUE(tsuser::input::Click(View()->m_hWnd, RowPoint(row), &error)) << error;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (int i = 0; i < Doc()->GetJobCount(); ++i) {
            paths.emplace_back(static_cast<const char*>(Doc()->GetJob(i)->m_strSpoolPath));
        }
        return paths;
    }

    std::filesystem::path root_;
    HMODULE module_ = nullptr;
    std::unique_ptr<CDemoApp> app_;
};

// The cases share one window and build on each other: resume is enabled only because pause came
// before it, and the deletion works on the list that add row has extended.
TEST_F(DemoTest, ToolbarCommandsGoToViewDocumentFrameAndApplication) {
    ASSERT_TRUE(Start("C:\\TWO.QUE"));
    // Buttons 2 and 5 are separators, which is why the numbers skip them.
    const struct {
        int button;
        const char* handled;
    } cases[] = {
        {0, "frame: pause"},      {1, "frame: resume"},      {3, "document: add row"},
        {4, "view: delete rows"}, {6, "application: about"},
    };
    for (const auto& c : cases) {
        // The click comes right before the deletion because adding a row refills the list and
        // clears the selection, and delete is disabled without one.
        if (c.button == 4) {
            ClickRow(0); // a row to delete
        }
        DemoLog().clear();
        ClickButton(c.button);
        EXPECT_EQ(DemoLog(), std::vector<std::string>{c.handled}) << c.button;
    }
    // Two jobs were loaded, the added one is numbered 2 + 1 = 3, and deleting row 0 removed GDI1.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\SP\\GDI2.TMP", "C:\\SPOOL\\GDI3.TMP"}));
}

TEST_F(DemoTest, ButtonsFollowTheirUpdateRules) {
    ASSERT_TRUE(Start("C:\\TWO.QUE"));
    CToolBar& bar = Frame()->m_wndToolBar;
    // Runs the update rules first, then reports pause, resume and delete rows in that order.
    auto states = [&] {
        app_->OnIdle(0);
        return std::vector<BOOL>{bar.IsButtonEnabled(0), bar.IsButtonEnabled(1),
                                 bar.IsButtonEnabled(4)};
    };
    EXPECT_EQ(states(), (std::vector<BOOL>{TRUE, FALSE, FALSE})) << "running, nothing selected";
    ClickRow(1);
    EXPECT_EQ(states(), (std::vector<BOOL>{TRUE, FALSE, TRUE})) << "a row selected";
    ClickButton(0);
    EXPECT_EQ(states(), (std::vector<BOOL>{FALSE, TRUE, TRUE})) << "paused";
    DemoLog().clear();
    // Pause is now disabled by its own earlier click, so this second click must leave the log
    // empty.
    ClickButton(0);
    EXPECT_TRUE(DemoLog().empty()) << "a disabled button gives no command";
}

TEST_F(DemoTest, DocumentIsStoredInTheQueueFilesBytes) {
    ASSERT_TRUE(Start());
    const std::string golden = Bytes(std::filesystem::path(FWDEMO_GOLDEN) / "two_jobs.que");
    // The sum is 2 bytes of count, 12 for the first job's class tag with schema and name, 2 for
    // the second job's short tag, and twice 379 for the jobs: 15 for the path with its length
    // byte, 4 for the time and 360 for the record. That makes 774.
    ASSERT_EQ(golden.size(), 774u);
    const DWORD times[] = {0x5F5E1000, 0x5F5E2000};
    const int seeds[] = {1, 7};
    for (int j = 0; j < 2; ++j) {
        CString path;
        path.Format("C:\\SP\\GDI%d.TMP", j + 1);
        Doc()->AddJob(path, times[j]);
        auto& record = Doc()->GetJob(j)->m_record;
        for (size_t i = 0; i < record.size(); ++i) {
            // Different seeds give the two records different bytes: the first begins 3, 4, 5 and
            // the second 3, 10, 17. A swapped or repeated record would therefore show.
            record[i] = static_cast<BYTE>((i * static_cast<size_t>(seeds[j]) + 3) % 256);
        }
    }
    ASSERT_TRUE(Doc()->OnSaveDocument("C:\\SAVED.QUE"));
    EXPECT_EQ(Bytes(root_ / "C" / "SAVED.QUE"), golden);
}

TEST_F(DemoTest, GoldenQueueFileReadsIntoTheListAndBackToItsBytes) {
    ASSERT_TRUE(Start("C:\\TWO.QUE"));
    const CListCtrl& list = View()->GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), "C:\\SP\\GDI1.TMP");
    // The list shows the time in decimal, here 1600004096.
    EXPECT_EQ(list.GetItemText(1, 1), CString(std::to_string(0x5F5E2000).c_str()));
    EXPECT_EQ(list.GetColumnHeading(2), "Size");
    ASSERT_TRUE(Doc()->OnSaveDocument("C:\\AGAIN.QUE"));
    // Reading and saving again must lose nothing, including the record bytes that the list does
    // not show.
    EXPECT_EQ(Bytes(root_ / "C" / "AGAIN.QUE"), Bytes(root_ / "C" / "TWO.QUE"));
}

TEST_F(DemoTest, DamagedArchiveIsRefusedWithTheLoadErrorText) {
    ASSERT_TRUE(Start());
    const std::string golden = Bytes(root_ / "C" / "TWO.QUE");
    // Overwrites bytes in place and keeps the length. The offsets follow the archive's start:
    // count at 0, class tag at 2, schema at 4, name length at 6 and name at 8.
    auto patched = [&](size_t at, std::string bytes) {
        std::string s = golden;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // The number patches give an explicit length of 2, because a plain C string would end at its
    // zero byte. A count of three makes the reader look for a third job after the data has run
    // out.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the last record", golden.substr(0, golden.size() - 1)},
        {"another class name", patched(8, "CTSJoc")},
        {"schema 2", patched(4, std::string("\x02\x00", 2))},
        {"a count of three", patched(0, std::string("\x03\x00", 2))},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is opened as a document.
        std::ofstream(root_ / "C" / "BAD.QUE", std::ios::binary) << c.bytes;
        // Cleared for each case, so that the size check below proves one message per failed load.
        tsuser::ClearMessageBoxLog();
        EXPECT_FALSE(Doc()->OnOpenDocument("C:\\BAD.QUE")) << c.what;
        const auto log = tsuser::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].text, fwtext::kLoadFailed) << c.what;
        EXPECT_EQ(Doc()->GetJobCount(), 0) << c.what << ": nothing half read stays";
    }
    // The first window and application go before a second application is started in the same
    // process.
    Frame()->DestroyWindow();
    app_.reset();
    EXPECT_FALSE(Start("C:\\BAD.QUE")) << "a start with a damaged document opens no window";
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
}

TEST_F(DemoTest, DraggingRowsGivesBeginDragAndCapture) {
    ASSERT_TRUE(Start("C:\\TWO.QUE"));
    // A third row lets the drag pass over a row between source and target.
    Doc()->AddJob("C:\\SP\\GDI3.TMP", 3);
    ClickRow(2);
    std::string error;
    ASSERT_TRUE(tsuser::input::Drag(View()->m_hWnd, RowPoint(2), RowPoint(0), &error)) << error;
    // The view recorded the capture owner during the moves; by now the capture has been released
    // and could not be checked directly.
    EXPECT_EQ(View()->m_hCaptureSeen, View()->m_hWnd) << "the view held the mouse while dragging";
    EXPECT_EQ(GetCapture(), nullptr) << "and let it go at the drop";
    EXPECT_FALSE(View()->m_bDragging);
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), "Moved before row 0");
    // Row 2 was moved before row 0, and the other two keep their order.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"C:\\SP\\GDI3.TMP", "C:\\SP\\GDI1.TMP",
                                                 "C:\\SP\\GDI2.TMP"}));
    // The rows were rebuilt by the move, so RowPoint is computed afresh here.
    ASSERT_TRUE(tsuser::input::DoubleClick(View()->m_hWnd, RowPoint(1), &error)) << error;
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), "Row 1 opened");
}

TEST_F(DemoTest, PictureShowsToolbarOwnerDrawnRowsAndStatusBar) {
    ASSERT_TRUE(Start("C:\\TWO.QUE"));
    CDemoFrame* frame = Frame();
    // A fixed size makes the picture's dimensions known and leaves the window wider than the
    // columns.
    frame->MoveWindow(20, 20, 584, 405);
    ClickRow(1);
    // Brings the buttons to their final look before the picture is taken; resume must be grey in
    // it.
    app_->OnIdle(0);
    frame->SetStatus("Printing page 3");
    auto picture = testsupport::ShootWindow(frame->m_hWnd, root_ / "demo.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 584u);
    EXPECT_EQ(picture.height, 405u);
    RECT window;
    frame->GetWindowRect(&window);
    // Reads the pixel at a client point of some window. The point goes to screen coordinates and
    // then becomes relative to the frame's corner: with the frame at 20, 20, the screen point 30,
    // 60 is pixel 10, 40.
    auto at = [&](HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return picture.At(p.x - window.left, p.y - window.top);
    };
    // Counts the pixels of a client area that satisfy fits; a true result adds 1.
    auto count = [&](HWND hwnd, RECT area, auto&& fits) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                n += fits(at(hwnd, x, y));
            }
        }
        return n;
    };
    HWND bar = frame->m_wndToolBar.m_hWnd;
    RECT pause{}, resume{};
    frame->m_wndToolBar.GetItemRect(0, &pause);
    frame->m_wndToolBar.GetItemRect(1, &resume);
    // A minimum count instead of exact positions keeps the check free of the details of the
    // drawing.
    EXPECT_GT(count(bar, pause, [](COLORREF c) { return c == RGB(255, 0, 0); }), 50)
        << "the pause button's picture";
    EXPECT_EQ(count(bar, resume, [](COLORREF c) { return c == RGB(0, 160, 0); }), 0)
        << "resume is disabled: greyed";

    HWND view = View()->m_hWnd;
    RECT client;
    GetClientRect(view, &client);
    const POINT row1 = RowPoint(1);
    // The columns end at 220 + 90 + 60 = 370, well left of this point, so the colour proves that
    // DrawItem widened the highlight beyond them.
    EXPECT_EQ(at(view, client.right - 3, row1.y), GetSysColor(COLOR_HIGHLIGHT))
        << "the selected row is highlighted to the window's edge";
    RECT icon{};
    View()->GetListCtrl().GetItemRect(0, &icon, LVIR_ICON);
    EXPECT_EQ(at(view, icon.left + 6, icon.top + 6), RGB(255, 0, 0)) << "the head row's picture";
    // The overlay covers the lower right of the 16 by 16 picture, while the point at 6, 6 above
    // still shows the base image.
    EXPECT_EQ(at(view, icon.left + 14, icon.top + 14), RGB(255, 255, 0)) << "with its overlay";
    RECT iconOther{};
    View()->GetListCtrl().GetItemRect(2 - 1, &iconOther, LVIR_ICON);
    // Row 1 is the selected one, so the highlight shows through where an overlay would be.
    EXPECT_EQ(at(view, iconOther.left + 14, iconOther.top + 14), GetSysColor(COLOR_HIGHLIGHT))
        << "no overlay on other rows";

    HWND status = frame->m_wndStatusBar.m_hWnd;
    RECT pane0{};
    frame->m_wndStatusBar.GetItemRect(0, &pane0);
    // The low byte of a COLORREF is red, so this counts dark pixels, as text on a light pane
    // gives.
    EXPECT_GT(count(status, pane0, [](COLORREF c) { return (c & 0xFF) < 96; }), 20)
        << "the status text";
    RECT statusRect, clientRect;
    GetWindowRect(status, &statusRect);
    GetClientRect(frame->m_hWnd, &clientRect);
    // The bottom of the client area is taken to screen coordinates to compare it with the status
    // bar's window rectangle.
    POINT bottom{0, clientRect.bottom};
    ClientToScreen(frame->m_hWnd, &bottom);
    EXPECT_EQ(statusRect.bottom, bottom.y) << "the status bar lies along the bottom";
}

TEST_F(DemoTest, ToolbarTooltipIsTheCommandsSecondLine) {
    ASSERT_TRUE(Start());
    CToolBar& bar = Frame()->m_wndToolBar;
    HWND tip = reinterpret_cast<HWND>(bar.SendMessage(TB_GETTOOLTIPS));
    ASSERT_NE(tip, nullptr);
    RECT rc{};
    // Button 3 is add row, counting the separator before it.
    bar.GetItemRect(3, &rc);
    // Posted, not sent, so nothing happens until Pump dispatches it.
    bar.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM((rc.left + rc.right) / 2, 5));
    Pump();
    char text[64] = {};
    GetWindowTextA(tip, text, sizeof text);
    EXPECT_STREQ(text, "Add");
    EXPECT_TRUE(IsWindowVisible(tip));
}

TEST_F(DemoTest, ProgramSavesItsWindowAsPng) {
    const std::string png = (root_ / "program.png").string();
    // The program runs as its own process in the same root.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The root set in this process is not carried through exec, so the child gets it from its
        // environment.
        setenv("TS_ROOT", root_.c_str(), 1);
        execl(FWDEMO_PROGRAM, FWDEMO_PROGRAM, "C:\\FWDEMO\\FWDEMO.DLL", "C:\\TWO.QUE", "--png",
              png.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers copied from the test process,
        // and the code 127 fails the status check below.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The program returns 0 only after saving the picture, and a death by signal fails the first
    // half of the condition.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto picture = testsupport::ReadRgbPng(png);
    EXPECT_TRUE(picture.ok()) << picture.error;
}

} // namespace
