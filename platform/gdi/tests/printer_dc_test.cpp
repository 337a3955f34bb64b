// Printer DCs: a queue's driver through the engine caller, each GDI call as
// the DDI call it gives, and the job the document makes.
// The engine's names (bitmap formats) before the GDI header's macros.
#include "winddi.h"
#include "ts_engine_draw.h"

#include "gdi_fixture.h"

#include "gdi_file.h"
#include "spy_log.h"
#include "test_ui_state.h"
#include "ts_gdi.h"
#include "ts_root.h"
#include "ts_spooler.h"
#include "winkernel.h"
#include "winprofile.h"
#include "winreg.h"
#include "winspool.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
// Prints through a printer DC and looks at both ends: the calls a spy driver recorded and the job
// file the document left. The fixture builds a private root with driver, queue and spool
// directory, then holds the driver and its UI module open to read their records. A test opens a
// DC, draws, and compares the newest record with the GDI call it made. Documents go through
// StartDoc, StartPage, EndPage and EndDoc in that order, and the job is read before the DC is
// deleted. Some tests make the driver decline or refuse, to follow the other path.
extern char** environ;

namespace {

// Used for the registry key and for opening the DC. The narrow spellings in the tests below must
// match it.
constexpr char16_t kQueue[] = u"Spy Printer";

// Each test gets its own root, driver records and list of announced jobs, so call counts and job
// numbers can be compared with fixed values.
class PrinterDcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time out of each
        // other's directories.
        root_ = fs::temp_directory_path() /
                ("gdiprinter_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(root_);
        const fs::path drivers =
            root_ / "C" / "WINNT" / "system32" / "spool" / "drivers" / "w32x86" / "3";
        fs::create_directories(drivers);
        fs::create_directories(root_ / "C" / "SPOOL");
        // Set before the profile, registry and driver calls that follow, so that they work inside
        // this root: C:\SPOOL is root_/C/SPOOL.
        tsroot::SetRootDir(root_);
        fs::copy_file(SPY_DRIVER, drivers / "SPYGDI.DLL");
        fs::copy_file(TEST_UI_MODULE, drivers / "SPYUI.DLL");
        WritePrivateProfileStringA("Spooler", "SpoolDir", "C:\\SPOOL",
                                   "C:\\WINNT\\system32\\NQGDI.INI");

        HKEY key = nullptr;
        const std::u16string path =
            std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kQueue;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        // These values make the queue. "Printer Driver" has to match the name registered with
        // AddPrinterDriverW below, since it links queue and driver.
        for (auto [name, value] : {std::pair{u"Name", kQueue}, std::pair{u"Port", u"GDI1:"},
                                   std::pair{u"Printer Driver", u"Spy Driver"}}) {
            const std::u16string v(value);
            // The size is in bytes and includes the terminating zero: "GDI1:" is (5 + 1) * 2 = 12.
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                           static_cast<DWORD>((v.size() + 1) * 2));
        }
        RegCloseKey(key);
        // Kept as strings and not literals because DRIVER_INFO_2W takes pointers to writable text.
        std::u16string driver = u"Spy Driver", file = u"SPYGDI.DLL", data = u"SPY.DAT",
                       config = u"SPYUI.DLL";
        DRIVER_INFO_2W d{3, driver.data(), nullptr, file.data(), data.data(), config.data()};
        ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<BYTE*>(&d)));

        // Stands in for the spooler: it notes the job number and accepts the job, so a test can
        // tell whether a job was sent at all.
        tsspooler::SetSpoolAJobCall([this](WORD number, WORD) -> std::optional<DWORD> {
            announced_.push_back(number);
            return number;
        });
        // Held open by the test as well, so what they record outlives each DC.
        spy_ = ::dlopen((drivers / "SPYGDI.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(spy_, nullptr);
        // The record lives in the driver module itself. Loading the same file again gives the same
        // module, so the test sees what the DC's driver writes.
        log = reinterpret_cast<PFN_SpyLog>(::dlsym(spy_, "SpyLogOf"))();
        // Starts the count at 0 and clears the switches, such as decline, that tests set in the
        // record.
        std::memset(log, 0, sizeof *log);
        ui_ = LoadLibraryA("C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\SPYUI.DLL");
        ASSERT_NE(ui_, nullptr);
        // The UI module keeps its state in the same manner; tests read its last call and tell it
        // to refuse a job.
        ui = reinterpret_cast<PFN_TestUiState>(GetProcAddress(ui_, "TestUiStateOf"))();
    }
    void TearDown() override {
        tsspooler::SetSpoolAJobCall(nullptr);
        FreeLibrary(ui_);
        ::dlclose(spy_);
        fs::remove_all(root_);
    }

    // A null devmode leaves the settings to the queue.
    HDC Open(const DEVMODEW* dm = nullptr) { return CreateDCW(u"WINSPOOL", kQueue, nullptr, dm); }

    // The calls the spy driver got since `from`, by name.
    std::vector<std::string> Calls(int from = 0) const {
        std::vector<std::string> names;
        for (int i = from; i < log->count; ++i)
            names.push_back(log->calls[i].name);
        return names;
    }
    // The newest call recorded. There must be one, as the index is count - 1.
    const SpyCall& Last() const { return log->calls[log->count - 1]; }

    fs::path root_;
    void* spy_ = nullptr;
    HMODULE ui_ = nullptr;
    // Points into the driver module, so it is valid while spy_ is open.
    SpyLog* log = nullptr;
    TestUiState* ui = nullptr;
    // Job numbers in the order they were sent to the spooler.
    std::vector<WORD> announced_;
};

