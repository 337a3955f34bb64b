// Brush-bitmap fills: realized brushes of every depth tiled from the page
// origin, screened, and mixed with the page.
#include "raster_fixture.h"
#include "rop2_pens.h"
#include "source_images.h"
#include "tsgdi.h"

#include <cstring>

namespace {

using namespace tsgdi;

std::unique_ptr<tsengine::Brush> BitmapBrush(SmallPage& page, ULONG format, LONG cx, LONG cy,
                                             const tstest::Picture& picture) {
    auto src = tstest::MakeSource(format, true, cx, cy, picture);
    return std::make_unique<tsengine::Brush>(std::move(src.bitmap), std::move(src.xlate),
                                             DrvRealizeBrush, page.so());
}

BOOL Fill(SmallPage& page, tsengine::Brush& brush, RECTL rect, ULONG rop4) {
    return DrvBitBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr, nullptr,
                     brush.get(), nullptr, rop4);
}

// A 5 x 3 brush of grays, so that the tiling and the screen both show.
ULONG Grays(LONG x, LONG y) {
    return tstest::GrayColor(static_cast<ULONG>((x * 3 + y) * 255 / 14));
}

TEST(BrushFill, HatchStaysAlignedAcrossSeparateFills) {
    for (ULONG halftone : {ULONG{0}, ULONG{1}}) {
        SmallPage once(48, 24, halftone), twice(48, 24, halftone);
        tsengine::Brush a(tsengine::HS_DIAGCROSS, 0x000000, 0xFFFFFF, DrvRealizeBrush, once.so());
        tsengine::Brush b(tsengine::HS_DIAGCROSS, 0x000000, 0xFFFFFF, DrvRealizeBrush, twice.so());
        ASSERT_TRUE(Fill(once, a, RECTL{1, 2, 45, 22}, 0xF0F0));
        ASSERT_TRUE(Fill(twice, b, RECTL{1, 2, 13, 22}, 0xF0F0));
        ASSERT_TRUE(Fill(twice, b, RECTL{13, 2, 45, 22}, 0xF0F0));
        EXPECT_EQ(twice.Picture(), once.Picture()) << halftone;
        // Entry 1 (white) off the hatch lines, entry 0 (black) on them.
        EXPECT_TRUE(once.White(2, 3));
        EXPECT_FALSE(once.White(3, 3));
    }
}

TEST(BrushFill, MixesOverAWhitePage) {
    for (ULONG halftone : {ULONG{0}, ULONG{1}}) {
        SmallPage copy(40, 16, halftone);
        auto brush = BitmapBrush(copy, BMF_8BPP, 5, 3, Grays);
        const RECTL rect{3, 1, 37, 15};
        ASSERT_TRUE(Fill(copy, *brush, rect, 0xF0F0));
        const std::string p = copy.Picture();
        std::string inverse = p;
        for (size_t i = 0; i < inverse.size(); ++i) {
            LONG x = static_cast<LONG>(i % 41), y = static_cast<LONG>(i / 41);
            bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            if (inside) {
                inverse[i] = p[i] == '.' ? '#' : '.';
            }
        }
        SmallPage white(40, 16, halftone);
        const std::string blank = white.Picture();
        struct {
            ULONG rop4;
            const std::string& want;
        } cases[] = {
            {0x0F0F, inverse}, // R2_NOTCOPYPEN
            {0xFAFA, blank},   // R2_MERGEPEN
            {0xA0A0, p},       // R2_MASKPEN
            {0x5A5A, inverse}, // R2_XORPEN
            {0xF5F5, p},       // R2_MERGEPENNOT: P OR NOT D
        };
        for (const auto& c : cases) {
            SmallPage page(40, 16, halftone);
            auto b = BitmapBrush(page, BMF_8BPP, 5, 3, Grays);
            ASSERT_TRUE(Fill(page, *b, rect, c.rop4));
            EXPECT_EQ(page.Picture(), c.want) << std::hex << c.rop4 << " " << halftone;
        }
        EXPECT_NE(p, blank);
    }
}

