// Jobs with pages that are not the job's own, printed on the emulator the way
// the control program prints them: a two-sided job that pauses for the paper
// turn, and cover and trailer pages from their files.
#include "emulator_job.h"
#include "job_session.h"
#include "nqtslib.h"
#include "ts_user.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using readertest::GdiFile;
using readertest::Header;
using readertest::Page;

constexpr char kIni[] = "[Directory]\nTARGETDIR=C:\\RLQ4X00\nGdiFileDir=C:\\RLQ4X00\\GDI\\\n"
                        "[Spooler]\nSpoolDir=C:\\RLQ4X00\\SPOOL\n";

// What the control program's window sees of the turn, and what it does:
// it lets the paused job wait a while, then resumes it.
struct TurnWatch {
    std::function<size_t()> accepted;
    int pauses = 0;
    size_t acceptedAtPause = 0;
    size_t acceptedAtResume = 0;
    uint32_t jobStateWhileWaiting = 0;
    int ticks = 0;
};
TurnWatch* g_watch = nullptr;

constexpr UINT kWaitTick = WM_USER + 20;

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TSJOBNOTIFY) {
        LibMessage notice{};
        if (TSLibGetMsg(&notice, 0) != 0 && notice.code == LIBMSG_PRINTERSTATE &&
            notice.value == LIBMSG_STATE_PAUSED) {
            ++g_watch->pauses;
            g_watch->acceptedAtPause = g_watch->accepted();
            g_watch->ticks = 0;
            PostMessageA(hwnd, kWaitTick, 0, 0);
        }
        return 0;
    }
    if (msg == kWaitTick) {
        // Many turns of the job's wait, many seconds on the virtual clock.
        if (++g_watch->ticks < 40) {
            tsclock::Advance(1000);
            PostMessageA(hwnd, kWaitTick, 0, 0);
        } else {
            g_watch->jobStateWhileWaiting = tslib::Shared()->jobState;
            g_watch->acceptedAtResume = g_watch->accepted();
            ResumePrinter(0);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class TwoSidedJob : public EmulatorJob {
  protected:
    void SetUp() override {
        EmulatorJob::SetUp();
        // The printer keeps pace with the pages, so none is still in it when the job ends.
        Start(68, kIni, 100);
        WNDCLASSA wc{};
        wc.lpfnWndProc = ControlProc;
        wc.lpszClassName = "TurnControl";
        RegisterClassA(&wc);
        control_ = CreateWindowA("TurnControl", "control", 0, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        windows_.push_back(control_);
        SetHandle(control_, PROGRAM_SLOT_CONTROL);
        display_ = Receiver(3);
        SetHandle(display_, PROGRAM_SLOT_STATUS_DISPLAY);
        watch_.accepted = [this] { return AcceptedPages(); };
        g_watch = &watch_;
    }
    void TearDown() override {
        g_watch = nullptr;
        EmulatorJob::TearDown();
    }

    // Prints the job file as the control program does: the print call's results.
    std::vector<DWORD> PrintJob() {
        JobRecord record{};
        record.jobSource = JOB_SOURCE_GDI_FILE;
        std::strcpy(record.title, "Doc");
        EXPECT_EQ(SPOOLER_StartDoc(&record), tslib::JOB_STARTED);
        std::vector<DWORD> results;
        for (int i = 0; i < 40; ++i) {
            results.push_back(SPOOLER_GDIPrintAPage("GDI1.TMP", 1));
            if (results.back() != 1) {
                break;
            }
        }
        SPOOLER_GDIPrintAPage("GDI1.TMP", 0);
        EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
        FinishPages();
        return results;
    }

    // The status numbers the status display was told, in order.
    std::vector<uint16_t> DisplayStatuses() {
        Drain();
        std::vector<uint16_t> statuses;
        for (const auto& got : Got()) {
            if (got.window == display_ && got.notice.code == LIBMSG_JOBSTATUS) {
                statuses.push_back(got.notice.record.status);
            }
        }
        return statuses;
    }

    // A job file of as many pages as the header says, page n drawn from seed n:
    // the page bitmaps.
    std::vector<Bytes> StoreJob(GdiPageHeader h) {
        std::vector<Bytes> bitmaps;
        std::vector<Page> pages;
        for (uint32_t n = 1; n <= h.pageCount; ++n) {
            bitmaps.push_back(Bitmap(n));
            pages.push_back(LzrwPage(bitmaps.back()));
        }
        h.resolutionCode = GDI_RES_1260;
        StoreFile("RLQ4X00/SPOOL", "GDI1.TMP", GdiFile(pages, h));
        return bitmaps;
    }

    Bytes Sheet(const char* name, uint32_t seed) {
        const Bytes bitmap = Bitmap(seed);
        GdiPageHeader h = Header(1);
        h.resolutionCode = GDI_RES_1260;
        StoreFile("RLQ4X00", name, GdiFile({LzrwPage(bitmap)}, h));
        return bitmap;
    }

    HWND control_ = nullptr;
    HWND display_ = nullptr;
    TurnWatch watch_;
};

TEST_F(TwoSidedJob, FirstPassPausesForTheTurnThenTheSecondPassPrints) {
    const Bytes bookUp = Sheet("BOOKUP.GDI", 100);
    const Bytes blank = Sheet("WTPAGE600.GDI", 101);
    GdiPageHeader h = Header(5);
    h.twoSidedLayout = 0xFF01;
    h.options = GDI_OPT_GUIDE_PAGES;
    const std::vector<Bytes> bitmaps = StoreJob(h);
    // 5, 3, 1, BOOKUP | turn | the separating blank, 2, 4, the blank that fills the odd count.
    EXPECT_EQ(PrintJob(), (std::vector<DWORD>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(watch_.pauses, 1);
    EXPECT_EQ(watch_.acceptedAtPause, 4u);
    EXPECT_EQ(watch_.acceptedAtResume, 4u);
    EXPECT_EQ(watch_.jobStateWhileWaiting, tslib::JOB_PAUSED);
    const std::vector<uint16_t> statuses = DisplayStatuses();
    // The turn status reached the display, and the end of the wait cleared it.
    const auto turn = std::find(statuses.begin(), statuses.end(), 213);
    ASSERT_NE(turn, statuses.end());
    EXPECT_NE(std::find(turn, statuses.end(), 0), statuses.end());
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{bitmaps[4], bitmaps[2], bitmaps[0], bookUp,
                                                    blank, bitmaps[1], bitmaps[3], blank}));
    EXPECT_EQ(Ctx().jobState, tslib::JOB_IDLE);
}

TEST_F(TwoSidedJob, SecondBindingTurnsWithStatus218) {
    GdiPageHeader h = Header(4);
    h.twoSidedLayout = 0x0002;
    const std::vector<Bytes> bitmaps = StoreJob(h);
    WriteIni(std::string(kIni) + "[PrinterStyle]\nDuplexing=0\n");
    EXPECT_EQ(PrintJob(), (std::vector<DWORD>{1, 1, 1, 1, 0}));
    EXPECT_EQ(watch_.acceptedAtPause, 2u);
    EXPECT_EQ(watch_.acceptedAtResume, 2u);
    const std::vector<uint16_t> statuses = DisplayStatuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 218), statuses.end());
    EXPECT_EQ(PrintedBitmaps(),
              (std::vector<Bytes>{bitmaps[0], bitmaps[2], bitmaps[1], bitmaps[3]}));
}

TEST_F(TwoSidedJob, CoverAndTrailerFromTheirFiles) {
    const Bytes cover = Bitmap(200);
    const Bytes trailer = Bitmap(201);
    GdiPageHeader h = Header(1);
    h.resolutionCode = GDI_RES_1260;
    StoreFile("RLQ4X00/GDI", "FRONT.GDI", GdiFile({LzrwPage(cover)}, h));
    StoreFile("RLQ4X00/GDI", "BACK.GDI", GdiFile({LzrwPage(trailer)}, h));
    h.options = 0x1 | 0x2;
    std::strcpy(h.coverPath, "C:\\RLQ4X00\\GDI\\FRONT.GDI");
    std::strcpy(h.trailerPath, "C:\\RLQ4X00\\GDI\\BACK.GDI");
    const Bytes page = StoreJob(h)[0];
    EXPECT_EQ(PrintJob(), (std::vector<DWORD>{1, 1, 1, 0}));
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{cover, page, trailer}));
    EXPECT_EQ(watch_.pauses, 0);
}

