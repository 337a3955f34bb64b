// The overlay merge: the converters of every resolution pair on small lines
// checked pixel by pixel, and overlay files through the DDI, sound and damaged.
#include "one_page_gdi_file.h"
#include "overlay_merge.h"
#include "squz.h"
#include "page_road_fixture.h"

#include <cstring>
#include <random>

namespace {

using namespace tsgdi;
using Bits = std::vector<uint8_t>;

// The overlay lines a converter is fed, in order; zeros once they run out.
std::vector<Bits> g_lines;
size_t g_next = 0;
size_t g_asked = 0;

BOOL WINAPI FakeLine(SquzLineDecoder*, BYTE* line, ULONG cbLine) {
    ++g_asked;
    std::memset(line, 0, cbLine);
    if (g_next < g_lines.size()) {
        std::memcpy(line, g_lines[g_next].data(), std::min<size_t>(cbLine, g_lines[g_next].size()));
    }
    ++g_next;
    return TRUE;
}

bool Pixel(const Bits& line, size_t x) {
    return x / 8 < line.size() && (line[x / 8] & (0x80 >> (x % 8)));
}

class OverlayMerge : public PageRoadRoot {
  protected:
    // Runs the converter for overlay code o onto page code p over `lines`
    // page lines of cjLine bytes that start as `page`.
    Bits Convert(PDEV* pdev, USHORT o, USHORT p, ULONG ovBpl, ULONG cjLine, ULONG lines,
                 Bits page) {
        static const USHORT kResolution[4] = {300, 600, 1260, 630};
        g_next = 0;
        g_asked = 0;
        page.resize(static_cast<size_t>(cjLine) * lines);
        BYTE* saved = pdev->pjPageBits;
        pdev->pjPageBits = page.data();
        pdev->cjLine = static_cast<LONG>(cjLine);
        pdev->cLines = static_cast<LONG>(lines);
        pdev->overlayEntry.bytesPerLine = static_cast<uint16_t>(ovBpl);
        pdev->wOverlayResolution = o;
        pdev->dmPrivate.wResolution = kResolution[p];
        EXPECT_TRUE(TransferToFitResolution(pdev, FakeLine));
        pdev->pjPageBits = saved;
        return page;
    }
};

// Every overlay code onto every page code, against the pixels: an overlay
// pixel lands on the last page pixel it covers when the page is finer, a page
// pixel is the OR of the overlay pixels it covers when it is coarser; lines
// are doubled, or one of two taken (the second for page lines 1, 3, ...
// counting from 1), as the vertical resolutions ask.
TEST_F(OverlayMerge, EveryResolutionPair) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    const int dpiX[4] = {300, 600, 1200, 600};
    const int dpiY[4] = {300, 600, 600, 300};
    std::mt19937 rng(7);
    const ULONG ovBpl = 8;
    for (USHORT o = 0; o < 4; ++o) {
        for (USHORT p = 0; p < 4; ++p) {
            SCOPED_TRACE(testing::Message() << "overlay " << o << " page " << p);
            g_lines.assign(16, Bits(ovBpl));
            for (Bits& l : g_lines) {
                for (auto& b : l) {
                    b = static_cast<uint8_t>(rng() & rng()); // sparse, so ORs show
                }
            }
            const ULONG cjLine = ovBpl * dpiX[p] / dpiX[o];
            const ULONG lines = 6;
            Bits before(static_cast<size_t>(cjLine) * lines);
            for (auto& b : before) {
                b = static_cast<uint8_t>(rng() & rng() & rng());
            }
            const Bits after = Convert(pdev, o, p, ovBpl, cjLine, lines, before);
            for (ULONG y = 0; y < lines; ++y) {
                size_t src = y;
                if (dpiY[p] > dpiY[o]) {
                    src = y / 2;
                } else if (dpiY[p] < dpiY[o]) {
                    src = 2 * y + (y % 2 == 0 ? 1 : 0);
                }
                const Bits& ov = g_lines[src];
                for (size_t x = 0; x < cjLine * 8; ++x) {
                    bool set = false;
                    if (dpiX[p] >= dpiX[o]) {
                        const size_t k = static_cast<size_t>(dpiX[p] / dpiX[o]);
                        set = x % k == k - 1 && Pixel(ov, x / k);
                    } else {
                        const size_t k = static_cast<size_t>(dpiX[o] / dpiX[p]);
                        for (size_t i = 0; i < k; ++i) {
                            set = set || Pixel(ov, k * x + i);
                        }
                    }
                    const Bits row(before.begin() + y * cjLine, before.begin() + (y + 1) * cjLine);
                    const Bits got(after.begin() + y * cjLine, after.begin() + (y + 1) * cjLine);
                    ASSERT_EQ(Pixel(got, x), Pixel(row, x) || set) << "line " << y << " x " << x;
                }
            }
            EXPECT_EQ(g_asked, dpiY[p] < dpiY[o]   ? 2 * lines
                               : dpiY[p] > dpiY[o] ? lines / 2
                                                   : lines);
        }
    }
}

