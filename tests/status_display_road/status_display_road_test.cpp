// The status display NQTPSD.EXE in its own process, as the user and the
// library start it: the status table against the emulator daemon, polled
// every 5 seconds with a picture after each poll; a job printed through the
// control program that meets a condition; pause, resume and delete from the
// display and from the control program; the version dialog; the service key;
// a second start. The pictures are kept in display_shots/ for people to see.
#include "gdi_file.h"
#include "installed_root.h"
#include "job_file_pages.h"
#include "running_programs.h"
#include "png_bits.h"
#include "job_record.h"
#include "port_held_elsewhere.h"
#include "printer_model.h"
#include "road_tools.h"
#include "shell_command.h"
#include "ts_root.h"
#include "ts_user.h"
#include "status_display_picture.h"
#include "winkernel.h"
#include "winprofile.h"
#include "winres.h"
#include "wingdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Display() finds the program's window by this class alone, whatever its caption says.
constexpr char kFrameClass[] = "TsStatusDisplayFrame";
// The control program's window is looked up by this exact caption with an empty class name, so a
// changed title makes that lookup return null.
constexpr char kControlTitle[] = "RL-Q4X00 Print Job Control";

// Runs the installed programs as real processes under a root of its own and watches them from
// outside: the controls of the display by id, the log of the message boxes, the printer's log and
// the pages it puts out. The expected texts and pixels come from the installed resource module,
// not from literals here.
class DisplayRoad : public ::testing::Test {
  protected:
    // Runs before each test. The environment and the answer file are in place before the test body
    // starts a program, so a child process can find both.
    void SetUp() override {
        // The hash is cut to at most five digits: 1234567 would give "psd34567", eight characters.
        // The full name is kept for the picture files, where length matters less.
        name_ = testsupport::TestFileName();
        // A short root name: the daemon's socket path must fit its 108 bytes.
        ASSERT_TRUE(root_.Install("psd" + std::to_string(std::hash<std::string>{}(name_) % 100000),
                                  TS_INSTALLER, TS_BUILD_DIR));
        ::setenv("TS_ROOT", root_.root().c_str(), 1);
        tsroot::SetRootDir(root_.root());
        answers_ = root_.root() / "answers.txt";
        // An empty file stands ready from the start, so a test that expects no question need not
        // call Answers().
        std::ofstream(answers_) << "";
        ::setenv("TS_MSGBOX_SCRIPT", answers_.c_str(), 1);
        // Succeeds too when the directory is already there. It is shared by the tests, which is
        // why Shoot() puts the test's name in front of each file name.
        fs::create_directories(SHOT_DIR);
    }
    // Runs after a failed ASSERT as well, so each step copes with what was never started: no
    // processes found, no module loaded, no printer running.
    void TearDown() override {
        // SIGKILL needs no help from the program. A display that shows a job refuses WM_CLOSE, so
        // asking it politely could leave it running after the test.
        for (pid_t pid : Pids("NQTPSD.EXE"))
            kill(pid, SIGKILL);
        for (pid_t pid : Pids("NQTSCP.EXE"))
            kill(pid, SIGKILL);
        // Resources() loads the module on first use, so in many tests there is nothing to free.
        if (resources_ != nullptr)
            FreeLibrary(resources_);
        if (printerStarted_)
            Printer("stop");
        ::unsetenv("TS_MSGBOX_SCRIPT");
    }