// Shows that the devmode reaches the driver and that the DC answers with what the driver made of
// it.
TEST_F(PrinterDcTest, LandscapeDeviceAnswersCapsAndEscapes) {
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = Open(&dm);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(log->orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(std::u16string(log->deviceName), kQueue);
    // Landscape is 300 x 200. The default portrait page in a later test is 200 wide, so the
    // orientation really turned the page.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 300);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 200);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 10);
    // The escape passes to the driver with its number and input unchanged, and the driver's answer
    // comes back.
    EXPECT_EQ(Escape(dc, 9998, 1, "1", nullptr), 1);
    EXPECT_EQ(Last().escape, 9998u);
    EXPECT_STREQ(Last().input, "1");
    EXPECT_TRUE(DeleteDC(dc));
    // Read after the DC is gone, which works because the fixture keeps the driver loaded.
    EXPECT_EQ(Calls().back(), "DisablePDEV");
}

// The narrow calls must convert both structures: the orientation and the document name arrive at
// the driver as they do from the wide calls.
TEST_F(PrinterDcTest, NarrowFormsTakeANarrowDevmodeAndDocumentName) {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = CreateDCA("winspool", "Spy Printer", nullptr, &dm);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(log->orientation, DMORIENT_LANDSCAPE);
    DOCINFOA doc{sizeof doc, "Narrow name", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &doc), 0);
    EXPECT_EQ(std::u16string(log->docName), u"Narrow name");
    // Ends the open document before the DC is deleted.
    AbortDoc(dc);
    DeleteDC(dc);
    // 20 bytes end within the 32-byte device name, so dmFields lies outside the size given and the
    // devmode is refused.
    dm.dmSize = 20; // does not reach its own fields
    EXPECT_EQ(CreateDCA("WINSPOOL", "Spy Printer", nullptr, &dm), nullptr);
}

TEST_F(PrinterDcTest, WithoutADevmodeTheQueuesDefaultIsUsed) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    // The driver is given a devmode even though the caller passed none.
    EXPECT_TRUE(log->hadDevmode);
    EXPECT_EQ(log->orientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 200);
    DeleteDC(dc);
}