// Small lines worked out by hand.
TEST_F(OverlayMerge, HandCheckedLines) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    struct Case {
        const char* name;
        USHORT o, p;
        ULONG ovBpl, cjLine, lines;
        std::vector<Bits> overlay;
        Bits want;
    } cases[] = {
        // 300 on 600: each pixel sets the right one of its pair, on two lines.
        {"300 to 600", 0, 1, 1, 2, 2, {{0x81}}, {0x40, 0x01, 0x40, 0x01}},
        // 300 on 600 x 300 with an odd byte count: the last 16 pixels too.
        {"300 to 600, odd width",
         0,
         3,
         3,
         6,
         1,
         {{0xFF, 0xFF, 0x81}},
         {0x55, 0x55, 0x55, 0x55, 0x40, 0x01}},
        // 600 on 300: lines 2 and 3 of the overlay (from 1), pairs ORed.
        {"600 to 300",
         1,
         0,
         2,
         1,
         2,
         {{0xFF, 0xFF}, {0xC0, 0x01}, {0x30, 0x80}, {0xFF, 0xFF}},
         {0x81, 0x48}},
        // 1200 x 600 on 300: four pixels ORed, the leftmost group first.
        {"1200x600 to 300", 2, 0, 4, 1, 1, {{0, 0, 0, 0}, {0x10, 0x00, 0x00, 0x01}}, {0x81}},
        // 300 on 1200 x 600: the fourth pixel of each group of four.
        {"300 to 1200x600", 0, 2, 1, 4, 1, {{0xA0}}, {0x10, 0x10, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        g_lines = c.overlay;
        const Bits got = Convert(pdev, c.o, c.p, c.ovBpl, c.cjLine, c.lines, {});
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Pairs and lines the merge does not take.
TEST_F(OverlayMerge, NoConverterNoMerge) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    Bits page(8, 0);
    pdev->pjPageBits = page.data();
    pdev->cjLine = 8;
    pdev->cLines = 1;
    struct Case {
        USHORT overlay;
        USHORT resolution;
        USHORT ovBpl;
    } cases[] = {{4, 600, 8}, {1, 1200, 8}, {1, 600, 1501}, {1, 600, 0}};
    for (const Case& c : cases) {
        pdev->wOverlayResolution = c.overlay;
        pdev->dmPrivate.wResolution = c.resolution;
        pdev->overlayEntry.bytesPerLine = c.ovBpl;
        EXPECT_FALSE(TransferToFitResolution(pdev, FakeLine));
    }
    pdev->pjPageBits = nullptr;
}

// An overlay GDI file of `lines` lines of bpl bytes, LZRW, 600 dpi: line y
// holds 0xA5 at byte y % bpl.
Bits OverlayFile(uint16_t bpl, uint16_t lines, bool packed) {
    Bits raw(static_cast<size_t>(bpl) * lines, 0);
    for (size_t y = 0; y < lines; ++y) {
        raw[y * bpl + y % bpl] = 0xA5;
    }
    auto st = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*st);
    Bits data(lzrw::CompressBound(raw.size()));
    data.resize(lzrw::Compress(*st, raw, data).written);
    Bits file = testsupport::OnePageFile(GDI_METHOD_LZRW, data, bpl, lines, packed);
    const uint16_t res = GDI_RES_600;
    std::memcpy(file.data() + (packed ? 8 : 12), &res, 2);
    return file;
}

class OverlayPages : public PageRoadRoot {
  protected:
    void InstallOverlay(const Bits& file) const {
        WriteFile(std::string(kSystemDir) + "/TSSPOOL/FORM.GDI",
                  std::string(file.begin(), file.end()));
    }

    std::unique_ptr<tsengine::Device> OverlayDevice(USHORT options, USHORT first, USHORT last,
                                                    USHORT nup = 1) {
        auto device = Enable(DevmodeBuilder()
                                 .Private([&](PrivateDevmode& p) {
                                     p.wOptions = options;
                                     p.wOverlayFirst = first;
                                     p.wOverlayLast = last;
                                     p.wNup = nup;
                                     std::strcpy(p.szOverlayFile, "D:\\Forms\\form.gdi");
                                 })
                                 .Bytes());
        if (device != nullptr && device->EnableSurface() == nullptr) {
            return nullptr;
        }
        return device;
    }

    // Prints blank pages; the decoded sheets.
    std::vector<Bits> PrintBlank(tsengine::Device& device, int pages) {
        SURFOBJ* pso = Surface(device);
        EXPECT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"form"), 1));
        for (int p = 0; p < pages; ++p) {
            EXPECT_TRUE(DrvStartPage(pso));
            EXPECT_TRUE(DrvSendPage(pso));
        }
        EXPECT_TRUE(DrvEndDoc(pso, 0));
        std::vector<Bits> out;
        for (const StreamPage& page : ParseDirectStream(stream_).pages) {
            const GdiPageDirEntry& e = page.dir.entry[0];
            auto bits = DecodePageData(page.header.method, page.data, e.bytesPerLine, e.lineCount);
            out.push_back(bits ? *bits : Bits{});
        }
        stream_.clear();
        return out;
    }

    // Whether the sheet carries the overlay's lines at its top (line y has
    // the pattern at byte y % bpl) and nothing else.
    static bool HasOverlay(const Bits& sheet, size_t line, uint16_t bpl, uint16_t lines) {
        for (size_t y = 0; y < sheet.size() / line; ++y) {
            for (size_t x = 0; x < line; ++x) {
                const uint8_t want = y < lines && x < bpl && x == y % bpl ? 0xA5 : 0x00;
                if (sheet[y * line + x] != want) {
                    return false;
                }
            }
        }
        return true;
    }
    // Merges overlay bytes held in a block of exactly their size onto the
    // cleared page; whether anything was merged.
    static bool MergeFromMemory(PDEV* pdev, const Bits& file, ULONG line) {
        EXPECT_TRUE(LoadSquz(pdev));
        EXPECT_NE(pdev->pfnSquz[3], nullptr);
        auto bytes = std::make_unique<BYTE[]>(file.size());
        std::memcpy(bytes.get(), file.data(), file.size());
        pdev->pjOverlayView = bytes.get();
        pdev->cjOverlayView = static_cast<ULONG>(file.size());
        pdev->cjLine = static_cast<LONG>(line);
        pdev->cLines = 60;
        pdev->iPageNumber = 1;
        pdev->ulFlags |= PDEV_OVERLAY_PENDING;
        std::memset(pdev->pjPageBits, 0, pdev->cjPageBits);
        Overlay1Band(pdev);
        CloseOverlayFile(pdev);
        return !std::all_of(pdev->pjPageBits, pdev->pjPageBits + pdev->cjPageBits,
                            [](BYTE b) { return b == 0; });
    }

    static bool Blank(const Bits& sheet) {
        return !sheet.empty() &&
               std::all_of(sheet.begin(), sheet.end(), [](uint8_t b) { return b == 0; });
    }
};