    // The scripted answers of the message boxes, one a line ("IDYES text").
    void Answers(const std::vector<std::string>& lines) {
        // Opening truncates the file, so a call replaces all earlier answers. Call it before the
        // step that brings up the box.
        std::ofstream out(answers_);
        for (const auto& l : lines)
            out << l << "\n";
    }
    // The daemon as this model; script: its steps ("at-page 2 fault cover-open").
    bool StartPrinter(int model, int pageMs = 50, const std::string& script = {}) {
        // The model is written to the root before the daemon starts; if that fails, no daemon is
        // started and printerStarted_ stays false.
        if (!testsupport::SetPrinterModel(root_.root(), model))
            return false;
        // A script gets its closing newline here, an empty one is passed on empty. The assignment
        // at the end is reached only when the start succeeded, so TearDown stops only a daemon
        // that came up.
        return Road().StartPrinter(model, pageMs, root_.root() / "printer_script.txt",
                                   script.empty() ? script : script + "\n") &&
               (printerStarted_ = true);
    }
    // Built anew for each call from root_, so it is of use only after SetUp has installed the
    // root.
    testsupport::RoadTools Road() const {
        return {root_.root(), root_.env(), TS_PRINTER, TS_SAMPLE};
    }
    bool Printer(const std::string& words) { return Road().Printer(words); }
    std::string PrinterLog() { return Road().PrinterLog(); }
    std::string MessageBoxLog() const { return Road().MessageBoxLog(); }
    static size_t Occurrences(const std::string& text, const std::string& what) {
        return testsupport::Occurrences(text, what);
    }
    // What the printer has accepted. It can run ahead of PrintedPages(), which counts finished
    // pictures, so the pause checks use this one.
    size_t PagesTaken() const { return Road().PagesTaken(); }
    // Matches by full path inside this test's root, so a display or control program running from
    // another root is neither counted nor killed.
    std::vector<pid_t> Pids(const std::string& exe) const {
        return testsupport::ProcessesRunning((root_.root() / "C/RLQ4X00" / exe).string());
    }
    // Returns once the display has handled what it was handling: a row's
    // parts are set one after another within one message.
    static bool Settled(HWND display) {
        // A failure is recorded here with its error text and also returned, so a caller can stop
        // the test with ASSERT_TRUE.
        std::string error;
        const bool settled = tsuser::input::Settle(display, &error);
        EXPECT_TRUE(settled) << error;
        return settled;
    }
    // Tries the condition every 50 ms. The seconds are an upper limit, not a fixed delay, so
    // generous limits cost time only when a test fails.
    template <typename Cond> static bool WaitFor(Cond cond, int seconds) {
        return testsupport::WaitFor(cond, seconds, std::chrono::milliseconds(50));
    }
    // A pause holds the library at its next page's pause check. A page it had
    // already begun still goes out, and that page's status notice still shows
    // printing; the check's own notice shows paused again. Returns once the
    // printer has taken no page for 3 s.
    bool LibraryHolds() const {
        using clock = std::chrono::steady_clock;
        // Two clocks run here: 30 s for the whole wait, and a quiet span that starts again with
        // each page. If the last page is taken 1.2 s after the call, the result is true at about
        // 4.2 s.
        const auto deadline = clock::now() + std::chrono::seconds(30);
        size_t taken = PagesTaken();
        auto since = clock::now();
        while (clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (PagesTaken() != taken) {
                // The count is read again rather than kept from the comparison. A page arriving
                // between the two reads is then part of the new base, and the quiet span starts
                // after it.
                taken = PagesTaken();
                since = clock::now();
            } else if (clock::now() - since >= std::chrono::seconds(3)) {
                // Three seconds is longer than the 1200 ms a page takes in the pause test, so the
                // gap between two pages of a running job is not mistaken for a pause.
                return true;
            }
        }
        // Pages kept coming for the whole 30 s: the pause did not take hold.
        return false;
    }
    // The text and both buttons must agree: "paused" shown, RESUME usable, PAUSE greyed. The text
    // alone can change before the buttons do, since a row's parts are set one after another.
    bool ShowsPaused(HWND display) {
        return Text(display, 2071) == String(9030) &&
               IsWindowEnabled(GetDlgItem(display, 2012)) != FALSE &&
               IsWindowEnabled(GetDlgItem(display, 2011)) == FALSE;
    }
    // A window that is not a child (a dialog lists its owner as its parent).
    HWND TopWindow(const std::string& className, const std::string& caption = {}) const {
        // An empty class name or caption matches anything, and the first match wins. The child
        // test goes by the WS_CHILD style and not by the parent, so dialogs are found too.
        for (const auto& w : tsuser::Windows()) {
            const bool child = (GetWindowLongA(tsuser::FromId(w.id), GWL_STYLE) & WS_CHILD) != 0;
            if (!child && (className.empty() || w.className == className) &&
                (caption.empty() || w.caption == caption))
                return tsuser::FromId(w.id);
        }
        return nullptr;
    }
    HWND Display() const { return TopWindow(kFrameClass); }
    HWND StartDisplay() {
        // WinExec reports success with a value above 31; anything lower means that no program was
        // started.
        if (WinExec("C:\\RLQ4X00\\NQTPSD.EXE", SW_SHOWNORMAL) <= 31)
            return nullptr;
        // The result can be dropped because Display() returns null after a timeout, which the
        // callers check. A window is not yet a finished poll: tests wait for the "Ready" text
        // before they go on.
        WaitFor([&] { return Display() != nullptr; }, 20);
        return Display();
    }
    static std::string Text(HWND window, int id) {
        // The buffer starts zeroed, so the result is an empty string when nothing is written to
        // it. Texts longer than 255 characters are cut.
        char text[256] = {};
        GetWindowTextA(GetDlgItem(window, id), text, sizeof text);
        return text;
    }
    HMODULE Resources() {
        // Loaded as data only, so none of the module's code runs in the test. The handle is kept
        // until TearDown; after a failed load the next call tries again.
        if (resources_ == nullptr)
            resources_ =
                LoadLibraryExA("C:\\RLQ4X00\\NQTPSDRC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        return resources_;
    }
    std::string String(int id) {
        // Zeroed for the same reason as in Text(): an id without a string gives an empty string.
        char text[512] = {};
        LoadStringA(Resources(), static_cast<UINT>(id), text, sizeof text);
        return text;
    }
    COLORREF BitmapPixel(int id, int x, int y) {
        return testsupport::BitmapPixel(Resources(), MAKEINTRESOURCEA(id), x, y);
    }
    // A pixel of an icon of the resource module as a static draws it.
    COLORREF IconPixel(int id, int x, int y) {
        // The icon is drawn on a 32 by 32 surface in memory and read back. Its transparent parts
        // are left as the surface was, so choose a pixel that the icon itself paints.
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP surface = CreateBitmap(32, 32, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, surface);
        DrawIcon(dc, 0, 0, LoadIconA(Resources(), MAKEINTRESOURCEA(id)));
        const COLORREF colour = GetPixel(dc, x, y);
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a device context.
        SelectObject(dc, old);
        DeleteObject(surface);
        DeleteDC(dc);
        return colour;
    }
    testsupport::WindowPicture Shoot(HWND window, const std::string& what) {
        // The file name is test name, underscore, what, ".png". A failed picture is recorded but
        // does not end the test, so code that compares pixels in a loop checks ok() itself.
        auto picture =
            testsupport::ShootWindow(window, fs::path(SHOT_DIR) / (name_ + "_" + what + ".png"));
        EXPECT_TRUE(picture.ok()) << picture.error;
        return picture;
    }
    static COLORREF At(const testsupport::WindowPicture& p, int x, int y) {
        return testsupport::ClientPixel(p, x, y);
    }
    // Draws a job into the spool directory (not announced); its file name.
    std::string Draw(int pages) { return Road().Draw(pages); }
    // The port monitor's hand-over: the library starts the control program "ByDLL".
    bool Announce(const std::string& name) { return Road().Announce(name); }
    // Hands the job over, waits for the display the library starts for the
    // open cover and presses its delete button.
    void DeleteAtTheCoverOpenDisplay(const std::string& name) {
        // An ASSERT in here leaves only this helper, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Announce(name));
        ASSERT_TRUE(WaitFor([&] { return Display() != nullptr; }, 30));
        const HWND display = Display();
        ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9016); }, 15));
        // The text appears before the rest of the row is set. A click on the delete button while
        // it is still greyed would have no effect, so wait until it is enabled.
        ASSERT_TRUE(
            WaitFor([&] { return IsWindowEnabled(GetDlgItem(display, 2014)) != FALSE; }, 5));
        std::string error;
        ASSERT_TRUE(tsuser::input::Click(GetDlgItem(display, 2014), {5, 5}, &error)) << error;
    }
    fs::path SpoolFile(const std::string& name) const { return Road().SpoolFile(name); }
    std::vector<fs::path> PrintedPngs() const { return Road().PrintedPngs(); }
    size_t PrintedPages() const { return PrintedPngs().size(); }

    testsupport::InstalledRoot root_;
    std::string name_;
    fs::path answers_;
    bool printerStarted_ = false;
    HMODULE resources_ = nullptr;
};

