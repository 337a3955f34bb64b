// The installed driver behind a printer DC: the test page's road of a
// landscape DC, its private escape and a job file whose page shows the fill.
#include "gdi_file.h"
#include "png_bits.h"
#include "lzrw.h"
#include "ts_gdi.h"
#include "ts_root.h"
#include "ts_spooler.h"
#include "winkernel.h"
#include "winspool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char16_t kQueue[] = u"Corvantis RL-Q4800 GDI";

// Gives each test a newly installed root and removes it afterwards. The installer runs as a
// separate process, while the test then reaches the driver and queue through the Windows calls
// made in its own process.
class InstalledPrinterDc : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("printerdc_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        ASSERT_EQ(std::system((std::string("'") + TS_INSTALLER + "' --root '" + root_.string() +
                               "' --build '" + TS_BUILD_DIR + "' >/dev/null")
                                  .c_str()),
                  0);
        tsroot::SetRootDir(root_);
        // The job is stored; the printer library's part is not this test's.
        tsspooler::SetSpoolAJobCall(
            [](WORD number, WORD) -> std::optional<DWORD> { return number; });
    }
    void TearDown() override {
        // The replacement call is global, so it is taken out again before another test can meet
        // it.
        tsspooler::SetSpoolAJobCall(nullptr);
        fs::remove_all(root_);
    }

    // The queue's DEVMODE, as a program gets it from the spooler.
    std::vector<BYTE> QueueDevmode() {
        HANDLE h = nullptr;
        // OpenPrinterW takes a pointer to non-const characters, hence the copy of the constant
        // name.
        std::u16string name = kQueue;
        EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
        DWORD needed = 0;
        // Called without a buffer only to learn the size; the second call fills a buffer of that
        // many bytes.
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        EXPECT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
        ClosePrinter(h);
        const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
        const auto* bytes = reinterpret_cast<const BYTE*>(dm);
        // pDevMode points into info, which ends with this function, so the bytes are copied out.
        // The driver's private part follows the public structure directly, and both lengths are
        // needed to keep it.
        return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
    }

    fs::path root_;
};