// An overlay with fewer lines than the page, on every page or on a range of
// sheets; in both header forms.
TEST_F(OverlayPages, EveryPageAndRanges) {
    for (bool packed : {true, false}) {
        SCOPED_TRACE(packed ? "packed" : "NT form");
        auto probe = OverlayDevice(0, 0, 0);
        ASSERT_NE(probe, nullptr);
        const size_t line = static_cast<size_t>(Pdev(*probe)->lDelta);
        const uint16_t lines = 40;
        InstallOverlay(OverlayFile(static_cast<uint16_t>(line), lines, packed));

        auto every = OverlayDevice(PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_EVERY_PAGE, 0, 0);
        ASSERT_NE(every, nullptr);
        for (const Bits& page : PrintBlank(*every, 2)) {
            EXPECT_TRUE(HasOverlay(page, line, static_cast<uint16_t>(line), lines));
        }

        auto range = OverlayDevice(PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_PAGE_RANGE, 2, 3);
        ASSERT_NE(range, nullptr);
        auto pages = PrintBlank(*range, 4);
        ASSERT_EQ(pages.size(), 4u);
        EXPECT_TRUE(Blank(pages[0]));
        EXPECT_TRUE(HasOverlay(pages[1], line, static_cast<uint16_t>(line), lines));
        EXPECT_TRUE(HasOverlay(pages[2], line, static_cast<uint16_t>(line), lines));
        EXPECT_TRUE(Blank(pages[3]));
    }
}