struct Condition {
    const char* fault; // tsprinter's name and argument
    // For a row without text this number is looked for in the message box; for the others it only
    // goes into picture names and failure messages.
    int code;
    int text; // string id, 0: the unknown row
    int icon;
    int help; // help bitmap
    // Whether the SLIDE button, control 2020, is visible for this row.
    bool slides;
};

// What the library reports for each condition of the models, and the row
// shown. Model 68's two numbers without a row come each after a known one,
// so that each is told.
std::vector<Condition> ConditionsOf(int model) {
    // The models differ in two rows only. "paper-out" is 50 without a row on model 68 but 2 with
    // text 9034 on the other; "offline" is 177 without a row against 1 with text 9019.
    const bool m68 = model == 68;
    // The order matters to the test that walks this list: the last two share number and text,
    // which makes it wait for "Ready" between them.
    return {
        {"paper-jam", 180, 9014, 3359, 4003, true},
        {"cover-open", 176, 9016, 3357, 4004, true},
        {"toner-low", 185, 9017, 3361, 4005, true},
        {"manual-feed", 4, 9013, 3354, 4007, true},
        m68 ? Condition{"paper-out", 50, 0, 0, 0, false}
            : Condition{"paper-out", 2, 9034, 3359, 314, true},
        {"operator-call", 201, 9023, 3352, 4010, false},
        {"service-error", 196, 9044, 3358, 4010, true},
        m68 ? Condition{"offline", 177, 0, 0, 0, false}
            : Condition{"offline", 1, 9019, 3353, 4010, false},
        {"unit-error", 198, 9035, 317, 319, true},
        {"no-reply 1000", 209, 9015, 3352, 4001, true},
        {"power-off", 209, 9015, 3352, 4001, true},
    };
}

