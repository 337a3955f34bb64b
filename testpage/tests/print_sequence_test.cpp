// The test page's print through the driver installed in a root: the queue's
// DEVMODE from its UI DLL (a stand-in here, whose answers the test chooses),
// a landscape printer DC and the job file the port monitor stores.
#include "drawing.h"
#include "info_texts.h"
#include "layout_table.h"
#include "page_plan.h"
#include "print_sequence.h"
#include "program_state.h"
#include "win_main.h"
#include "window_proc.h"
#include "job_file_pages.h"
#include "window_picture.h"
#include "ts_root.h"
#include "ts_spooler.h"
#include "ts_user.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <unistd.h>

namespace nqtest {
namespace {

namespace fs = std::filesystem;
const std::string kQueue = "Corvantis RL-Q4800 GDI";

class PrintSequenceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("nqtest_print_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        ASSERT_EQ(std::system((std::string("'") + TS_INSTALLER + "' --root '" + root_.string() +
                               "' --build '" + TS_BUILD_DIR + "' >/dev/null")
                                  .c_str()),
                  0);
        // The printer library answers the queue name the test sets.
        fs::copy_file(NQTEST_FAKE_LIBRARY, root_ / "C/WINNT/system32/NQTSLIB.DLL",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(NQTEST_FAKE_UI, root_ / "C/WINNT/system32/spool/drivers/w32x86/3/NQGDIUI.DLL",
                      fs::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    void SetUp() override {
        tsroot::SetRootDir(root_);
        tsuser::ClearMessageBoxLog();
        ::unsetenv("TS_FAKE_UI");
        tsspooler::SetSpoolAJobCall([this](WORD number, WORD) -> std::optional<DWORD> {
            ++announced_;
            return number;
        });
        fs::remove_all(Spool());
        fs::create_directories(Spool());
        resources_ = LoadLibraryExA("C:\\RLQ4X00\\NqTestRc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(resources_, nullptr);
    }
    void TearDown() override {
        tsspooler::SetSpoolAJobCall(nullptr);
        FreeLibrary(resources_);
        ::unsetenv("TS_FAKE_UI");
    }
    static fs::path Spool() { return root_ / "C" / "RLQ4X00" / "SPOOL"; }
    static std::vector<fs::path> JobFiles() {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(Spool()))
            if (e.path().extension() == ".TMP")
                files.push_back(e.path());
        return files;
    }

    static fs::path root_;
    HINSTANCE resources_ = nullptr;
    int announced_ = 0;
};
fs::path PrintSequenceTest::root_;

TEST_F(PrintSequenceTest, AQueueThatGivesNoUsableDevmodePrintsNothing) {
    struct Case {
        const char* fakeUi;
        std::string queue;
        PrintOutcome outcome;
    };
    const Case cases[] = {
        {"", "Corvantis RL-Q9999", PrintOutcome::NoPrinter},
        {"fail", kQueue, PrintOutcome::NoDevmode},
        {"small", kQueue, PrintOutcome::NoDevmode},
        {"cancel", kQueue, PrintOutcome::NoDevmode},
        {"rename", kQueue, PrintOutcome::NameDiffers},
    };
    for (const Case& c : cases) {
        ::setenv("TS_FAKE_UI", c.fakeUi, 1);
        int drawn = 0;
        EXPECT_EQ(PrintOnQueue(resources_, c.queue, nullptr, [&](HDC) { ++drawn; }), c.outcome)
            << c.fakeUi;
        EXPECT_EQ(drawn, 0) << c.fakeUi;
    }
    EXPECT_TRUE(JobFiles().empty());
    EXPECT_EQ(announced_, 0);
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
}

// StartDoc's out of disk comes from a spool directory that cannot take a
// job; out of memory cannot be provoked through a printer DC here, so the
// box is shown for it directly.
TEST_F(PrintSequenceTest, StartDocFailuresAreToldInAWarningBox) {
    const std::string ini = "C:\\WINNT\\system32\\nqgdi.ini";
    char saved[MAX_PATH] = {};
    GetPrivateProfileStringA("Spooler", "SpoolDir", "", saved, sizeof saved, ini.c_str());
    WritePrivateProfileStringA("Spooler", "SpoolDir", "C:\\NOWHERE", ini.c_str());
    int drawn = 0;
    const PrintOutcome outcome = PrintOnQueue(resources_, kQueue, nullptr, [&](HDC) { ++drawn; });
    WritePrivateProfileStringA("Spooler", "SpoolDir", saved, ini.c_str());
    EXPECT_EQ(outcome, PrintOutcome::StartDocFailed);
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(JobFiles().empty());

    ShowStartDocError(resources_, SP_OUTOFMEMORY);
    ShowStartDocError(resources_, SP_ERROR);
    ShowStartDocError(resources_, SP_USERABORT);
    const auto boxes = tsuser::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Not enough disk space to print the test page!");
    EXPECT_EQ(boxes[1].text, "Not enough memory to print the test page!");
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Corvantis Test Page");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_SYSTEMMODAL | MB_ICONWARNING));
    }
}

