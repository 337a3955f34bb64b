// A golden page of images: a gray ramp and a photo-like gradient in every
// source depth, copied and stretched, some through a complex clip, in both
// halftone families; the page the printer receives decodes back to the page
// as drawn, pixel for pixel.
#include "page_road_fixture.h"
#include "source_images.h"

#include <cmath>

namespace {

using namespace tsgdi;

using ImagePage = PageRoadRoot;

ULONG Ramp(LONG x, LONG) {
    return tstest::GrayColor(static_cast<ULONG>(x * 255 / 255));
}

// Warm to cool from left to right, dark to light from top to bottom, and a
// darker disc: every channel and the gray change across it.
ULONG Photo(LONG x, LONG y) {
    const double dx = x - 70.0, dy = y - 50.0;
    const double shade = std::sqrt(dx * dx + dy * dy) < 30 ? 0.5 : 1.0;
    const ULONG r = static_cast<ULONG>(shade * (255 - x));
    const ULONG g = static_cast<ULONG>(shade * (y * 2));
    const ULONG b = static_cast<ULONG>(shade * (x + y) / 2);
    return r | g << 8 | b << 16;
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

TEST_F(ImagePage, RampAndGradientInEveryDepthPrintAsDrawn) {
    struct {
        USHORT printerDpi;
        ULONG halftone;
        uint64_t golden; // FNV-1a of the page as drawn
    } families[] = {{600, 1, 8524807053694423401ull}, {1200, 0, 1576126420436014904ull}};
    for (const auto& family : families) {
        SCOPED_TRACE(family.halftone);
        stream_.clear();
        auto device = Enable(DevmodeBuilder()
                                 .Private([&](PrivateDevmode& p) {
                                     p.dwPrinterType = 68;
                                     p.wPrinterDpi = family.printerDpi;
                                     p.wRenderDpi = 600;
                                 })
                                 .Bytes());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->EnableSurface(), nullptr);
        PDEV* pdev = Pdev(*device);
        ASSERT_EQ(pdev->iHalftone, family.halftone);
        SURFOBJ* pso = Surface(*device);
        const SIZEL page{pdev->cxPage, pdev->cyPage};
        tsengine::Clip trivial(page);
        // Bands of a complex clip, for half of the images.
        std::vector<RECTL> bands;
        for (LONG y = 0; y < page.cy; y += 40) {
            bands.push_back(RECTL{0, y, page.cx, y + 25});
        }
        tsengine::Clip complex(page, bands);
        ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"images"), 1));
        ASSERT_TRUE(DrvStartPage(pso));
        LONG row = 0;
        for (ULONG format : tstest::kAllFormats) {
            for (bool photo : {false, true}) {
                SCOPED_TRACE(testing::Message() << "format " << format << " photo " << photo);
                const LONG cx = photo ? 140 : 256, cy = photo ? 100 : 48;
                auto src = tstest::MakeSource(format, format % 2 == 1, cx, cy,
                                              photo ? tstest::Picture(Photo) : Ramp);
                const LONG top = 150 + row * 520;
                CLIPOBJ* pco = (format + photo) % 2 ? complex.get() : trivial.get();
                RECTL to{photo ? 2700 : 150, top, (photo ? 2700 : 150) + cx, top + cy};
                POINTL from{0, 0};
                ASSERT_TRUE(DrvCopyBits(pso, src.so(), pco, src.xlo(), &to, &from));
                // Stretched to 2.5 times its size, and mirrored on the photo.
                RECTL big{(photo ? 3500 : 800), top, (photo ? 3500 : 800) + cx * 5 / 2,
                          top + cy * 5 / 2};
                if (photo) {
                    std::swap(big.left, big.right);
                }
                RECTL whole{0, 0, cx, cy};
                ASSERT_TRUE(DrvStretchBlt(pso, src.so(), nullptr, pco, src.xlo(), nullptr, nullptr,
                                          &big, &whole, nullptr, HALFTONE));
            }
            ++row;
        }
        std::vector<uint8_t> drawn(pdev->pjPageBits, pdev->pjPageBits + pdev->cjPageBits);
        EXPECT_EQ(Fnv1a(drawn), family.golden) << std::hex << Fnv1a(drawn);
        ASSERT_TRUE(DrvSendPage(pso));
        ASSERT_TRUE(DrvEndDoc(pso, 0));

        ParsedStream s = ParseDirectStream(stream_);
        ASSERT_TRUE(s.whole);
        ASSERT_EQ(s.pages.size(), 1u);
        const GdiPageDirEntry& e = s.pages[0].dir.entry[0];
        auto decoded =
            DecodePageData(s.pages[0].header.method, s.pages[0].data, e.bytesPerLine, e.lineCount);
        ASSERT_TRUE(decoded);
        // The printer's sense: a set bit is black; four blank lines follow.
        std::vector<uint8_t> printer(drawn.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            printer[i] = static_cast<uint8_t>(~drawn[i]);
        }
        printer.resize(printer.size() + 4 * e.bytesPerLine, 0);
        ASSERT_EQ(decoded->size(), printer.size());
        EXPECT_TRUE(*decoded == printer);
    }
}

} // namespace