// DisplayRoad is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DisplayRoadModels : public DisplayRoad, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Models, DisplayRoadModels, ::testing::Values(68, 70));

// One display stays open through the whole list, so the test also covers the change from one row
// to the next, and back from an unknown number to a known one.
TEST_P(DisplayRoadModels, EachConditionShowsItsRowAfterAPoll) {
    const int model = GetParam();
    ASSERT_TRUE(StartPrinter(model));
    const HWND display = StartDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 15)) << "Ready";
    Shoot(display, "ready");
    // The moving printer picture has one control id per model: 5000 for 68, 5002 for 70. The two
    // checks below make sure that just the fitting one was created.
    const int right = model == 68 ? 5000 : 5002;
    ASSERT_NE(GetDlgItem(display, right), nullptr);
    ASSERT_EQ(GetDlgItem(display, model == 68 ? 5002 : 5000), nullptr);

    for (const Condition& c : ConditionsOf(model)) {
        SCOPED_TRACE(c.fault);
        // Counted before the fault is set, so that the later check for one more box is not upset
        // by boxes of earlier conditions.
        const size_t boxes = Occurrences(MessageBoxLog(), "caption=\"No such status\"");
        ASSERT_TRUE(Printer("clear"));
        // Without this the wait for the new text would succeed at once on the old one. It applies
        // to "power-off", which follows "no-reply 1000" with the same text 9015.
        if (c.text != 0 && Text(display, 2071) == String(c.text)) {
            // The same row as the last condition: see this one's own poll.
            ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 12));
        }
        ASSERT_TRUE(Printer(std::string("fault ") + c.fault));
        if (c.text == 0) {
            // A number without a row: told once, with the number; the printer pictures go.
            const std::string box = "caption=\"No such status\" text=\"" + std::to_string(c.code);
            // The searched text has no closing quote, as the number may be followed by more words.
            // Twelve seconds leave room for two polls at 5 s each.
            ASSERT_TRUE(WaitFor([&] { return MessageBoxLog().find(box) != std::string::npos; }, 12))
                << MessageBoxLog();
            // Exactly one more: a box repeated by then would make the difference larger than one.
            EXPECT_EQ(Occurrences(MessageBoxLog(), "caption=\"No such status\""), boxes + 1);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(display, right)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(display, 2020)))
                << "no slides of a row it has not";
            const auto unknown = Shoot(display, std::to_string(c.code));
            EXPECT_EQ(At(unknown, 301, 101), RGB(255, 255, 255)) << "no help picture";
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(c.text); }, 12))
            << "shows " << c.code << ", has " << Text(display, 2071);
        // The text comes first; the rest of the row follows within the same message.
        ASSERT_TRUE(Settled(display));
        EXPECT_EQ(IsWindowVisible(GetDlgItem(display, 2020)) != FALSE, c.slides) << "SLIDE";
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(display, right))) << "the pictures are back";
        std::string shot = c.fault;
        // Drops the argument for the file name: "no-reply 1000" becomes "no-reply". A name without
        // a space stays whole, since find then returns npos.
        shot = shot.substr(0, shot.find(' '));
        const auto first = Shoot(display, shot + "_" + std::to_string(c.code));
        // Pixel (301,101) of the window is held against pixel (1,1) of the bitmap, so the help
        // picture is expected with its corner at (300,100). By the same reckoning the status icon
        // sits at (15,73).
        EXPECT_EQ(At(first, 301, 101), BitmapPixel(c.help, 1, 1)) << "the help picture";
        EXPECT_EQ(At(first, 16, 74), IconPixel(c.icon, 1, 1)) << "the status icon";
        // The picture steps through its frames.
        RECT place{};
        GetWindowRect(GetDlgItem(display, right), &place);
        // GetWindowRect gives screen coordinates while the picture is read in those of the client
        // area. The count of 2 converts both corners of the rectangle.
        MapWindowPoints(nullptr, display, reinterpret_cast<POINT*>(&place), 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(750));
        const auto second = Shoot(display, shot + "_next_frame");
        // Only the pixel just inside the upper left corner is compared, so neighbouring frames
        // must differ there, and 750 ms must not bring the same frame round again.
        EXPECT_NE(At(first, place.left + 1, place.top + 1),
                  At(second, place.left + 1, place.top + 1));
    }
    // Model 68 has two conditions without a row, "paper-out" and "offline", and model 70 has none.
    EXPECT_EQ(Occurrences(MessageBoxLog(), "caption=\"No such status\""), model == 68 ? 2u : 0u);
}