// On a 2-up job the range counts sheets.
TEST_F(OverlayPages, RangeOfTwoUpSheets) {
    auto device = OverlayDevice(PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_PAGE_RANGE, 2, 2, 2);
    ASSERT_NE(device, nullptr);
    const size_t line = static_cast<size_t>(Pdev(*device)->cyPage / 8);
    InstallOverlay(OverlayFile(static_cast<uint16_t>(line), 30, true));
    auto sheets = PrintBlank(*device, 4);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_TRUE(Blank(sheets[0]));
    EXPECT_TRUE(HasOverlay(sheets[1], line, static_cast<uint16_t>(line), 30));
}

// Damaged overlay files merge nothing and are never read past their end
// (the sanitizer build watches the reads); the pages still print.
TEST_F(OverlayPages, DamagedFilesMergeNothing) {
    auto probe = OverlayDevice(0, 0, 0);
    ASSERT_NE(probe, nullptr);
    const uint16_t line = static_cast<uint16_t>(Pdev(*probe)->lDelta);
    const Bits good = OverlayFile(line, 40, true);
    auto with = [&](size_t off, uint32_t value, size_t width) {
        Bits f = good;
        std::memcpy(f.data() + off, &value, width);
        return f;
    };
    const struct {
        const char* name;
        Bits file;
    } cases[] = {
        {"truncated in the data", Bits(good.begin(), good.end() - 3)},
        {"truncated in the header", Bits(good.begin(), good.begin() + 300)},
        {"index past the end", with(22, 0x7FFFFFF0, 4)},
        {"block past the end", with(544, static_cast<uint32_t>(good.size() - 8), 4)},
        {"data past the end", with(944 + 4, static_cast<uint32_t>(good.size()), 4)},
        {"line of 1,501 bytes", with(944 + 8, 1501, 2)},
        {"bad magic", with(38, 0x12345678, 4)},
        {"unknown method", with(16, 7, 2)},
        {"unknown resolution", with(8, 9, 2)},
    };
    for (const auto& c : cases) {
        InstallOverlay(c.file);
        auto device = OverlayDevice(PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_EVERY_PAGE, 0, 0);
        ASSERT_NE(device, nullptr);
        auto pages = PrintBlank(*device, 2);
        ASSERT_EQ(pages.size(), 2u) << c.name;
        EXPECT_TRUE(Blank(pages[0])) << c.name;
        EXPECT_TRUE(Blank(pages[1])) << c.name;

        // The same bytes in a block of exactly their size, so that the
        // sanitizer sees any read past the end, merged through the library.
        EXPECT_FALSE(MergeFromMemory(Pdev(*device), c.file, line)) << c.name;
    }
    auto device = OverlayDevice(PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_EVERY_PAGE, 0, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(MergeFromMemory(Pdev(*device), good, line)); // the sound file merges
}

// Only the file-name part of the setting is used, and a name that would lead
// elsewhere is not taken at all.
TEST_F(OverlayPages, OnlyAPlainFileNameOfTheSpoolDirectory) {
    auto probe = OverlayDevice(0, 0, 0);
    ASSERT_NE(probe, nullptr);
    const uint16_t line = static_cast<uint16_t>(Pdev(*probe)->lDelta);
    WriteFile(std::string(kSystemDir) + "/FORM.GDI", [&] {
        Bits f = OverlayFile(line, 10, true);
        return std::string(f.begin(), f.end());
    }());
    for (const char* name : {"x\\/../FORM.GDI", "..", "C:FORM.GDI"}) {
        auto device = Enable(DevmodeBuilder()
                                 .Private([&](PrivateDevmode& p) {
                                     p.wOptions = PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_EVERY_PAGE;
                                     std::strcpy(p.szOverlayFile, name);
                                 })
                                 .Bytes());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->EnableSurface(), nullptr);
        auto pages = PrintBlank(*device, 1);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(Blank(pages[0])) << name;
    }
}

} // namespace