TEST(BrushFill, GrayOfEachDepth) {
    // The device colour pure red: a 16-bit brush (converted to red-first
    // bytes at realisation) weighs red 5: gray 83; a 24-bit brush's bytes lie
    // blue first: blue weighs 5, gray 36. White paints white, black gray 5
    // leaves the four pixels of thresholds 2 and 4.
    struct {
        ULONG format;
        ULONG color;
        int white; // per 16 x 16 tile, standard family
    } cases[] = {
        {BMF_16BPP, 0x0000FF, 82},  {BMF_24BPP, 0x0000FF, 36}, {BMF_32BPP, 0x0000FF, 82},
        {BMF_24BPP, 0xFFFFFF, 256}, {BMF_24BPP, 0x000000, 4},  {BMF_4BPP, 0x000000, 4},
        {BMF_1BPP, 0xFFFFFF, 256},
    };
    for (const auto& c : cases) {
        SmallPage page(32, 16);
        const ULONG color = c.color;
        auto brush = BitmapBrush(page, c.format, 3, 2, [color](LONG, LONG) { return color; });
        ASSERT_TRUE(Fill(page, *brush, RECTL{16, 0, 32, 16}, 0xF0F0)) << c.format;
        EXPECT_EQ(page.WhiteIn(16, 0, 16, 16), c.white) << c.format << " " << c.color;
        EXPECT_EQ(page.WhiteIn(0, 0, 16, 16), 256);
    }
}

TEST(BrushFill, ValuesPastTheTableEmptyBrushesAndAbort) {
    SmallPage page(32, 8);
    // An 8 x 2 8-bit brush of value 7 with a table of two: the last entry.
    alignas(RBRUSH) BYTE record[sizeof(RBRUSH) + 16 + 8] = {};
    auto* rb = reinterpret_cast<RBRUSH*>(record);
    rb->type = kRbrushPatternBitmap;
    rb->cx = 8;
    rb->cy = 2;
    rb->format = BMF_8BPP;
    rb->cjScan = 8;
    rb->cColors = 2;
    rb->offColors = sizeof(RBRUSH) + 16;
    std::memset(RbrushBits(rb), 7, 16);
    const ULONG table[2] = {0xFFFFFF, 0x000000};
    std::memcpy(record + rb->offColors, table, sizeof table);
    ASSERT_TRUE(Rop2ExtHSPatToBandSurface(page.so(), page.trivial(), rb, 0, 0, 16, 8, R2_COPYPEN));
    EXPECT_EQ(page.WhiteIn(0, 0, 16, 8), 2); // black: thresholds 2 and 4 on row 7
    // Without colours or without pixels the fill declines and the engine draws.
    rb->cColors = 0;
    EXPECT_FALSE(
        Rop2ExtHSPatToBandSurface(page.so(), page.trivial(), rb, 16, 0, 32, 8, R2_COPYPEN));
    rb->cColors = 2;
    rb->cx = 0;
    EXPECT_FALSE(
        Rop2ExtHSPatToBandSurface(page.so(), page.trivial(), rb, 16, 0, 32, 8, R2_COPYPEN));
    rb->cx = 8;
    rb->cy = 0;
    EXPECT_FALSE(
        Rop2ExtHSPatToBandSurface(page.so(), page.trivial(), rb, 16, 0, 32, 8, R2_COPYPEN));
    EXPECT_EQ(page.WhiteIn(16, 0, 16, 8), 16 * 8);
    rb->cy = 2;
    tsengine::SetJobAborted(page.hdev(), true);
    EXPECT_FALSE(
        Rop2ExtHSPatToBandSurface(page.so(), page.trivial(), rb, 16, 0, 32, 8, R2_COPYPEN));
    EXPECT_TRUE(page.pdev()->ulFlags & PDEV_ABORT);
    EXPECT_EQ(page.WhiteIn(16, 0, 16, 8), 16 * 8);
}

} // namespace