TEST_F(DisplayRoad, WithAnotherOwnerOfTheChannelThePollShowsReadyAndAsksNothing) {
    ASSERT_TRUE(StartPrinter(70));
    const HWND display = StartDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 15));
    // Taken only after the first "Ready", so the display has a known row to keep while it cannot
    // reach the printer.
    const int held = HoldPortElsewhere();
    ASSERT_GE(held, 0);
    ASSERT_TRUE(Printer("fault paper-jam"));
    // Measured after the fault command, so that whatever that command logs does not count as a
    // query.
    const size_t before = PrinterLog().size();
    std::this_thread::sleep_for(std::chrono::seconds(11)); // two polls
    EXPECT_EQ(Text(display, 2071), String(9012));
    EXPECT_EQ(PrinterLog().size(), before) << "no query reached the printer";
    // Gives the channel back. The jam has been there all along, so the next poll must now show it.
    close(held);
    EXPECT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9014); }, 12));
}

TEST_F(DisplayRoad, TheLibraryStartsTheDisplayForAConditionOfAJobAndItClosesWhenItClears) {
    ASSERT_TRUE(StartPrinter(68));
    // Set before the job is handed over, so the library meets the open cover as soon as it deals
    // with the job.
    ASSERT_TRUE(Printer("fault cover-open"));
    const std::string name = Draw(3);
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(Announce(name));
    ASSERT_TRUE(WaitFor([&] { return Display() != nullptr; }, 30)) << "the library starts it";
    const HWND display = Display();
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9016); }, 15))
        << Text(display, 2071);
    ASSERT_TRUE(Settled(display));
    EXPECT_EQ(Text(display, 2072), String(9300)) << "a GDI-file job";
    EXPECT_FALSE(Text(display, 2073).empty());
    EXPECT_NE(Text(display, 2073), String(9092)) << "the job's title";
    EXPECT_FALSE(Text(display, 2074).empty());
    Shoot(display, "cover_open");
    // Close is greyed while the job is shown: neither the menu nor a close message ends it.
    PostMessageA(display, WM_SYSCOMMAND, 0xF060, 0);
    PostMessageA(display, WM_CLOSE, 0, 0);
    std::string error;
    // Both messages are only posted. Without waiting until they are handled, the check for a
    // living window would pass before the display had even read them.
    ASSERT_TRUE(tsuser::input::Settle(display, &error)) << error;
    EXPECT_TRUE(IsWindow(display));
    ASSERT_EQ(Pids("NQTPSD.EXE").size(), 1u);

    ASSERT_TRUE(Printer("clear"));
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTPSD.EXE").empty(); }, 30))
        << "the condition cleared: the display closes";
    // Closing the display must not end the job: all three pages come out, and then the spool file
    // is removed.
    EXPECT_TRUE(WaitFor([&] { return PrintedPages() >= 3 && !fs::exists(SpoolFile(name)); }, 60));
}

TEST_F(DisplayRoad, AUserStartedDisplayFollowsAJobAndPollsAgainAfterIt) {
    // At 1500 ms a page, three pages last about 4.5 s, long enough to catch the busy icon
    // changing.
    ASSERT_TRUE(StartPrinter(68, 1500));
    const HWND display = StartDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 15));
    const std::string name = Draw(3);
    ASSERT_TRUE(Announce(name));
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9011); }, 30)) << "Printing";
    // The busy icons take turns every second (each page's notice starts again at the first).
    const auto a = Shoot(display, "printing");
    bool turned = false;
    // One comparison could meet the same icon twice, as each page's notice starts again at the
    // first. Up to eight tries, 400 ms apart, find a change.
    for (int i = 0; i < 8 && !turned; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const auto b = Shoot(display, "printing_next_icon");
        turned = b.ok() && At(a, 16, 74) != At(b, 16, 74);
    }
    EXPECT_TRUE(turned);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(display, 2012))) << "RESUME";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(display, 2011))) << "PAUSE";
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 60))
        << "Ready at the end";
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(SpoolFile(name)); }, 30));
    ASSERT_TRUE(Printer("fault paper-jam"));
    EXPECT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9014); }, 12))
        << "it polls again";
    // The library used the open display for the job and left no second one behind.
    EXPECT_EQ(Pids("NQTPSD.EXE").size(), 1u);
}