TEST_F(PrinterDcTest, EachCallGivesItsDdiCallAndTheDocumentBecomesAJobFile) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    DOCINFOW doc{sizeof doc, u"Spy document", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    EXPECT_EQ(std::u16string(log->docName), u"Spy document");
    ASSERT_GT(StartPage(dc), 0);
    // Taken after StartPage, so the records from here on belong to the drawing calls below.
    const int before = log->count;

    RECT box{10, 20, 50, 40};
    ASSERT_EQ(FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_STREQ(Last().name, "BitBlt");
    // The DDI operation carries the ternary code twice, for foreground and background: PATCOPY's
    // 0xF0 becomes 0xF0F0.
    EXPECT_EQ(Last().rop4, 0xF0F0u);
    EXPECT_EQ(Last().color, 0u);
    EXPECT_EQ(Last().rect.left, 10);
    EXPECT_EQ(Last().rect.bottom, 40);

    HPEN gray = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ old = SelectObject(dc, gray);
    MoveToEx(dc, 5, 6, nullptr);
    ASSERT_TRUE(LineTo(dc, 105, 6));
    EXPECT_STREQ(Last().name, "LineTo");
    EXPECT_EQ(Last().x1, 5);
    // The end point goes to the driver as given; leaving out the last pixel is not done by
    // shortening the line.
    EXPECT_EQ(Last().x2, 105);
    EXPECT_EQ(Last().y2, 6);
    EXPECT_EQ(Last().mix, 0x0D0Du); // R2_COPYPEN
    EXPECT_EQ(Last().color, static_cast<ULONG>(RGB(128, 128, 128)));
    SelectObject(dc, old);
    DeleteObject(gray);

    ASSERT_TRUE(PatBlt(dc, 0, 0, 10, 10, DSTINVERT));
    EXPECT_EQ(Last().rop4, 0x5555u);
    EXPECT_EQ(Last().color, 0xFFFFFFFEu); // no brush for an operation without a pattern
    ASSERT_TRUE(Rectangle(dc, 100, 100, 120, 110));
    // FillRect, LineTo and PatBlt made one call each, so the rectangle's calls start at before +
    // 3: a fill, then its four sides.
    EXPECT_EQ(Calls(before + 3),
              (std::vector<std::string>{"BitBlt", "LineTo", "LineTo", "LineTo", "LineTo"}));

    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    // The job belongs to the DC and has to be asked for before DeleteDC.
    const auto job = tsgdi::LastJob(dc);
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->announced) << job->message;
    EXPECT_FALSE(job->held);
    EXPECT_EQ(job->windowsPath, "C:\\SPOOL\\GDI1.TMP");
    EXPECT_TRUE(fs::exists(root_ / "C" / "SPOOL" / "GDI1.TMP"));
    // One document gives one announcement, with the number found in the file's name.
    EXPECT_EQ(announced_, std::vector<WORD>{1});
    // The UI module was asked whether the job may print, which is the question the refused job
    // below answers with no.
    EXPECT_STREQ(ui->lastCall, "DevQueryPrintEx");
    DeleteDC(dc);
}