TEST_F(InstalledPrinterDc, LandscapeTestPageRoadGivesAJobFileWithTheFill) {
    std::vector<BYTE> devmode = QueueDevmode();
    // Points into the vector, which must stay alive and unresized until CreateDCW has read it.
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    EXPECT_EQ(std::u16string(dm->dmDeviceName), kQueue);
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = CreateDCW(u"WINSPOOL", kQueue, nullptr, dm);
    ASSERT_NE(dc, nullptr);
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    EXPECT_GT(width, height) << "landscape";
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
    Escape(dc, 9998, 1, "1", nullptr);

    DOCINFOW doc{sizeof doc, u"Test Page", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    // A black box of a known area in the middle of the page.
    RECT box{width / 2, height / 2, width / 2 + 100, height / 2 + 50};
    // FillRect leaves out the right and bottom edges, so the box is exactly 100 by 50, or 5000
    // pixels.
    ASSERT_EQ(FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    // The job is looked up by its DC, so it is fetched before DeleteDC; the checks wait until
    // after it, so that a failing one does not leave the DC open.
    const auto job = tsgdi::LastJob(dc);
    DeleteDC(dc);
    ASSERT_TRUE(job);
    ASSERT_TRUE(job->announced) << job->message;

    // Keeps what follows the last backslash: "C:\RLQ4X00\SPOOL\GDI1.TMP" becomes "GDI1.TMP".
    const std::string name = job->windowsPath.substr(job->windowsPath.rfind('\\') + 1);
    std::ifstream in(root_ / "C" / "RLQ4X00" / "SPOOL" / name, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    auto bytes = std::as_bytes(std::span(file));
    GdiPageHeader header{};
    ASSERT_TRUE(LoadPageHeader(bytes, header, 0));
    ASSERT_EQ(header.pageCount, 1);
    GdiPageDirBlock block{};
    ASSERT_GE(file.size(), GDI_FIRST_BLOCK_OFFSET + sizeof block);
    // Copied rather than cast in place, as the file's bytes carry no promise of alignment. The
    // size check above keeps the read inside the file.
    std::memcpy(&block, file.data() + GDI_FIRST_BLOCK_OFFSET, sizeof block);
    const GdiPageDirEntry& e = block.entry[0];
    // Widened before the addition so that the sum does not wrap; subspan below relies on this
    // range.
    ASSERT_LE(size_t{e.dataOffset} + e.dataLength, file.size());
    std::vector<uint8_t> page(size_t{e.bytesPerLine} * e.lineCount);
    lzrw::DecodeState state{};
    auto result = lzrw::Decompress(state, std::span(file).subspan(e.dataOffset, e.dataLength),
                                   std::span(page));
    ASSERT_EQ(result.status, lzrw::DecodeStatus::Full);
    // The page goes out in the printer's portrait order, turned: the black
    // pixels are the box's, 50 columns by 100 rows, and (halftoned as the
    // driver's black is) nearly all of it.
    size_t black = 0, minX = SIZE_MAX, maxX = 0, minY = SIZE_MAX, maxY = 0;
    for (size_t y = 0; y < e.lineCount; ++y) {
        for (size_t x = 0; x < size_t{e.bytesPerLine} * 8; ++x) {
            // A clear bit is black and the leftmost pixel is the high bit: x = 10 is in byte 1
            // under mask 0x20.
            if (!(page[y * e.bytesPerLine + x / 8] & (0x80 >> (x % 8))))
                continue;
            ++black;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Both limits are black pixels themselves, hence the + 1: columns 200 to 249 make 50. With no
    // black pixel at all the unsigned sum wraps to 2 and the check still fails.
    EXPECT_EQ(maxX - minX + 1, 50u);
    EXPECT_EQ(maxY - minY + 1, 100u);
    // More than 4750 of the 5000 pixels must be black.
    EXPECT_GT(black, 100u * 50u * 95 / 100);
}

TEST_F(InstalledPrinterDc, TsdrawDrawsItsPageIntoAPngOfThePrintersPageSize) {
    HDC dc = CreateDCW(u"WINSPOOL", kQueue, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    DeleteDC(dc);
    const fs::path png = root_ / "page.png";
    // The drawing program is a process of its own, which SetRootDir does not reach, so the root
    // goes in through TS_ROOT.
    ASSERT_EQ(std::system(("TS_ROOT='" + root_.string() + "' '" + TS_DRAW + "' --png '" +
                           png.string() + "'")
                              .c_str()),
              0);
    uint32_t w = 0, h = 0;
    const auto gray = testsupport::PngGray(png, &w, &h);
    // The size must be right before any probe, because the lambda below indexes gray by row and
    // column without a range check.
    ASSERT_EQ(w, static_cast<uint32_t>(width));
    ASSERT_EQ(h, static_cast<uint32_t>(height));
    auto black = [&](int x, int y) { return gray[size_t(y) * w + size_t(x)] < 128; };
    // The probes are placed in twentieths of the width: for a width of 4800, m is 240, the frame
    // is probed at y = 240 and the solid box at (720, 720).
    const int m = width / 20;
    EXPECT_TRUE(black(width / 2, m));                   // the frame's top line
    EXPECT_FALSE(black(width / 2, m + 1));              // one pixel wide
    EXPECT_TRUE(black(3 * m, 3 * m));                   // the solid box
    EXPECT_TRUE(black(width / 2 - 16 + 2, height / 2)); // the arrow's shaft
    EXPECT_FALSE(black(width / 2, height - 2 * m));
}

TEST_F(InstalledPrinterDc, UnknownQueueGivesNoDc) {
    // Cleared first, so that the code checked below comes from CreateDCW and not from an earlier
    // call.
    SetLastError(0);
    EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Corvantis RL-Q9999", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

} // namespace