// The whole page, texts and all, travels to the job file in landscape: the
// decoded page, turned back, is exactly the same plan drawn into a 1-bit
// memory DC of HORZRES x VERTRES.
TEST_F(PrintSequenceTest, TheLandscapePageMatchesTheSamePlanInAMemoryDc) {
    LayoutTable table;
    LoadLayoutTable(resources_, table);
    NameTables names;
    LoadNameTables(resources_, names);
    SystemFacts facts;
    facts.productVersion = "Version 2.10";
    facts.localTime = SYSTEMTIME{2026, 1, 0, 4, 9, 5, 7, 0}; // Sunday, January 4
    facts.processorLevel = 6;
    facts.version = 0x0005;
    facts.processors = 1;
    facts.pageSize = 4096;
    facts.memory = {268435456, 134217728, 402653184, 2147352576};
    facts.memoryAgain = facts.memory;
    facts.port = "GDI1:";
    facts.diskFree = 1234567890;
    facts.driveLetter = 'C';
    PlaceValueTexts(MakeValueTexts(resources_, names, facts, {kQueue, "F1.23"}), table);
    const std::string title = LoadText(resources_, 6300);
    const auto plan = [&](int w, int h) {
        return PlanTestPage(PrinterTarget(w, h), table, title, LoadText(resources_, 6301),
                            LoadText(resources_, 6302));
    };

    int width = 0, height = 0;
    const auto draw = [&](HDC dc) {
        width = GetDeviceCaps(dc, HORZRES);
        height = GetDeviceCaps(dc, VERTRES);
        DrawPagePlan(dc, plan(width, height));
    };
    ASSERT_EQ(PrintOnQueue(resources_, kQueue, nullptr, draw), PrintOutcome::Printed);
    ASSERT_GT(width, height) << "landscape";
    EXPECT_EQ(announced_, 1);
    const auto files = JobFiles();
    ASSERT_EQ(files.size(), 1u);
    char jobTitle[64] = {};
    GetPrivateProfileStringA("JobDescriptions", files[0].filename().string().c_str(), "", jobTitle,
                             sizeof jobTitle, "C:\\WINNT\\system32\\nqgdi.ini");
    EXPECT_STREQ(jobTitle, "Test Page");
    const auto pages = testsupport::JobPages(files[0]);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];

    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    PatBlt(mem, 0, 0, width, height, WHITENESS);
    const PagePlan expected = plan(width, height);
    DrawPagePlan(mem, expected);

    const auto printed = [&](int x, int y) {
        return (page.bits[static_cast<size_t>(y) * page.entry.bytesPerLine + x / 8] &
                (0x80 >> (x % 8))) != 0;
    };
    ASSERT_GE(static_cast<int>(page.entry.bytesPerLine) * 8, height);
    ASSERT_GE(static_cast<int>(page.entry.lineCount), width);
    const auto drawn = [&](int x, int y) { return GetPixel(mem, x, y) == RGB(0, 0, 0); };
    // Where each text lies: its advance box in its font.
    struct Box {
        RECT r;
        std::string text;
    };
    const auto boxOf = [&](const PageText& t, const PageFont& f) {
        HGDIOBJ prev = nullptr;
        HFONT font = nullptr;
        SIZE extent{};
        if (SelectNewFont(mem, f.face.c_str(), f.height, f.width, f.weight, f.italic, &prev,
                          &font)) {
            GetTextExtentPoint32A(mem, t.text.c_str(), static_cast<int>(t.text.size()), &extent);
            SelectObject(mem, prev);
            DeleteObject(font);
        }
        int left = t.x;
        if ((t.align & TA_CENTER) == TA_CENTER)
            left -= extent.cx / 2;
        else if ((t.align & TA_RIGHT) == TA_RIGHT)
            left -= extent.cx;
        return Box{RECT{left, t.y, left + extent.cx, t.y + extent.cy}, t.text};
    };
    std::vector<Box> boxes{boxOf(expected.title, expected.titleFont)};
    for (const PageText& t : expected.headings)
        boxes.push_back(boxOf(t, expected.bodyFont));
    for (const PageText& t : expected.items)
        if (!t.text.empty())
            boxes.push_back(boxOf(t, expected.bodyFont));
    // The printer path leaves out the few pixels of an italic glyph that
    // overhang its text's advance box to the left or right (the memory DC
    // draws them): those, and only those, may be missing on the page.
    const int overhang = expected.bodyFont.height / 4;
    const auto inOverhang = [&](int x, int y) {
        for (const Box& b : boxes)
            if (y >= b.r.top && y < b.r.bottom &&
                ((x >= b.r.left - overhang && x < b.r.left) ||
                 (x >= b.r.right && x < b.r.right + overhang)))
                return true;
        return false;
    };
    // The driver paints a horizontal line over the same pixels whichever way
    // it runs (its end pixel, not its start); a memory DC paints its start
    // pixel. The frames' bottom edges run leftwards, so their first pixels
    // are the memory DC's alone.
    std::set<std::pair<int, int>> leftwardStarts;
    for (const auto& line : expected.lines)
        for (size_t i = 1; i < line.size(); ++i)
            if (line[i].y == line[i - 1].y && line[i].x < line[i - 1].x)
                leftwardStarts.insert({line[i - 1].x, line[i - 1].y});
    // The driver fills a black line with the lightest-but-one standard
    // pattern (black's gray after the gray rule), which leaves four white
    // dots in every 16 by 16 tile of the page: rows 7 and 15, columns 0 and 8.
    // A line that runs over those rows or columns loses exactly those pixels.
    const auto onPatternDot = [](int x, int y) { return (x & 7) == 0 && (y & 7) == 7; };
    size_t differ = 0, black = 0, missingOverhang = 0, missingDots = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Turned a quarter: the landscape page's rows are the printer's columns.
            const bool d = drawn(x, y);
            black += d;
            const bool p = printed(y, width - 1 - x);
            if (p == d || leftwardStarts.count({x, y}) != 0)
                continue;
            if (d && !p && inOverhang(x, y))
                ++missingOverhang;
            else if (d && !p && onPatternDot(x, y))
                ++missingDots;
            else
                ++differ;
        }
    }
    EXPECT_GT(black, 30000u);
    EXPECT_EQ(differ, 0u);
    EXPECT_LT(missingOverhang, 400u);
    EXPECT_LT(missingDots, 2000u);
    // Every text is on the page, in its box.
    ASSERT_GE(boxes.size(), 30u);
    for (const Box& b : boxes) {
        size_t ink = 0;
        for (int y = std::max<int>(0, b.r.top); y < b.r.bottom && y < height; ++y)
            for (int x = std::max<int>(0, b.r.left); x < b.r.right && x < width; ++x)
                ink += printed(y, width - 1 - x);
        EXPECT_GT(ink, 20u) << b.text;
    }
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

