// NqTest.exe started as the control program starts it: one instance at a
// time, a Cancel in the print question ends it with nothing printed, and an
// OK prints the page once, in landscape, through the driver, the port
// monitor, the library and the control program to the emulator.
#include "installed_root.h"
#include "layout_table.h"
#include "page_plan.h"
#include "png_bits.h"
#include "printed_pages.h"
#include "running_programs.h"
#include "ts_root.h"
#include "ts_user.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr char kCaption[] = "Corvantis RL-Q4X00 TEST";

pid_t Start(const fs::path& program) {
    pid_t pid = 0;
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// The exit code, or nullopt when the process has not ended within the wait.
std::optional<int> WaitFor(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// The print question of the process: a window with the caption and an OK button.
HWND FindQuestion(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& w : tsuser::Windows()) {
            const HWND hwnd = tsuser::FromId(w.id);
            if (w.processId == pid && w.caption == kCaption && GetDlgItem(hwnd, IDOK) != nullptr)
                return hwnd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

TEST(TestPageRoad, ASecondStartEndsAtOnceAndCancelPrintsNothing) {
    testsupport::InstalledRoot root;
    ASSERT_TRUE(root.Install("testpage_road", TS_INSTALLER, TS_BUILD_DIR));
    ASSERT_TRUE(root.StartPrinter(TS_PRINTER, 68));
    tsroot::SetRootDir(root.root());
    const fs::path program = root.root() / "C" / "RLQ4X00" / "NqTest.exe";
    ASSERT_TRUE(fs::exists(program));

    const pid_t first = Start(program);
    ASSERT_GT(first, 0);
    const HWND question = FindQuestion(first, std::chrono::seconds(60));
    ASSERT_NE(question, nullptr) << "no print question";

    const pid_t second = Start(program);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitFor(second, std::chrono::seconds(30)), 0);
    for (const auto& w : tsuser::Windows())
        EXPECT_NE(w.processId, second) << "the second start made a window";

    const HWND cancel = GetDlgItem(question, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    RECT r{};
    GetClientRect(cancel, &r);
    std::string error;
    ASSERT_TRUE(tsuser::input::Click(cancel, POINT{r.right / 2, r.bottom / 2}, &error)) << error;
    EXPECT_EQ(WaitFor(first, std::chrono::seconds(30)), 0);

    const fs::path spool = root.root() / "C" / "RLQ4X00" / "SPOOL";
    if (fs::exists(spool)) {
        for (const auto& e : fs::directory_iterator(spool))
            EXPECT_NE(e.path().extension(), ".TMP") << e.path();
    }
    EXPECT_FALSE(fs::exists(root.root() / "msgbox" / "msgbox.log")) << "a box was shown";
}

// The test page's main window of the process (the window without an OK button).
HWND FindMainWindow(pid_t pid) {
    for (const auto& w : tsuser::Windows()) {
        const HWND hwnd = tsuser::FromId(w.id);
        if (w.processId == pid && w.caption == kCaption && w.parent == 0 &&
            GetDlgItem(hwnd, IDOK) == nullptr)
            return hwnd;
    }
    return nullptr;
}

// The processes running that program file.
std::vector<pid_t> ProcessesOf(const fs::path& program) {
    return testsupport::ProcessesRunning(program.string());
}

bool CloseEnabled(HWND hwnd) {
    for (const auto& w : tsuser::Windows())
        if (tsuser::FromId(w.id) == hwnd)
            return w.closeEnabled;
    return false;
}

TEST(TestPageRoad, OkPrintsTheLandscapePageOnceThroughTheWholeRoad) {
    testsupport::InstalledRoot root;
    ASSERT_TRUE(root.Install("testpage_road_ok", TS_INSTALLER, TS_BUILD_DIR));
    ASSERT_TRUE(root.StartPrinter(TS_PRINTER, 68));
    tsroot::SetRootDir(root.root());
    // The installer names the queue after its driver, as the DEVMODE the
    // test page prints with names it.
    const std::string queue = "Corvantis RL-Q4800 GDI";
    // Every value text has something to show.
    ASSERT_TRUE(WritePrivateProfileStringA("RevisionControl", "OEM_ProductVersion", "Version 2.10",
                                           "C:\\WINNT\\system32\\NQGDI.INI"));
    const fs::path program = root.root() / "C" / "RLQ4X00" / "NqTest.exe";

    const pid_t pid = Start(program);
    ASSERT_GT(pid, 0);
    const HWND question = FindQuestion(pid, std::chrono::seconds(60));
    ASSERT_NE(question, nullptr) << "no print question";
    const HWND main = FindMainWindow(pid);
    ASSERT_NE(main, nullptr);
    // While the question is open the window's Close is greyed: its close box is refused.
    EXPECT_FALSE(CloseEnabled(main));
    std::string error;
    ASSERT_TRUE(tsuser::input::SystemCommand(main, SC_CLOSE, &error)) << error;
    EXPECT_TRUE(IsWindow(main));

    const HWND ok = GetDlgItem(question, IDOK);
    RECT r{};
    GetClientRect(ok, &r);
    ASSERT_TRUE(tsuser::input::Click(ok, POINT{r.right / 2, r.bottom / 2}, &error)) << error;
    EXPECT_EQ(WaitFor(pid, std::chrono::seconds(60)), 0);

    // The control program prints the job and deletes its file.
    const fs::path spool = root.root() / "C" / "RLQ4X00" / "SPOOL";
    const auto jobsLeft = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(spool, ec))
            if (e.path().extension() == ".TMP")
                return true;
        return false;
    };
    const auto pages = testsupport::PrintedPages(root.root(), 1);
    const auto logs = [&] {
        std::string all;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(spool, ec))
            all += e.path().string() + "\n";
        for (const char* rel : {"msgbox/msgbox.log", "debug/debug.log"}) {
            std::ifstream in(root.root() / rel);
            all +=
                std::string(rel) + ":\n" +
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return all;
    };
    ASSERT_EQ(pages.size(), 1u) << "the page did not come out\n" << logs();
    for (int i = 0; i < 300 && jobsLeft(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(jobsLeft());
    // The control program, started for the job, closes itself once it is done.
    const fs::path control = root.root() / "C" / "RLQ4X00" / "NQTSCP.EXE";
    for (int i = 0; i < 300 && !ProcessesOf(control).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (pid_t left : ProcessesOf(control)) {
        ADD_FAILURE() << "the control program stayed";
        ::kill(left, SIGKILL);
    }
    size_t printed = 0;
    for (const auto& e : fs::directory_iterator(root.root() / "printer" / "pages"))
        printed += e.path().extension() == ".png";
    EXPECT_EQ(printed, 1u) << "printed once";

    // The page's size in landscape, as the program's printer DC saw it: the
    // queue's portrait page turned.
    HDC dc = CreateDCA("WINSPOOL", queue.c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const int width = GetDeviceCaps(dc, VERTRES);
    const int height = GetDeviceCaps(dc, HORZRES);
    DeleteDC(dc);
    ASSERT_GT(width, height);

    uint32_t pngWidth = 0, pngHeight = 0;
    const auto gray = testsupport::PngGray(pages[0], &pngWidth, &pngHeight);
    ASSERT_FALSE(gray.empty());
    // Turned as a landscape page prints: its rows are the printer's columns.
    ASSERT_GE(static_cast<int>(pngHeight), width);
    ASSERT_GE(static_cast<int>(pngWidth), height);
    const auto black = [&](int x, int y) {
        const int row = width - 1 - x;
        const int col = y;
        return gray[static_cast<size_t>(row) * pngWidth + static_cast<size_t>(col)] < 128;
    };
    // The page's date, time and memory figures are the program's own, so the
    // page is checked region by region against the layout rather than drawn
    // again here: its lines and frames, ink at every text's place, and white
    // where nothing goes.
    const nqtest::PageTarget target = nqtest::PrinterTarget(width, height);
    const auto ink = [&](int gx, int gy, int w, int h) {
        const int x0 = static_cast<int>(target.sx * gx);
        const int y0 = static_cast<int>(target.sy * gy);
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x)
                n += black(x, y);
        return n;
    };
    const int across = static_cast<int>(target.sx * 4);
    const int down = static_cast<int>(target.sy * 4);
    for (int gx : {20, 200, 400, 620})
        EXPECT_GT(ink(gx, 44, 2, down), 0) << "the title line at " << gx;
    for (int gx : {200, 400, 600}) {
        EXPECT_GT(ink(gx, 56, 2, down), 0) << "the first frame's top at " << gx;
        EXPECT_GT(ink(gx, 335, 2, down), 0) << "its bottom at " << gx;
        EXPECT_GT(ink(gx, 404, 2, down), 0) << "the second frame's bottom at " << gx;
    }
    for (int gy : {100, 300, 380}) {
        EXPECT_GT(ink(24, gy, across, 2), 0) << "left edge at " << gy;
        EXPECT_GT(ink(609, gy, across, 2), 0) << "right edge at " << gy;
    }
    const int textHeight = static_cast<int>(target.sy * 12);
    EXPECT_GT(ink(200, 15, static_cast<int>(target.sx * 240), textHeight), 200) << "the title";
    EXPECT_GT(ink(35, 52, static_cast<int>(target.sx * 60), textHeight), 100) << "heading 1";
    EXPECT_GT(ink(35, 345, static_cast<int>(target.sx * 60), textHeight), 100) << "heading 2";
    HINSTANCE resources =
        LoadLibraryExA("C:\\RLQ4X00\\NqTestRc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(resources, nullptr);
    nqtest::LayoutTable table;
    nqtest::LoadLayoutTable(resources, table);
    FreeLibrary(resources);
    int places = 0;
    for (size_t k = 3; k < table.size() && table[k].type != 0; ++k) {
        const nqtest::LayoutItem& item = table[k];
        if (nqtest::ItemAlignment(item.align) != (TA_LEFT | TA_TOP))
            continue;
        ++places;
        EXPECT_GT(ink(item.x, item.y, static_cast<int>(target.sx * 12), textHeight), 20)
            << "item " << k << " at " << item.x << "," << item.y;
    }
    EXPECT_GE(places, 30);
    EXPECT_EQ(ink(30, 420, static_cast<int>(target.sx * 570), static_cast<int>(target.sy * 50)), 0)
        << "nothing below the frames";
}

} // namespace