TEST_F(PrinterDcTest, PicturesGoToDrvBitBltAsSourceBitmaps) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    gditest::MemoryDc mono(8, 4, 1);
    // Black text on white, so the two translated colours checked below are 0 and 0xFFFFFF.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    ASSERT_TRUE(BitBlt(dc, 20, 30, 8, 4, mono.dc, 0, 0, SRCCOPY));
    EXPECT_STREQ(Last().name, "BitBlt");
    EXPECT_EQ(Last().rop4, 0xCCCCu);
    EXPECT_EQ(Last().srcFormat, static_cast<ULONG>(BMF_1BPP));
    EXPECT_EQ(Last().srcSize.cx, 8);
    // A monochrome picture's 0 bits take the text colour, its 1 bits the background.
    EXPECT_EQ(Last().xlate0, 0u);
    EXPECT_EQ(Last().xlate1, 0xFFFFFFu);
    EXPECT_EQ(Last().rect.left, 20);
    EXPECT_EQ(Last().rect.bottom, 34);

    // A DIB half off the page: the part on it, from the matching source point.
    std::vector<uint8_t> bits(4 * 4 * 2, 0x80); // 4 x 2 pixels of 4 bytes
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, 4, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // The target begins 2 pixels left of the page, so columns 0 and 1 are drawn from source x = 2.
    // The answer is still both scan lines.
    ASSERT_EQ(SetDIBitsToDevice(dc, -2, 0, 4, 2, 0, 0, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(Last().srcFormat, static_cast<ULONG>(BMF_32BPP));
    EXPECT_EQ(Last().rect.left, 0);
    EXPECT_EQ(Last().srcOrigin.x, 2);
    EXPECT_EQ(Last().xlate1, 0x00FF00u); // device colours go untranslated
    DeleteDC(dc);
}

TEST_F(PrinterDcTest, StretchedPicturesGoToDrvStretchBltElseEngStretchBlt) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    gditest::MemoryDc mono(8, 4, 1);
    ASSERT_TRUE(StretchBlt(dc, 10, 20, 16, 8, mono.dc, 2, 1, 4, 2, SRCCOPY));
    EXPECT_STREQ(Last().name, "StretchBlt");
    EXPECT_EQ(Last().srcFormat, static_cast<ULONG>(BMF_1BPP));
    EXPECT_EQ(Last().rect.left, 10);
    // The target is 10 + 16 = 26 and 20 + 8 = 28. The source rectangle goes along unscaled, 2 + 4
    // = 6 and 1 + 2 = 3, as scaling is left to the driver.
    EXPECT_EQ(Last().rect.right, 26);
    EXPECT_EQ(Last().rect.bottom, 28);
    EXPECT_EQ(Last().srcRect.left, 2);
    EXPECT_EQ(Last().srcRect.right, 6);
    EXPECT_EQ(Last().srcRect.bottom, 3);

    // A bottom-up DIB of 2 x 2 colours, twice its size: the picture is its
    // source rectangle, top row first.
    uint32_t pixels[4] = {0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00}; // bottom row blue
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Answers the 2 source lines, though 4 are drawn.
    ASSERT_EQ(StretchDIBits(dc, 40, 50, 4, 4, 0, 0, 2, 2, pixels, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_STREQ(Last().name, "StretchBlt");
    EXPECT_EQ(Last().srcFormat, static_cast<ULONG>(BMF_32BPP));
    EXPECT_EQ(Last().srcSize.cx, 2);
    EXPECT_EQ(Last().rect.right, 44);

    // A driver that declines leaves them to the engine.
    log->decline = true;
    // Empties the engine's own record, so that its first entry comes from the next call.
    tsengine::ClearDrawCalls();
    ASSERT_TRUE(StretchBlt(dc, 10, 20, 16, 8, mono.dc, 0, 0, 8, 4, SRCCOPY));
    // The driver is still asked first; its record shows the call it declined.
    EXPECT_STREQ(Last().name, "StretchBlt");
    const auto engine = tsengine::DrawCalls();
    ASSERT_FALSE(engine.empty());
    EXPECT_EQ(engine.front().kind, tsengine::DrawCall::StretchBlt);
    DeleteDC(dc);
}

// A thin solid line goes to the driver as LineTo, but one with a dash pattern or more width has to
// go as a path with line attributes.
TEST_F(PrinterDcTest, StyledAndWidePensGoToDrvStrokePathAndPatternBrushesToDrvBitBlt) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    // The pen, then the attributes expected from it: flags, width, number of style lengths and the
    // first of them.
    struct Case {
        int style, width;
        ULONG flags;
        LONG lineWidth;
        ULONG styles;
        LONG firstStyle;
    };
    // A dash has two lengths, on and off; dash-dot has four, dash, gap, dot, gap. A wide solid pen
    // has none and is geometric.
    const Case cases[] = {
        {PS_DASH, 1, LA_STYLED, 1, 2, 6},
        {PS_DASHDOT, 1, LA_STYLED, 1, 4, 3},
        {PS_SOLID, 5, LA_GEOMETRIC, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HPEN pen = CreatePen(c.style, c.width, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 10, 10, nullptr);
        ASSERT_TRUE(LineTo(dc, 90, 40));
        EXPECT_STREQ(Last().name, "StrokePath");
        EXPECT_EQ(Last().lineFlags, c.flags);
        EXPECT_EQ(Last().lineWidth, c.lineWidth);
        EXPECT_EQ(Last().styles, c.styles);
        EXPECT_EQ(Last().firstStyle, c.firstStyle);
        EXPECT_EQ(Last().mix, 0x0D0Du);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // Declined: the engine's EngStrokePath paints the stroke (the spy has
    // no DrvPaint, so with the engine's EngPaint).
    log->decline = true;
    tsengine::ClearDrawCalls();
    HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, wide);
    const int before = log->count;
    MoveToEx(dc, 10, 10, nullptr);
    ASSERT_TRUE(LineTo(dc, 90, 10));
    // Taken from before the line, this shows the driver was asked once and got no other call while
    // the engine painted.
    EXPECT_EQ(Calls(before), std::vector<std::string>{"StrokePath"});
    const auto engine = tsengine::DrawCalls();
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_EQ(engine.front().kind, tsengine::DrawCall::Paint);
    // The line runs from x = 10 to 90 with a pen 4 wide: 10 - 2 = 8 and 90 + 2 = 92.
    EXPECT_EQ(engine.front().rcl.left, 8); // round ends reach half the width
    EXPECT_EQ(engine.front().rcl.right, 92);
    SelectObject(dc, old);
    DeleteObject(wide);

    // A pattern brush of a monochrome bitmap: realised by the driver.
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    HBRUSH pattern = CreatePatternBrush(bitmap);
    RECT r{0, 0, 30, 30};
    ASSERT_EQ(FillRect(dc, &r, pattern), 1);
    EXPECT_STREQ(Last().name, "BitBlt");
    EXPECT_EQ(Last().rop4, 0xF0F0u);
    // 0xFFFFFFFF says that the brush has no single colour, so the driver has to use the realised
    // pattern, whose size follows.
    EXPECT_EQ(Last().color, 0xFFFFFFFFu);
    EXPECT_EQ(Last().srcSize.cx, 8);
    EXPECT_EQ(Last().srcSize.cy, 8);
    DeleteObject(pattern);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Follows text in opaque, transparent and rectangle form, and then with a driver that declines.
// Extent and metrics are measured first, because the expected rectangles are built from them.
TEST_F(PrinterDcTest, TextGoesToDrvTextOutWithTheFontsGlyphs) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    SelectObject(dc, font);
    SIZE size{};
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "Hi", 2, &size));
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));

    // Opaque text: its cell is the opaque rectangle, in the background colour.
    ASSERT_TRUE(TextOutA(dc, 30, 40, "Hi", 2));
    EXPECT_STREQ(Last().name, "TextOut");
    EXPECT_EQ(Last().glyphs, 2u);
    EXPECT_EQ(Last().glyphOrigin.x, 30);
    EXPECT_EQ(Last().glyphOrigin.y, 40 + tm.tmAscent); // on the baseline
    EXPECT_GT(Last().glyphSize.cy, 10);                // 'H' of a 20-pixel em
    ASSERT_TRUE(Last().opaque);
    EXPECT_EQ(Last().opaqueRect.left, 30);
    EXPECT_EQ(Last().opaqueRect.top, 40);
    // The opaque rectangle is the measured extent placed at the text's origin, so measuring and
    // drawing must agree.
    EXPECT_EQ(Last().opaqueRect.right, 30 + size.cx);
    EXPECT_EQ(Last().opaqueRect.bottom, 40 + size.cy);
    EXPECT_EQ(Last().opaqueColor, 0xFFFFFFu);
    // Transparent text has none; ExtTextOut's rectangle is the opaque one.
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(dc, 30, 40, "Hi", 2));
    EXPECT_FALSE(Last().opaque);
    // A rectangle unlike the text's cell, so its right edge of 70 proves which of the two was
    // passed.
    const RECT r{5, 6, 70, 80};
    ASSERT_TRUE(ExtTextOutA(dc, 30, 40, ETO_OPAQUE, &r, "Hi", 2, nullptr));
    EXPECT_TRUE(Last().opaque);
    EXPECT_EQ(Last().opaqueRect.right, 70);
    // Without text the rectangle is a fill in the background colour.
    ASSERT_TRUE(ExtTextOutA(dc, 30, 40, ETO_OPAQUE, &r, "", 0, nullptr));
    EXPECT_STREQ(Last().name, "BitBlt");
    EXPECT_EQ(Last().rop4, 0xF0F0u);
    EXPECT_EQ(Last().color, 0xFFFFFFu);
    EXPECT_EQ(Last().rect.right, 70);
    // A driver that declines leaves the text to the engine's EngTextOut.
    log->decline = true;
    const int before = log->count;
    EXPECT_TRUE(TextOutA(dc, 30, 40, "Hi", 2));
    // The first new record is checked: the driver gets the text before the engine takes over.
    EXPECT_EQ(Calls(before).front(), "TextOut");
    // A stock font takes the place of the test's own, which can then be deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteDC(dc);
}