// The whole program in this process: the window opens at its size, the page
// is drawn behind the question, and the answer decides whether the printer is
// opened at all.
struct QuestionAnswer {
    static inline UINT answer = IDCANCEL;
    static inline bool asked = false;
    static inline RECT mainWindow{};
    static inline testsupport::WindowPicture screen;
    static inline POINT client{};
    static inline fs::path shot;
    static inline RECT resized{};
    static inline bool closeEnabled = true;
    static inline bool closeRefused = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD) {
        const DWORD pid = GetCurrentProcessId();
        for (const auto& w : tsuser::Windows()) {
            const HWND hwnd = tsuser::FromId(w.id);
            if (static_cast<DWORD>(w.processId) != pid || w.caption != "Corvantis RL-Q4X00 TEST" ||
                GetDlgItem(hwnd, IDOK) == nullptr)
                continue;
            asked = true;
            const HWND main = Program().mainWindow;
            GetWindowRect(main, &mainWindow);
            POINT origin{0, 0};
            ClientToScreen(main, &origin);
            client = POINT{origin.x - mainWindow.left, origin.y - mainWindow.top};
            screen = testsupport::ShootWindow(main, shot);
            // Close is greyed while the question is open, and refuses.
            for (const auto& other : tsuser::Windows())
                if (tsuser::FromId(other.id) == main)
                    closeEnabled = other.closeEnabled;
            SendMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
            closeRefused = IsWindow(main) != FALSE;
            // A resize below the minimum is pulled back to it.
            MoveWindow(main, 900, 100, 200, 200, TRUE);
            GetWindowRect(main, &resized);
            KillTimer(nullptr, timer);
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
            return;
        }
    }
};

