// N-up sheets through the DDI: cells, the frame and its shared edges, the
// last incomplete sheet, and the sheet's directory slot in a spooled job.
#include "job_output.h"
#include "page_road.h"
#include "page_road_fixture.h"

#include <cstring>

namespace {

using namespace tsgdi;
using Bits = std::vector<uint8_t>;

class NupSheets : public PageRoadRoot {
  protected:
    std::unique_ptr<tsengine::Device> NupDevice(USHORT nup, bool landscape, USHORT frame = 0,
                                                USHORT dpi = 600, ULONG spool = 0,
                                                ULONG model = 68) {
        auto device = Enable(DevmodeBuilder()
                                 .Public([&](DEVMODEW& d) {
                                     d.dmOrientation = landscape ? 2 : 1;
                                     d.dmPrintQuality = static_cast<short>(dpi);
                                 })
                                 .Private([&](PrivateDevmode& p) {
                                     p.wNup = nup;
                                     p.wNupFrame = frame;
                                     p.wResolution = dpi;
                                     p.dwSpoolJob = spool;
                                     p.dwPrinterType = model;
                                 })
                                 .Bytes());
        if (device != nullptr && device->EnableSurface() == nullptr) {
            return nullptr;
        }
        return device;
    }

    // Draws page p (drawing sense: a clear bit is black): a black block of
    // its own in an otherwise white page; blank pages stay white.
    static Bits DrawPage(PDEV* pdev, int p, bool blank) {
        if (!blank) {
            for (int y = 16 * p; y < 16 * p + 16 && y < pdev->cyPage; ++y) {
                BYTE* row = pdev->pjPageBits + static_cast<size_t>(y) * pdev->lDelta;
                row[p] = 0x00;
                row[p + 1] = 0x0F;
            }
        }
        return Bits(pdev->pjPageBits, pdev->pjPageBits + pdev->cjPageBits);
    }

    std::vector<Bits> Print(tsengine::Device& device, int pages, bool blank = false) {
        SURFOBJ* pso = Surface(device);
        PDEV* pdev = Pdev(device);
        std::vector<Bits> drawn;
        EXPECT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"N-up"), 1));
        for (int p = 1; p <= pages; ++p) {
            EXPECT_TRUE(DrvStartPage(pso));
            drawn.push_back(DrawPage(pdev, p, blank));
            EXPECT_TRUE(DrvSendPage(pso)) << p;
        }
        EXPECT_TRUE(DrvEndDoc(pso, 0));
        return drawn;
    }

    // A page as the printer gets it: inverted, and turned (pixel (x, y) to
    // row W-1-x, column y) for the rotated layouts.
    static Bits PrinterPage(const PDEV* pdev, const Bits& drawn, bool turned) {
        const size_t line = static_cast<size_t>(pdev->lDelta);
        const LONG w = pdev->cxBandSurface;
        const LONG h = pdev->cyBandSurface;
        Bits out(drawn.size(), 0);
        for (LONG y = 0; y < h; ++y) {
            for (LONG x = 0; x < w; ++x) {
                if (drawn[static_cast<size_t>(y) * line + x / 8] & (0x80 >> (x % 8))) {
                    continue; // white
                }
                if (!turned) {
                    out[static_cast<size_t>(y) * line + x / 8] |= 0x80 >> (x % 8);
                } else {
                    out[static_cast<size_t>(w - 1 - x) * (h / 8) + y / 8] |= 0x80 >> (y % 8);
                }
            }
        }
        return out;
    }

    // The pages (one-page files) of a direct stream, decoded.
    std::vector<std::pair<GdiPageDirEntry, Bits>> Sheets() const {
        std::vector<std::pair<GdiPageDirEntry, Bits>> out;
        ParsedStream s = ParseDirectStream(stream_);
        EXPECT_TRUE(s.whole);
        for (const StreamPage& page : s.pages) {
            const GdiPageDirEntry& e = page.dir.entry[0];
            auto bits = DecodePageData(page.header.method, page.data, e.bytesPerLine, e.lineCount);
            EXPECT_TRUE(bits);
            out.emplace_back(e, bits ? *bits : Bits{});
        }
        return out;
    }
};

// Places page bits (n lines of cjLine bytes) into a sheet of perLine cells.
void Place(Bits& sheet, const Bits& page, size_t n, size_t cjLine, size_t perLine, size_t firstLine,
           size_t half) {
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(sheet.data() + (firstLine + i) * cjLine * perLine + half * cjLine,
                    page.data() + i * cjLine, cjLine);
    }
}