TEST_F(DisplayRoad, PauseResumeAndDeleteFromTheDisplayAndFromTheControlProgram) {
    // The two questions of this test are answered in this order, No for the first delete and Yes
    // for the second.
    Answers({"IDNO delete", "IDYES delete"});
    // Eight pages at 1200 ms give about 9.6 s of printing, so the job is still under way at each
    // step below.
    ASSERT_TRUE(StartPrinter(68, 1200));
    const HWND display = StartDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 15));
    const std::string name = Draw(8);
    ASSERT_TRUE(Announce(name));
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9011); }, 30));
    const HWND control = TopWindow("", kControlTitle);
    ASSERT_NE(control, nullptr);
    std::string error;

    // Pause from the display: 216, RESUME usable, the pages stop. Pages the
    // printer already holds still come out: count what it takes.
    const size_t atPause = PagesTaken();
    ASSERT_TRUE(tsuser::input::Click(GetDlgItem(display, 2011), {5, 5}, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9030); }, 5));
    ASSERT_TRUE(LibraryHolds()) << "paused";
    const size_t paused = PagesTaken();
    EXPECT_LE(paused, atPause + 1) << "at most the page already begun";
    // Checked again after the pages have stopped, because the notice of the last page can put
    // "printing" back for a moment after the pause was first shown.
    EXPECT_TRUE(WaitFor([&] { return ShowsPaused(display); }, 10));
    Shoot(display, "paused_here");
    // Resume from the control program: its notice reaches the display.
    PostMessageA(control, WM_COMMAND, 8002, 0);
    EXPECT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9011); }, 10));
    // The text alone would not prove that the job goes on, so a further page has to be taken as
    // well.
    EXPECT_TRUE(WaitFor([&] { return PagesTaken() > paused; }, 10));
    ASSERT_TRUE(Settled(display));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(display, 2011)));
    // Pause from the control program, resume from the display.
    PostMessageA(control, WM_COMMAND, 8001, 0);
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9030); }, 10));
    ASSERT_TRUE(LibraryHolds()) << "paused";
    ASSERT_TRUE(WaitFor([&] { return ShowsPaused(display); }, 10));
    ASSERT_TRUE(Settled(display));
    Shoot(display, "paused_there");
    ASSERT_TRUE(tsuser::input::Click(GetDlgItem(display, 2012), {5, 5}, &error)) << error;
    EXPECT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9011); }, 5));

    // Delete answered No: the job goes on.
    ASSERT_TRUE(tsuser::input::Click(GetDlgItem(display, 2014), {5, 5}, &error)) << error;
    ASSERT_TRUE(
        WaitFor([&] { return MessageBoxLog().find("answer=IDNO") != std::string::npos; }, 5));
    // Counted after the No was given, so the page waited for next was finished after the answer.
    const size_t afterNo = PrintedPages();
    EXPECT_TRUE(WaitFor([&] { return PrintedPages() > afterNo; }, 10)) << "resumed";
    // Delete answered Yes: the job goes, the display stays and polls.
    ASSERT_TRUE(tsuser::input::Click(GetDlgItem(display, 2014), {5, 5}, &error)) << error;
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(SpoolFile(name)); }, 30)) << "the job is gone";
    // Fewer than eight pages show that the file went because of the delete and not because the job
    // had finished.
    EXPECT_LT(PrintedPages(), 8u);
    EXPECT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 15));
    // The user started this display, so it stays after the delete. One started by the library
    // closes, as the next test shows.
    EXPECT_EQ(Pids("NQTPSD.EXE").size(), 1u);
}

TEST_F(DisplayRoad, DeleteAnsweredYesClosesADisplayTheLibraryStarted) {
    Answers({"IDYES delete"});
    // The cover opens at the job's second page, while the control program's loop runs.
    ASSERT_TRUE(StartPrinter(68, 50, "at-page 2 fault cover-open"));
    const std::string name = Draw(4);
    ASSERT_NO_FATAL_FAILURE(DeleteAtTheCoverOpenDisplay(name));
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTPSD.EXE").empty(); }, 30)) << MessageBoxLog();
    // Cleared only after the display has gone, so the printer could go on with the job if the
    // delete had not reached it.
    ASSERT_TRUE(Printer("clear"));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(SpoolFile(name)); }, 30)) << "the job is gone";
    // Gives leftover pages time to come out. At 50 ms a page the whole job would be finished well
    // within it, and the count below would then be 4.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(PrintedPages(), 4u) << "the rest of it is not printed";
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTSCP.EXE").empty(); }, 20))
        << "the control program's queue is empty";
}

TEST_F(DisplayRoad, DeleteWhileTheJobIsStillStartingDropsItAndItsFile) {
    Answers({"IDYES delete"});
    // The cover is open before the job: the library is still starting it
    // inside the control program when the display's delete comes.
    ASSERT_TRUE(StartPrinter(68));
    ASSERT_TRUE(Printer("fault cover-open"));
    const std::string name = Draw(3);
    // Makes sure that the file is there at first; otherwise its absence later would prove nothing.
    ASSERT_TRUE(fs::exists(SpoolFile(name)));
    ASSERT_NO_FATAL_FAILURE(DeleteAtTheCoverOpenDisplay(name));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(SpoolFile(name)); }, 30)) << "the job is gone";
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTSCP.EXE").empty(); }, 30))
        << "the control program's queue is empty";
    // The cover closes only after the job and the control program are gone. The 3 s that follow
    // would show any page still waiting somewhere.
    ASSERT_TRUE(Printer("clear"));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(PrintedPages(), 0u) << "nothing of it is printed";
}