class ProgramRunTest : public PrintSequenceTest {
  protected:
    int Run(UINT answer) {
        Program() = ProgramState{};
        QuestionAnswer::answer = answer;
        QuestionAnswer::asked = false;
        QuestionAnswer::shot = root_ / "screen.png";
        ::setenv("TS_FAKE_QUEUE", kQueue.c_str(), 1);
        log_ = root_ / "fake_ui.log";
        fs::remove(log_);
        ::setenv("TS_FAKE_UI_LOG", log_.c_str(), 1);
        SetTimer(nullptr, 0, 20, QuestionAnswer::Tick);
        const int result = TestPageWinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOW);
        UnregisterClassA("TSTPClass", GetModuleHandleA(nullptr));
        ::unsetenv("TS_FAKE_UI_LOG");
        ::unsetenv("TS_FAKE_QUEUE");
        return result;
    }
    std::string UiCalls() {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path log_;
};

TEST_F(ProgramRunTest, CancelOpensNoPrinter) {
    EXPECT_EQ(Run(IDCANCEL), 0);
    EXPECT_TRUE(QuestionAnswer::asked);
    EXPECT_EQ(QuestionAnswer::mainWindow.right - QuestionAnswer::mainWindow.left, 900);
    EXPECT_EQ(QuestionAnswer::mainWindow.bottom - QuestionAnswer::mainWindow.top, 560);
    EXPECT_EQ(QuestionAnswer::mainWindow.left, 62);
    EXPECT_EQ(QuestionAnswer::mainWindow.top, 104);
    EXPECT_EQ(UiCalls(), "");
    EXPECT_TRUE(JobFiles().empty());
    const RECT& r = QuestionAnswer::resized;
    EXPECT_EQ(r.left, 1024 - 370); // no further right than the minimum width leaves room for
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 370);
    EXPECT_EQ(r.bottom - r.top, 482);

    // The page behind the question, at the window's outer scale.
    const auto& shot = QuestionAnswer::screen;
    ASSERT_TRUE(shot.ok()) << shot.error;
    const double sx = 900 / 640.0, sy = 560 / 480.0;
    const auto at = [&](int gx, int gy) {
        return shot.At(QuestionAnswer::client.x + static_cast<int>(sx * gx),
                       QuestionAnswer::client.y + static_cast<int>(sy * gy));
    };
    EXPECT_EQ(at(300, 45), 0u); // the title line
    EXPECT_EQ(at(30, 57), 0u);  // the first frame's top edge
    EXPECT_NE(at(80, 57), 0u);  // its gap, where the heading lies
    EXPECT_EQ(at(610, 200), 0u);
    EXPECT_NE(at(140, 349), 0u); // the second gap
    EXPECT_EQ(at(300, 405), 0u);
    EXPECT_EQ(at(300, 200), 0xFFFFFFu);
    // The headings in blue, the value texts in black at the layout's places.
    const auto count = [&](int gx, int gy, int w, int h, uint32_t color) {
        int n = 0;
        const int x0 = QuestionAnswer::client.x + static_cast<int>(sx * gx);
        const int y0 = QuestionAnswer::client.y + static_cast<int>(sy * gy);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += shot.At(x, y) == color;
        return n;
    };
    EXPECT_GT(count(35, 52, 80, 14, 0xFF0000u), 20) << "the first heading";
    EXPECT_GT(count(35, 345, 80, 14, 0xFF0000u), 20) << "the second heading";
    int texts = 0;
    for (size_t k = 3; k < Program().layout.size() && Program().layout[k].type != 0; ++k) {
        const LayoutItem& item = Program().layout[k];
        if (item.text[0] == '\0' || ItemAlignment(item.align) != (TA_LEFT | TA_TOP))
            continue;
        ++texts;
        EXPECT_GT(count(item.x, item.y, 20, 12, 0u), 5) << item.text;
    }
    EXPECT_GE(texts, 30);
    EXPECT_FALSE(QuestionAnswer::closeEnabled);
    EXPECT_TRUE(QuestionAnswer::closeRefused);
    EXPECT_FALSE(IsWindow(Program().mainWindow));
    EXPECT_EQ(Program().resources, nullptr);
}

TEST_F(ProgramRunTest, OkPrintsOnce) {
    EXPECT_EQ(Run(IDOK), 0);
    EXPECT_TRUE(QuestionAnswer::asked);
    EXPECT_NE(UiCalls(), "");
    EXPECT_EQ(JobFiles().size(), 1u);
    EXPECT_EQ(announced_, 1);
}

} // namespace
} // namespace nqtest