TEST_F(NupSheets, ThreePageTwoUpPortraitJobIsTwoSheets) {
    for (ULONG model : {68, 71}) { // LZRW and M9
        SCOPED_TRACE(model);
        stream_.clear();
        auto device = NupDevice(2, false, 0, 600, 0, model);
        ASSERT_NE(device, nullptr);
        PDEV* pdev = Pdev(*device);
        auto drawn = Print(*device, 3);
        auto sheets = Sheets();
        ASSERT_EQ(sheets.size(), 2u);
        const size_t n = static_cast<size_t>(pdev->cxPage);
        const size_t cjLine = static_cast<size_t>(pdev->cyPage / 8);
        std::vector<Bits> want(2, Bits((2 * n + 4) * cjLine, 0));
        // Odd pages go into the cell at line n, even pages into the first.
        Place(want[0], PrinterPage(pdev, drawn[0], true), n, cjLine, 1, n, 0);
        Place(want[0], PrinterPage(pdev, drawn[1], true), n, cjLine, 1, 0, 0);
        Place(want[1], PrinterPage(pdev, drawn[2], true), n, cjLine, 1, n, 0);
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(sheets[s].first.bytesPerLine, cjLine);
            EXPECT_EQ(sheets[s].first.lineCount, 2 * n + 4);
            EXPECT_TRUE(sheets[s].second == want[s]) << "sheet " << s + 1;
        }
    }
}

// Landscape pages are not turned on a 2-up sheet: the odd page above, the
// even one below.
TEST_F(NupSheets, TwoUpLandscapeCells) {
    auto device = NupDevice(2, true);
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    auto drawn = Print(*device, 2);
    auto sheets = Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    const size_t n = static_cast<size_t>(pdev->cyPage);
    const size_t cjLine = static_cast<size_t>(pdev->lDelta);
    Bits want((2 * n + 4) * cjLine, 0);
    Place(want, PrinterPage(pdev, drawn[0], false), n, cjLine, 1, 0, 0);
    Place(want, PrinterPage(pdev, drawn[1], false), n, cjLine, 1, n, 0);
    EXPECT_EQ(sheets[0].first.bytesPerLine, cjLine);
    EXPECT_TRUE(sheets[0].second == want);
}

TEST_F(NupSheets, FourUpCellsOfBothOrientations) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        stream_.clear();
        auto device = NupDevice(4, landscape);
        ASSERT_NE(device, nullptr);
        PDEV* pdev = Pdev(*device);
        auto drawn = Print(*device, 5);
        auto sheets = Sheets();
        ASSERT_EQ(sheets.size(), 2u); // after page 4, and the last one at the end
        const size_t n = static_cast<size_t>(landscape ? pdev->cxPage : pdev->cyPage);
        const size_t cjLine = static_cast<size_t>(landscape ? pdev->cyPage / 8 : pdev->lDelta);
        std::vector<Bits> want(2, Bits((2 * n + 4) * 2 * cjLine, 0));
        // Cell of page 1 to 4: first line, half.
        const size_t cells[2][4][2] = {{{0, 0}, {0, 1}, {n, 0}, {n, 1}},
                                       {{n, 0}, {0, 0}, {n, 1}, {0, 1}}};
        for (size_t p = 0; p < 5; ++p) {
            const auto& c = cells[landscape][p % 4];
            Place(want[p / 4], PrinterPage(pdev, drawn[p], landscape), n, cjLine, 2, c[0], c[1]);
        }
        for (size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(sheets[s].first.bytesPerLine, 2 * cjLine);
            EXPECT_TRUE(sheets[s].second == want[s]) << "sheet " << s + 1;
        }
    }
}

