// The property-sheet host with a test module's three pages, driven from this
// process while another process (sheet_demo) runs the sheet: tab changes ask
// the page it leaves (PSN_KILLACTIVE, TRUE keeps it) and tell the new one
// (PSN_SETACTIVE); OK and Apply send PSN_APPLY to each page made so far,
// Cancel PSN_RESET; the result reaches the caller through SET_RESULT, *pResult
// and DESTROY. Also the calls the host refuses, in this process.
#include "compstui.h"
#include "ts_root.h"
#include "ts_user.h"
#include "window_picture.h"
#include "winkernel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Builds a private root directory for each test, runs the sheet in a child process and drives it
// from here with simulated input. Both processes use the same root: this one through SetRootDir,
// the child through the TS_ROOT variable it inherits. OpenSheet must come first, because Item and
// PageNamed search under the window it stores. The checks compare window state and the shared log,
// where NewLines hands out just the lines added since its previous call, so dropping or moving one
// such call shifts what the next one sees. The last test needs no child and calls the host
// directly.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The test module supplies just "Test Printer" with PSUIHDRF_PROPTITLE and the host adds the rest,
// so a change on either side breaks the search in OpenSheet.
constexpr const char* kCaption = "Test Printer Properties";

class SheetHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        // Process id and counter keep parallel runs and the tests of one run apart: process 1234
        // gives compstui_1234_0, then compstui_1234_1. The remove_all clears what an earlier
        // process with the same id may have left, since copy_file fails on an existing target.
        root_ = std::filesystem::temp_directory_path() /
                ("compstui_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        auto system = root_ / "C" / "WINNT" / "system32";
        std::filesystem::create_directories(system);
        std::filesystem::copy_file(COMPSTUI_MODULE, system / "compstui.dll");
        std::filesystem::copy_file(COMCTL32_MODULE, system / "COMCTL32.DLL");
        std::filesystem::copy_file(SHEETPG_MODULE, root_ / "C" / "SHEETPG.DLL");
        std::filesystem::copy_file(SHEETPG_RESOURCES, root_ / "C" / "SHEETPG.RES");
        // SetRootDir serves the calls made in this process. The environment variable is for the
        // demo, which receives environ when it is spawned, so it has to be set before OpenSheet.
        tsroot::SetRootDir(root_);
        ::setenv("TS_ROOT", root_.c_str(), 1);
    }
    void TearDown() override {
        // DemoExit sets demo_ to -1 once it has collected the child, and kill with -1 would signal
        // every process this user may signal, hence the condition. The blocking waitpid makes sure
        // the child is gone before its root is deleted.
        if (demo_ > 0) {
            ::kill(demo_, SIGKILL);
            ::waitpid(demo_, nullptr, 0);
        }
        if (std::getenv("TS_KEEP_ROOT") == nullptr) {
            std::filesystem::remove_all(root_);
        }
    }

    // Starts the demo and waits for its sheet.
    HWND OpenSheet(const char* mode) {
        std::string program = SHEET_DEMO;
        std::string arg = mode;
        char* argv[] = {program.data(), arg.data(), nullptr};
        EXPECT_EQ(::posix_spawn(&demo_, program.c_str(), nullptr, nullptr, argv, environ), 0);
        // Polls up to 1000 times with 10 ms between, about ten seconds, as the child first has to
        // load its modules and build the sheet. On a timeout the null result fails the caller's
        // ASSERT_NE.
        for (int i = 0; i < 1000; ++i) {
            for (const auto& w : tsuser::Windows()) {
                if (w.caption == kCaption && w.visible) {
                    sheet_ = tsuser::FromId(w.id);
                    return sheet_;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return nullptr;
    }

    // The log lines written since the last call.
    Lines NewLines() {
        Lines all;
        std::ifstream in(root_ / "sheetpg.log");
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        Lines fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())),
                    all.end());
        seen_ = all.size();
        return fresh;
    }

    // The demo's exit status, waited for a few seconds.
    std::optional<int> DemoExit() {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            // WNOHANG makes waitpid answer 0 while the child still runs. A child ended by a signal
            // gives -1 and a timeout gives nullopt, so neither compares equal to an exit status of
            // 0.
            if (::waitpid(demo_, &status, WNOHANG) == demo_) {
                demo_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    // Looks at direct children of the sheet. A page that was not made yet has no window, so the
    // answer is null until its tab has been shown once.
    HWND PageNamed(const std::string& caption) {
        for (const auto& w : tsuser::Windows()) {
            if (w.parent == tsuser::WindowId(sheet_) && w.caption == caption) {
                return tsuser::FromId(w.id);
            }
        }
        return nullptr;
    }
    HWND Item(int id) { return GetDlgItem(sheet_, id); }
    bool Press(HWND control) { return tsuser::input::Click(control, POINT{4, 4}); }
    // True does not mean that the tab changed: when a page answers TRUE to PSN_KILLACTIVE the
    // press still succeeds and the page stays. CurrentTab tells the outcome.
    bool NextTab() { return tsuser::input::PressKeys(Item(IDC_PROPSHEET_TABS), {VK_RIGHT}); }
    bool PreviousTab() { return tsuser::input::PressKeys(Item(IDC_PROPSHEET_TABS), {VK_LEFT}); }
    LRESULT CurrentTab() { return SendMessageW(Item(IDC_PROPSHEET_TABS), TCM_GETCURSEL, 0, 0); }

    std::filesystem::path root_;
    pid_t demo_ = -1;
    HWND sheet_ = nullptr;
    // Log lines already handed out. The count carries over between several demo runs in one test,
    // because they append to the same file.
    size_t seen_ = 0;
};

TEST_F(SheetHostTest, TabsApplyAndOkGoToThePagesAndTheResultToTheCaller) {
    // 4711 is neither of the module's failure modes, so its three pages are added; the INIT line
    // then shows that the number reached the sheet function.
    ASSERT_NE(OpenSheet("4711"), nullptr);
    ASSERT_TRUE(tsuser::input::Settle(sheet_));
    EXPECT_EQ(NewLines(),
              (Lines{"INIT 4711", "GET_INFO_HEADER", "page 1 INITDIALOG", "page 1 SETACTIVE"}));
    HWND owner = GetWindow(sheet_, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowEnabled(owner)) << "a modal sheet disables its owner";
    EXPECT_FALSE(IsWindowEnabled(Item(ID_APPLY_NOW))) << "nothing changed yet";
    EXPECT_TRUE(IsWindowEnabled(Item(IDHELP))) << "the paper page has help";

    // The picture (sheet.png, kept with TS_KEEP_ROOT): the frame as GetWindowRect says, the three
    // tabs' labels, the page inside the tab's display area with its number from the up-down.
    auto picture = testsupport::ShootWindow(sheet_, root_ / "sheet.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    RECT frame;
    GetWindowRect(sheet_, &frame);
    EXPECT_EQ(picture.width, static_cast<uint32_t>(frame.right - frame.left));
    EXPECT_EQ(picture.height, static_cast<uint32_t>(frame.bottom - frame.top));
    // Counts dark pixels in r, given in client coordinates of hwnd, by moving each point to the
    // screen and then into the picture. With the client origin at screen (110, 140) and the frame
    // at (100, 100), client point (5, 6) is picture pixel (15, 46).
    auto dark = [&](HWND hwnd, RECT r) {
        POINT at{0, 0};
        ClientToScreen(hwnd, &at);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                uint32_t c = picture.At(at.x - frame.left + x, at.y - frame.top + y);
                // A pixel counts when all three low bytes are below 96: 0x202020 does, 0x0000FF
                // does not. One limit for all three makes the channel order irrelevant.
                n += (c & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && ((c >> 16) & 0xFF) < 96;
            }
        }
        return n;
    };
    HWND tabs = Item(IDC_PROPSHEET_TABS);
    RECT tabsRect;
    GetClientRect(tabs, &tabsRect);
    EXPECT_GT(dark(tabs, RECT{0, 4, tabsRect.right, 18}), 60) << "three labels in the row";
    HWND paper = PageNamed("Paper");
    ASSERT_NE(paper, nullptr);
    EXPECT_TRUE(IsChild(sheet_, paper)) << "a page is a child of the sheet";
    HWND copies = GetDlgItem(paper, 101);
    RECT inside;
    GetClientRect(copies, &inside);
    // Takes two pixels off each side so that the border of the edit field is not counted as part
    // of the digit.
    InflateRect(&inside, -2, -2);
    EXPECT_GT(dark(copies, inside), 5) << "the number the up-down put into its buddy";
    char text[8] = {};
    GetWindowTextA(copies, text, sizeof text);
    EXPECT_STREQ(text, "3");

    ASSERT_TRUE(Press(Item(IDHELP)));
    EXPECT_EQ(NewLines(), (Lines{"page 1 HELP"}));

    // Tab changes: the page left is asked, the new one is made when first shown.
    ASSERT_TRUE(NextTab());
    EXPECT_EQ(NewLines(),
              (Lines{"page 1 KILLACTIVE keep=0", "page 2 INITDIALOG", "page 2 SETACTIVE"}));
    EXPECT_EQ(CurrentTab(), 1);
    EXPECT_FALSE(IsWindowVisible(paper));
    EXPECT_FALSE(IsWindowEnabled(Item(IDHELP))) << "the options page has no help";
    HWND options = PageNamed("Options");
    ASSERT_NE(options, nullptr);
    // Checks the box that makes page 2 answer TRUE to PSN_KILLACTIVE. The second press further
    // down clears it, and the same move then goes through.
    ASSERT_TRUE(Press(GetDlgItem(options, 201))); // keep this page
    ASSERT_TRUE(NextTab());
    EXPECT_EQ(NewLines(), (Lines{"page 2 KILLACTIVE keep=1"}));
    EXPECT_EQ(CurrentTab(), 1) << "TRUE from KILLACTIVE keeps the page";
    EXPECT_TRUE(IsWindowVisible(options));
    ASSERT_TRUE(Press(GetDlgItem(options, 201)));
    ASSERT_TRUE(NextTab());
    // CHANGED comes before SETACTIVE because page 3 sets its edit text inside WM_INITDIALOG, which
    // sends EN_CHANGE at once.
    EXPECT_EQ(NewLines(), (Lines{"page 2 KILLACTIVE keep=0", "CREATE 3", "page 3 INITDIALOG",
                                 "page 3 CHANGED", "page 3 SETACTIVE"}));
    EXPECT_EQ(CurrentTab(), 2);
    EXPECT_TRUE(IsWindowEnabled(Item(ID_APPLY_NOW))) << "changed while it was made";

    // A change enables Apply; Apply asks the current page, then applies every page.
    HWND quality = PageNamed("Quality");
    ASSERT_NE(quality, nullptr);
    ASSERT_TRUE(Press(Item(ID_APPLY_NOW))); // applied, so the typed change below is the next
    // Drops the lines of this Apply, which would otherwise show up in the comparison after the
    // typed character.
    NewLines();
    EXPECT_FALSE(IsWindowEnabled(Item(ID_APPLY_NOW)));
    ASSERT_TRUE(tsuser::input::TypeText(GetDlgItem(quality, 301), "5"));
    ASSERT_TRUE(tsuser::input::Settle(sheet_)); // the character the key made
    EXPECT_EQ(NewLines(), (Lines{"page 3 CHANGED"}));
    EXPECT_TRUE(IsWindowEnabled(Item(ID_APPLY_NOW)));
    ASSERT_TRUE(Press(Item(ID_APPLY_NOW)));
    // KILLACTIVE goes to the current page alone, then the pages apply in tab order. SET_RESULT
    // comes last because page 3 is the one that reports a result, after logging its own APPLY.
    EXPECT_EQ(NewLines(), (Lines{"page 3 KILLACTIVE keep=0", "page 1 APPLY ok=0 -> NOERROR",
                                 "page 2 APPLY ok=0 -> NOERROR", "page 3 APPLY ok=0 -> NOERROR",
                                 "SET_RESULT 1"}));
    EXPECT_FALSE(IsWindowEnabled(Item(ID_APPLY_NOW))) << "applied";
    EXPECT_TRUE(IsWindow(sheet_)) << "Apply leaves the sheet open";

    // A page that refuses the apply keeps the sheet open on it.
    ASSERT_TRUE(PreviousTab());
    ASSERT_TRUE(Press(GetDlgItem(options, 202)));
    ASSERT_TRUE(tsuser::input::Click(tabs, POINT{10, 10})); // the first tab
    EXPECT_EQ(NewLines(), (Lines{"page 3 KILLACTIVE keep=0", "page 2 SETACTIVE",
                                 "page 2 KILLACTIVE keep=0", "page 1 SETACTIVE"}));
    EXPECT_EQ(CurrentTab(), 0);
    ASSERT_TRUE(Press(Item(IDOK)));
    // The refusal on page 2 stops the round, so page 3 gets no APPLY and no SET_RESULT follows.
    // Page 1 has already applied by then and applies again on the next OK.
    EXPECT_EQ(NewLines(), (Lines{"page 1 KILLACTIVE keep=0", "page 1 APPLY ok=1 -> NOERROR",
                                 "page 2 APPLY ok=1 -> INVALID", "page 2 SETACTIVE"}));
    EXPECT_EQ(CurrentTab(), 1);
    EXPECT_TRUE(IsWindow(sheet_));

    ASSERT_TRUE(Press(GetDlgItem(options, 202)));
    ASSERT_TRUE(Press(Item(IDOK)));
    // Waiting for the exit comes before reading the log, since the demo writes its "returned" line
    // only after the sheet call has come back.
    EXPECT_EQ(DemoExit(), 0);
    EXPECT_EQ(NewLines(), (Lines{"page 2 KILLACTIVE keep=0", "page 1 APPLY ok=1 -> NOERROR",
                                 "page 2 APPLY ok=1 -> NOERROR", "page 3 APPLY ok=1 -> NOERROR",
                                 "SET_RESULT 1", "RELEASE 3", "DESTROY ok=1 result=1 user=77",
                                 "returned 1 result 1 owner enabled 1"}));
}

TEST_F(SheetHostTest, CancelResetsThePagesMadeAndAnswersCancel) {
    enum class Way { Button, Escape, CloseBox };
    // The three ways run in one root, one demo after another. DemoExit ends each round, so that
    // the next OpenSheet cannot pick up the old sheet by its caption.
    for (Way way : {Way::Button, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        ASSERT_NE(OpenSheet("4711"), nullptr);
        // Makes page 2 but not page 3. The expected log therefore has RESET for pages 1 and 2,
        // while RELEASE 3 still comes, because that callback belongs to the added page and not to
        // its dialog.
        ASSERT_TRUE(NextTab());
        NewLines();
        if (way == Way::Button) {
            ASSERT_TRUE(Press(Item(IDCANCEL)));
        } else if (way == Way::Escape) {
            ASSERT_TRUE(tsuser::input::PressKeys(Item(IDC_PROPSHEET_TABS), {VK_ESCAPE}));
        } else {
            ASSERT_TRUE(PostMessageW(sheet_, WM_CLOSE, 0, 0));
        }
        EXPECT_EQ(DemoExit(), 0);
        // PSN_RESET carries 1 in lParam for the close box and 0 for Cancel; Escape counts as
        // Cancel.
        const std::string close = way == Way::CloseBox ? "1" : "0";
        EXPECT_EQ(NewLines(),
                  (Lines{"page 1 RESET close=" + close, "page 2 RESET close=" + close, "RELEASE 3",
                         "DESTROY ok=0 result=0 user=77", "returned 0 result 0 owner enabled 1"}));
    }
}

TEST_F(SheetHostTest, ASheetThatCannotBeShownFailsAndStillEnds) {
    HMODULE host = LoadLibraryA("compstui.dll");
    HMODULE pages = LoadLibraryA("C:\\SHEETPG.DLL");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(pages, nullptr);
    auto sheet = reinterpret_cast<decltype(&CommonPropertySheetUIW)>(
        GetProcAddress(host, "CommonPropertySheetUIW"));
    auto function = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(pages, "TestSheetUI"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(function, nullptr);

    // 99 is a marker: it survives a call refused before the sheet function runs, and turns to 0
    // once that function has been called.
    DWORD result = 99;
    EXPECT_EQ(sheet(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(result, 99u) << "nothing called, nothing written";

    struct Case {
        LPARAM mode;
        Lines log;
    };
    // Mode 1 fails before the module stores its user data, so DESTROY shows user=0. Mode 2 accepts
    // INIT with both pages refused, so it shows 77. GET_INFO_HEADER appears in neither log.
    const Case cases[] = {
        {1, {"INIT 1", "DESTROY ok=0 result=0 user=0"}},
        {2, {"INIT 2", "ADD 0 error 1814", "ADD 0 error 87", "DESTROY ok=0 result=0 user=77"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sheet(nullptr, function, c.mode, &result), ERR_CPSUI_GETLASTERROR) << c.mode;
        EXPECT_EQ(result, 0u) << c.mode;
        EXPECT_EQ(NewLines(), c.log) << c.mode;
    }
    EXPECT_TRUE(tsuser::Windows().empty()) << "no sheet was left behind";
    FreeLibrary(pages);
    FreeLibrary(host);
}

} // namespace