TEST_F(TwoSidedJob, MissingCoverAsksYesSkipsItNoEndsTheJob) {
    GdiPageHeader h = Header(1);
    h.options = 0x1;
    std::strcpy(h.coverPath, "C:\\RLQ4X00\\GDI\\GONE.GDI");
    const Bytes page = StoreJob(h)[0];

    tsuser::ScriptMessageBoxes({{IDYES, "Cannot find file:C:\\RLQ4X00\\GDI\\GONE.GDI"}});
    EXPECT_EQ(PrintJob(), (std::vector<DWORD>{1, 1, 0}));
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{page}));

    tsuser::ScriptMessageBoxes({{IDNO, "Cannot find file:C:\\RLQ4X00\\GDI\\GONE.GDI"}});
    EXPECT_EQ(PrintJob(), (std::vector<DWORD>{0}));
    EXPECT_EQ(PrintedBitmaps().size(), 1u);
    EXPECT_EQ(tsuser::PendingScriptedAnswers(), 0u);
}

// The first page of a GDI file, decoded.
std::vector<uint8_t> FirstPageOf(const std::vector<uint8_t>& file) {
    const GdiPageDirEntry e = readertest::EntryOf(file, 1);
    std::vector<uint8_t> page(size_t{e.bytesPerLine} * e.lineCount);
    lzrw::DecodeState state{};
    lzrw::Decompress(state, std::span(file).subspan(e.dataOffset, e.dataLength), std::span(page));
    return page;
}

// The sheets the build drew through the driver print as they are.
TEST_F(TwoSidedJob, ShippedSheetsPrint) {
    std::vector<Bytes> sheets;
    for (const char* name : {"BOOKUP.GDI", "WTPAGE600.GDI"}) {
        std::ifstream in(std::filesystem::path(TS_SHEETS_DIR) / name, std::ios::binary);
        const Bytes file((std::istreambuf_iterator<char>(in)), {});
        StoreFile("RLQ4X00", name, file);
        sheets.push_back(FirstPageOf(file));
    }
    GdiPageHeader h = Header(2);
    h.twoSidedLayout = 0xFF01;
    h.options = GDI_OPT_GUIDE_PAGES;
    const std::vector<Bytes> bitmaps = StoreJob(h);
    EXPECT_EQ(PrintJob(), (std::vector<DWORD>{1, 1, 1, 1, 0}));
    // 1, the picture of how to turn the stack | turn | the blank page, 2.
    EXPECT_TRUE(PrintedBitmaps() ==
                (std::vector<Bytes>{bitmaps[0], sheets[0], sheets[1], bitmaps[1]}));
    EXPECT_TRUE(std::any_of(sheets[0].begin(), sheets[0].end(), [](uint8_t b) { return b != 0; }));
    EXPECT_EQ(watch_.acceptedAtPause, 2u);
}

} // namespace