TEST_F(PrinterDcTest, CallsNoEntryPointDrawsFailAndReachNoDriver) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    // Counted once the DC is open, so the comparison at the end covers just the refused calls.
    const int before = log->count;
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, 0);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, 10, 10};
    // A hatch on a transparent background cannot be given to the driver, so FillRect answers 0 and
    // does not draw it opaque instead.
    EXPECT_EQ(FillRect(dc, &r, hatch), 0);
    DeleteObject(hatch);
    EXPECT_FALSE(DrawFocusRect(dc, &r));
    gditest::MemoryDc picture(4, 4, 1);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, picture.dc, 0, 0, MERGECOPY));          // source and brush
    EXPECT_FALSE(StretchBlt(dc, 8, 0, -8, 8, picture.dc, 0, 0, 4, 4, SRCCOPY)); // mirrored
    EXPECT_FALSE(StretchBlt(dc, 0, 0, 8, 8, picture.dc, 0, 0, 4, 4, SRCPAINT));
    // A printer page cannot be read back, so there is no colour to answer.
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr); // bitmaps go into memory DCs only
    DeleteObject(bitmap);
    // The refusals were decided before the driver, which got none of these calls.
    EXPECT_EQ(log->count, before);
    DeleteDC(dc);
}

TEST_F(PrinterDcTest, RefusedJobIsHeldNeitherSentNorLost) {
    // Makes the UI module refuse the job when it is asked at the end of the document.
    ui->refusePrint = TRUE;
    HDC dc = Open();
    DOCINFOW doc{sizeof doc, u"Refused", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    StartPage(dc);
    EndPage(dc);
    // EndDoc still succeeds: the document is complete and its file stays in the spool directory,
    // but no job number is sent.
    ASSERT_GT(EndDoc(dc), 0);
    const auto job = tsgdi::LastJob(dc);
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->held);
    EXPECT_FALSE(job->announced);
    EXPECT_TRUE(fs::exists(root_ / "C" / "SPOOL" / "GDI1.TMP"));
    EXPECT_TRUE(announced_.empty());
    DeleteDC(dc);
}