// Blank framed pages on a 4-up portrait sheet: each cell framed, one line
// between neighbours (page 2 without its left edge, page 3 without its top,
// page 4 without either); w pixels wide, 2 at 600 dpi and 1 at 300.
TEST_F(NupSheets, FramedFourUpSheetSharesItsInnerEdges) {
    for (USHORT dpi : {600, 300}) {
        SCOPED_TRACE(dpi);
        stream_.clear();
        auto device = NupDevice(4, false, 1, dpi);
        ASSERT_NE(device, nullptr);
        PDEV* pdev = Pdev(*device);
        Print(*device, 4, true);
        auto sheets = Sheets();
        ASSERT_EQ(sheets.size(), 1u);
        const Bits& s = sheets[0].second;
        const size_t n = static_cast<size_t>(pdev->cyPage);
        const size_t cj = static_cast<size_t>(pdev->lDelta);
        const size_t line = 2 * cj;
        const uint8_t left = dpi == 600 ? 0xC0 : 0x80;
        const uint8_t right = dpi == 600 ? 0x03 : 0x01;
        const size_t w = dpi == 600 ? 2 : 1;
        for (size_t y : {n / 2, n + n / 2}) { // a line through each row of cells
            const uint8_t* row = s.data() + y * line;
            EXPECT_EQ(row[0], left);
            EXPECT_EQ(row[cj - 1], right);
            EXPECT_EQ(row[cj], 0x00); // the right cell's left edge is left out
            EXPECT_EQ(row[line - 1], right);
        }
        for (size_t col : {cj / 2, cj + cj / 2}) { // a column through each column of cells
            for (size_t y = 0; y < 2 * n; ++y) {
                const bool edge = y < w || (y >= n - w && y < n) || y >= 2 * n - w;
                EXPECT_EQ(s[y * line + col], edge ? 0xFF : 0x00) << "line " << y;
            }
        }
    }
}

TEST_F(NupSheets, FramedOneUpPageHasAllFourEdges) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        stream_.clear();
        auto device = NupDevice(1, landscape, 1);
        ASSERT_NE(device, nullptr);
        PDEV* pdev = Pdev(*device);
        Print(*device, 1, true);
        auto sheets = Sheets();
        ASSERT_EQ(sheets.size(), 1u);
        const Bits& s = sheets[0].second;
        const size_t lines = static_cast<size_t>(landscape ? pdev->cxPage : pdev->cyPage);
        const size_t cj = sheets[0].first.bytesPerLine;
        for (size_t y = 0; y < lines; ++y) {
            const bool edge = y < 2 || y >= lines - 2;
            EXPECT_EQ(s[y * cj + cj / 2], edge ? 0xFF : 0x00) << y;
            EXPECT_EQ(s[y * cj], edge ? 0xFF : 0xC0) << y;
            EXPECT_EQ(s[y * cj + cj - 1], edge ? 0xFF : 0x03) << y;
        }
        EXPECT_EQ(s[lines * cj], 0x00); // the trailer stays blank
    }
}

// In a spooled N-up job the 100th sheet is slot 100 (entry 99) of block 0.
TEST_F(NupSheets, HundredthSheetOfASpooledJob) {
    auto device = NupDevice(2, false, 0, 300, 1);
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    SURFOBJ* pso = Surface(*device);
    ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"N-up"), 1));
    // 99 sheets are in the file already (small stand-ins of compressed sheets).
    for (int s = 0; s < 99; ++s) {
        pdev->cjPageData = 8;
        std::memset(pdev->pjOutBuffer + kHeadArea, 0, 8);
        ASSERT_EQ(GDIStartPrint(pdev), 1);
    }
    for (int p = 1; p <= 2; ++p) {
        ASSERT_TRUE(DrvStartPage(pso));
        DrawPage(pdev, p, false);
        ASSERT_TRUE(DrvSendPage(pso));
    }
    const size_t n = static_cast<size_t>(pdev->cxPage);
    ASSERT_TRUE(DrvEndDoc(pso, 0));
    ASSERT_GT(stream_.size(), sizeof(GdiJobHeader) + GDI_FIRST_PAGE_DATA_OFFSET);
    const uint8_t* file = stream_.data() + sizeof(GdiJobHeader);
    GdiPageHeader95 h;
    std::memcpy(&h, file, sizeof h);
    EXPECT_EQ(h.pageCount, 100);
    GdiPageDirEntry e;
    std::memcpy(&e, file + GDI_FIRST_BLOCK_OFFSET + 99 * GDI_DIR_ENTRY_SIZE, sizeof e);
    EXPECT_EQ(e.lineCount, 2 * n + 4);
    EXPECT_EQ(e.dataOffset, GDI_FIRST_PAGE_DATA_OFFSET + 99 * 8);
    EXPECT_EQ(e.dataOffset + e.dataLength, stream_.size() - sizeof(GdiJobHeader));
}

} // namespace