TEST_F(DisplayRoad, TheVersionDialogShowsTheIniKeysOrVersion100) {
    ASSERT_TRUE(StartPrinter(68));
    const HWND display = StartDisplay();
    ASSERT_NE(display, nullptr);
    // Opens the dialog, reads its three fields and closes it again. If no dialog appears the list
    // is empty, and the comparison in the caller fails.
    auto open = [&](const std::string& what) -> std::vector<std::string> {
        PostMessageA(display, WM_SYSCOMMAND, 1100, 0);
        HWND dialog = nullptr;
        WaitFor([&] { return (dialog = TopWindow("", "Version")) != nullptr; }, 10);
        if (dialog == nullptr)
            return {};
        Shoot(dialog, what);
        std::vector<std::string> texts = {Text(dialog, 200), Text(dialog, 1013),
                                          Text(dialog, 1012)};
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        // The old dialog must be gone before the next call, or TopWindow could find it in place of
        // the new one.
        WaitFor([&] { return !IsWindow(dialog); }, 10);
        return texts;
    };
    EXPECT_EQ(open("version_default"),
              (std::vector<std::string>{"Version 1.00", "Version 1.00", "Version 1.00"}));
    // Written while the same display keeps running: the second opening must show the new values,
    // so the keys cannot be read just once at the start.
    WritePrivateProfileStringA("RevisionControl", "OEM_ProductVersion", "OEM 2.4",
                               "C:\\WINNT\\system32\\NQGDI.INI");
    WritePrivateProfileStringA("RevisionControl", "NQZ_ProductVersion", "NQZ 3.1",
                               "C:\\WINNT\\system32\\NQGDI.INI");
    // Fields 200 and 1013 show the OEM key, field 1012 the NQZ key. Different values in the two
    // keys reveal a mix-up.
    EXPECT_EQ(open("version_keys"), (std::vector<std::string>{"OEM 2.4", "OEM 2.4", "NQZ 3.1"}));
    EXPECT_TRUE(IsWindow(display));
}

TEST_F(DisplayRoad, CtrlShiftF1AfterAReadyPollAsksAndClearsAfterNoReplyDoesNothing) {
    Answers({"IDYES Clear"});
    ASSERT_TRUE(StartPrinter(68));
    const HWND display = StartDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9012); }, 15));
    std::string error;
    ASSERT_TRUE(tsuser::input::PressKeys(display, {VK_CONTROL, VK_SHIFT, VK_F1}, &error)) << error;
    // The command in the printer's log proves that the Yes was carried through to the printer, not
    // only that the question was asked.
    EXPECT_TRUE(WaitFor([&] { return PrinterLog().find("CLRPUNITERR") != std::string::npos; }, 10))
        << "Yes sends the clear command";
    EXPECT_EQ(Occurrences(MessageBoxLog(), String(57381)), 1u);

    ASSERT_TRUE(Printer("fault no-reply 1000"));
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9015); }, 15));
    ASSERT_TRUE(tsuser::input::PressKeys(display, {VK_CONTROL, VK_SHIFT, VK_F1}, &error)) << error;
    // There is nothing to wait for when no box is expected, so the test gives one half a second to
    // appear. The count must stay at the 1 from the first question.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Occurrences(MessageBoxLog(), String(57381)), 1u) << "no question after 209";
}

TEST_F(DisplayRoad, ASecondStartBringsTheFirstWindowForward) {
    ASSERT_TRUE(StartPrinter(68));
    const HWND first = StartDisplay();
    ASSERT_NE(first, nullptr);
    // Up and registered: its first poll is over.
    ASSERT_TRUE(WaitFor([&] { return Text(first, 2071) == String(9012); }, 15));
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "RoadFront";
    RegisterClassA(&wc);
    // A window of the test's own takes the foreground. Otherwise the first display might be in
    // front already, and the check would pass without the second start doing anything.
    HWND front = CreateWindowA("RoadFront", "front", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(SetForegroundWindow(front));
    // Minimised too, so the second start has to restore the window as well as bring it forward.
    ShowWindow(first, SW_MINIMIZE);
    ASSERT_GT(WinExec("C:\\RLQ4X00\\NQTPSD.EXE", SW_SHOWNORMAL), 31u);
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == first && !IsIconic(first); }, 20))
        << "the first comes forward, restored";
    // The second process ends by itself, and the surviving window must be the first one, as the
    // next check confirms.
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTPSD.EXE").size() == 1; }, 20));
    EXPECT_EQ(Display(), first);
    PostMessageA(first, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTPSD.EXE").empty(); }, 20))
        << "an idle display closes";
    DestroyWindow(front);
}

} // namespace