TEST_F(PrinterDcTest, StartDocFailsByCause) {
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    DOCINFOW doc{sizeof doc, u"Doc", nullptr, nullptr, 0};
    log->startDocOutOfMemory = true;
    EXPECT_EQ(StartDocW(dc, &doc), SP_OUTOFMEMORY);
    // Switched off again so that the next failure can come from the spool directory alone.
    log->startDocOutOfMemory = false;
    // The spool directory cannot take a job.
    WritePrivateProfileStringA("Spooler", "SpoolDir", "C:\\NOWHERE",
                               "C:\\WINNT\\system32\\NQGDI.INI");
    // That directory was never made under the root, and the answer differs from the driver's own
    // failure above.
    EXPECT_EQ(StartDocW(dc, &doc), SP_OUTOFDISK);
    EXPECT_EQ(StartPage(dc), SP_ERROR); // no document
    DeleteDC(dc);
    // Neither failed attempt left a file behind.
    EXPECT_TRUE(fs::is_empty(root_ / "C" / "SPOOL"));
}

TEST_F(PrinterDcTest, DeletingADcInADocumentDropsTheJob) {
    HDC dc = Open();
    DOCINFOW doc{sizeof doc, u"Dropped", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    StartPage(dc);
    DeleteDC(dc);
    // The last record is DisablePDEV, so the end of the document is the one before it.
    EXPECT_EQ(log->calls[log->count - 2].mix, 1u); // DrvEndDoc with ED_ABORTDOC
    EXPECT_TRUE(fs::is_empty(root_ / "C" / "SPOOL"));
    EXPECT_TRUE(announced_.empty());
}

TEST_F(PrinterDcTest, TwoProcessesPrintAtOnceIntoTwoJobFiles) {
    // Each peer prints a different number of pages: a job file with another
    // count would be the other's, or a mix of both.
    struct Peer {
        int pages;
        pid_t pid = 0;
        int out[2]{};
    };
    Peer peers[] = {{3}, {5}};
    // Both peers are started before either is waited for, so they can print at the same time.
    for (Peer& p : peers) {
        ASSERT_EQ(::pipe(p.out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's writing end, through which it reports its
        // job's path.
        posix_spawn_file_actions_adddup2(&actions, p.out[1], 1);
        // The argument list needs writable text, so the strings are held here until the process is
        // started.
        std::string root = root_.string(), pages = std::to_string(p.pages), queue = "Spy Printer";
        char* argv[] = {const_cast<char*>(PRINT_PEER), root.data(), queue.data(), pages.data(),
                        nullptr};
        ASSERT_EQ(posix_spawn(&p.pid, PRINT_PEER, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(p.out[1]);
    }
    std::vector<std::string> paths;
    for (Peer& p : peers) {
        int status = 0;
        ::waitpid(p.pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        char text[128] = {};
        // The child has already ended. Its one short line fits the pipe, so it could finish
        // without a reader.
        const ssize_t n = ::read(p.out[0], text, sizeof text - 1);
        ::close(p.out[0]);
        // A failed or empty read gives an empty path and not a negative length.
        std::string path(text, n > 0 ? static_cast<size_t>(n) : 0);
        if (!path.empty() && path.back() == '\n')
            path.pop_back();
        paths.push_back(path);
    }
    ASSERT_EQ(paths.size(), 2u);
    // Different names alone do not prove the contents separate, which is why the page counts are
    // compared next.
    EXPECT_NE(paths[0], paths[1]);
    for (size_t i = 0; i < 2; ++i) {
        // C:\SPOOL\GDIn.TMP: its page count is the peer's.
        const std::string name = paths[i].substr(paths[i].rfind('\\') + 1);
        std::ifstream in(root_ / "C" / "SPOOL" / name, std::ios::binary);
        ASSERT_TRUE(in) << paths[i];
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        GdiPageHeader header{};
        ASSERT_TRUE(LoadPageHeader(std::as_bytes(std::span(bytes.data(), bytes.size())), header));
        // The files must show 3 and 5 pages, in the order the peers were started.
        EXPECT_EQ(header.pageCount, peers[i].pages) << name;
    }
}

TEST_F(PrinterDcTest, BadQueuesDriversAndDevmodesGiveNoDc) {
    // Cleared first, so the error read afterwards comes from this CreateDCW.
    SetLastError(0);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No Such Queue", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    // The queue exists, so it is the driver name DISPLAY that is refused.
    EXPECT_EQ(CreateDCW(u"DISPLAY", kQueue, nullptr, nullptr), nullptr);
    DEVMODEW refused{};
    refused.dmSize = sizeof refused;
    refused.dmFields = DM_PAPERSIZE;
    refused.dmPaperSize = kSpyRefusedPaper;
    EXPECT_EQ(Open(&refused), nullptr);
    // Of the three attempts so far just the refused paper size got as far as the driver. Since it
    // was not enabled, no DisablePDEV follows.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"EnablePDEV"}));
    DEVMODEW damaged{};
    damaged.dmSize = 4000; // larger than any DEVMODE
    EXPECT_EQ(Open(&damaged), nullptr);
    // The count is still 1: the damaged devmode was turned down before the driver could read
    // beyond it.
    EXPECT_EQ(log->count, 1);
}

} // namespace
