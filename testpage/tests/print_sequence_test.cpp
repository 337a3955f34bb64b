// The test page's print through the driver installed in a root: the queue's
// DEVMODE from its UI DLL (a stand-in here, whose answers the test chooses),
// a landscape printer DC and the job file the port monitor stores.
#include "drawing.h"
#include "page_plan.h"
#include "print_sequence.h"
#include "job_file_pages.h"
#include "ts_root.h"
#include "ts_spooler.h"
#include "ts_user.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace nqtest {
namespace {

namespace fs = std::filesystem;
const std::string kQueue = "Corvantis RL-Q4800";

class PrintSequenceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("nqtest_print_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        ASSERT_EQ(std::system((std::string("'") + TS_INSTALLER + "' --root '" + root_.string() +
                               "' --build '" + TS_BUILD_DIR + "' >/dev/null")
                                  .c_str()),
                  0);
        fs::copy_file(NQTEST_FAKE_UI,
                      root_ / "C/WINNT/system32/spool/drivers/w32x86/3/NQGDIUI.DLL",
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

// The page's lines travel to the job file in landscape: the decoded page,
// turned back, is exactly the same plan drawn into a 1-bit memory DC of
// HORZRES x VERTRES.
TEST_F(PrintSequenceTest, TheLandscapePageMatchesTheSamePlanInAMemoryDc) {
    int width = 0, height = 0;
    const auto draw = [&](HDC dc) {
        width = GetDeviceCaps(dc, HORZRES);
        height = GetDeviceCaps(dc, VERTRES);
        DrawPageLines(dc, PlanTestPage(PrinterTarget(width, height), LayoutTable{}, "", "", ""));
    };
    ASSERT_EQ(PrintOnQueue(resources_, kQueue, nullptr, draw), PrintOutcome::Printed);
    ASSERT_GT(width, height) << "landscape";
    EXPECT_EQ(announced_, 1);
    const auto files = JobFiles();
    ASSERT_EQ(files.size(), 1u);
    char title[64] = {};
    GetPrivateProfileStringA("JobDescriptions", files[0].filename().string().c_str(), "", title,
                             sizeof title, "C:\\WINNT\\system32\\nqgdi.ini");
    EXPECT_STREQ(title, "Test Page");
    const auto pages = testsupport::JobPages(files[0]);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];

    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    PatBlt(mem, 0, 0, width, height, WHITENESS);
    const PagePlan plan = PlanTestPage(PrinterTarget(width, height), LayoutTable{}, "", "", "");
    DrawPageLines(mem, plan);

    const auto printed = [&](int x, int y) {
        return (page.bits[static_cast<size_t>(y) * page.entry.bytesPerLine + x / 8] &
                (0x80 >> (x % 8))) != 0;
    };
    ASSERT_GE(static_cast<int>(page.entry.bytesPerLine) * 8, height);
    ASSERT_GE(static_cast<int>(page.entry.lineCount), width);
    const auto drawn = [&](int x, int y) { return GetPixel(mem, x, y) == RGB(0, 0, 0); };
    // The driver paints a horizontal line over the same pixels whichever way
    // it runs (its end pixel, not its start); a memory DC paints its start
    // pixel. The frames' bottom edges run leftwards, so their first pixels
    // are the memory DC's alone.
    std::set<std::pair<int, int>> leftwardStarts;
    for (const auto& line : plan.lines)
        for (size_t i = 1; i < line.size(); ++i)
            if (line[i].y == line[i - 1].y && line[i].x < line[i - 1].x)
                leftwardStarts.insert({line[i - 1].x, line[i - 1].y});
    size_t differ = 0, black = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Turned a quarter: the landscape page's rows are the printer's columns.
            const bool d = drawn(x, y);
            black += d;
            if (printed(y, width - 1 - x) != d && leftwardStarts.count({x, y}) == 0)
                ++differ;
        }
    }
    EXPECT_GT(black, 30000u);
    EXPECT_EQ(differ, 0u);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

} // namespace
} // namespace nqtest