namespace {

TEST_F(DisplayRoad, WithoutItsResourceModuleTheProgramSaysSoAndEnds) {
    // The module is removed after the installation, so it is the only thing missing when the
    // program starts.
    fs::remove(root_.root() / "C/RLQ4X00/NQTPSDRC.DLL");
    ASSERT_GT(WinExec("C:\\RLQ4X00\\NQTPSD.EXE", SW_SHOWNORMAL), 31u);
    EXPECT_TRUE(WaitFor(
        [&] {
            // The log writes each backslash doubled, and the C++ literal doubles them once more,
            // hence four here for one in the path.
            return MessageBoxLog().find("Fail to load C:\\\\RLQ4X00\\\\NQTPSDRC.DLL") !=
                   std::string::npos;
        },
        20))
        << MessageBoxLog();
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTPSD.EXE").empty(); }, 20));
    EXPECT_EQ(Display(), nullptr);
}

} // namespace

namespace {

// Makes a stored job two-sided: the header's layout word, in whichever of its
// two forms the file holds it.
bool MakeTwoSided(const fs::path& file, uint16_t layout) {
    // Opened for both reading and writing, the file is changed in place; opening it for writing
    // alone would empty it.
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    char head[GDI_INDEX_OFFSET] = {};
    // Everything before the page index is read, which covers the header in both forms. A file
    // shorter than that is refused unchanged.
    if (!io.read(head, sizeof head))
        return false;
    // The first four bytes tell the two header forms apart, and the layout word lies where the
    // matching structure puts it.
    const size_t at = std::memcmp(head, GDI_MAGIC_NT, 4) == 0
                          ? offsetof(GdiPageHeader, twoSidedLayout)
                          : offsetof(GdiPageHeader95, twoSidedLayout);
    // A file stream needs a seek between reading and writing, and this one also sets the place of
    // the word.
    io.seekp(static_cast<std::streamoff>(at));
    return static_cast<bool>(io.write(reinterpret_cast<const char*>(&layout), sizeof layout));
}

// Runs the same turn with layout 1 and layout 2; only for 2 is the exact page order checked.
class DisplayRoadTurn : public DisplayRoad, public ::testing::WithParamInterface<uint16_t> {};
INSTANTIATE_TEST_SUITE_P(Layouts, DisplayRoadTurn, ::testing::Values(1, 2));

TEST_P(DisplayRoadTurn, TheTurnStartsTheDisplayAndResumeThereClosesIt) {
    ASSERT_TRUE(StartPrinter(68, 50));
    WritePrivateProfileStringA("PrinterStyle", "Duplexing", "0", "C:\\WINNT\\system32\\NQGDI.INI");
    const std::string name = Draw(4);
    ASSERT_TRUE(MakeTwoSided(SpoolFile(name), GetParam()));
    std::vector<std::vector<uint8_t>> sent;
    // The pages are copied before the hand-over, because the spool file is removed once the job is
    // printed.
    for (auto& page : testsupport::JobPages(SpoolFile(name)))
        sent.push_back(std::move(page.bits));
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_TRUE(Announce(name));

    ASSERT_TRUE(WaitFor([&] { return Display() != nullptr; }, 30)) << "the library starts it";
    const HWND display = Display();
    ASSERT_TRUE(WaitFor([&] { return Text(display, 2071) == String(9021); }, 20))
        << Text(display, 2071);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(GetDlgItem(display, 2020)) != FALSE; }, 5))
        << "the turn has its slides";
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(display, 2012)) != FALSE; }, 5));
    Shoot(display, "turn");
    // A second is ample for a third page at 50 ms each, so a count of 2 shows that the job really
    // waits at the turn.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(PrintedPages(), 2u) << "the first pass";

    std::string error;
    ASSERT_TRUE(tsuser::input::Click(GetDlgItem(display, 2012), {5, 5}, &error)) << error;
    EXPECT_TRUE(WaitFor([&] { return PrintedPages() >= 4 && !fs::exists(SpoolFile(name)); }, 30));
    EXPECT_TRUE(WaitFor([&] { return Pids("NQTPSD.EXE").empty(); }, 20)) << "the display closes";
    std::vector<std::vector<uint8_t>> printed;
    // The finished pages are turned back into bits, so they can be compared byte for byte with
    // what the spool file held.
    for (const auto& png : PrintedPngs()) {
        uint32_t w = 0;
        uint32_t h = 0;
        printed.push_back(testsupport::PngBits(png, &w, &h));
    }
    ASSERT_EQ(printed.size(), 4u) << "no page twice";
    if (GetParam() == 2) {
        // The second binding with Duplexing 0: 1, 3 | turn | 2, 4.
        EXPECT_TRUE(printed ==
                    (std::vector<std::vector<uint8_t>>{sent[0], sent[2], sent[1], sent[3]}));
    } else {
        // For layout 1 the order is left open. Each page must come out exactly once, which takes
        // four pages with different contents.
        for (const auto& page : sent)
            EXPECT_EQ(std::count(printed.begin(), printed.end(), page), 1);
    }
}

} // namespace
