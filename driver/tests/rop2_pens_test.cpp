// The ROP2 pens and Rop2ToBandSurface on a small page.
#include "blt_dispatch.h"
#include "halftone.h"
#include "raster_fixture.h"
#include "tsgdi.h"
#include "rop2_pens.h"

namespace {

using namespace tsgdi;

// Reads one pixel of a 16 x 16 pattern kept as two bytes per row, leftmost pixel in the high bit,
// repeated from the page's corner. For (29, 17), the column is 13 and the row 1, which gives byte
// 2 * 1 + 1 = 3 and bit 7 - 5 = 2.
bool PatternBit(const std::array<BYTE, 32>& p, LONG x, LONG y) {
    return (p[2 * (y & 15) + ((x & 15) >> 3)] >> (7 - (x & 7))) & 1;
}

// Fills through the driver's dispatch with no source and hands back its result, so that tests can
// check refused fills too.
BOOL PatBlt(SmallPage& page, RECTL rect, ULONG color, ULONG rop4) {
    tsengine::Brush brush(color);
    return DrvBitBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr, nullptr,
                     brush.get(), nullptr, rop4);
}

// Every mix against its ROP2 truth table (result bit (mix - 1) >> (2p + d)),
// over striped page bits and two brush patterns, through the dispatch.
TEST(Rop2Pens, AllSixteenMixesFollowTheirTruthTable) {
    for (ULONG color : {0x000000u, 0x808080u}) {
        for (USHORT mix = 1; mix <= 16; ++mix) {
            SCOPED_TRACE(testing::Message() << "mix " << mix << " colour " << color);
            SmallPage page;
            page.Stripes();
            SmallPage before;
            before.Stripes();
            const auto& pattern = SolidFillPattern(page.pdev(), color);
            // Times 0x101 puts the same rop3 in both bytes of the rop4: F0 becomes F0F0.
            ULONG rop4 = gaRop3FromMix[mix] * 0x101u;
            // All four edges lie inside the page, and left and right fall within a byte, so pixels
            // changed beside the rectangle are caught as well.
            ASSERT_TRUE(PatBlt(page, RECTL{3, 1, 61, 31}, color, rop4));
            for (LONG y = 0; y < 32; ++y) {
                for (LONG x = 0; x < 64; ++x) {
                    bool d = before.White(x, y);
                    bool inside = x >= 3 && x < 61 && y >= 1 && y < 31;
                    int p = PatternBit(pattern, x, y);
                    // Example: mix 9 gives 8, binary 1000, so only p = 1 with d = 1 (shift 3)
                    // yields white. Outside the rectangle the old bit must remain.
                    bool want = inside ? (((mix - 1) >> (2 * p + d)) & 1) : d;
                    ASSERT_EQ(page.White(x, y), want) << x << "," << y;
                }
            }
        }
    }
}

// The word-level mixes on known page and pattern words.
TEST(Rop2Pens, Rop2ToBandSurfaceOnKnownWords) {
    // AA and CC together hold all four pairs of page and pattern bit in each half byte. Mixes 3,
    // 4, 5, 12 and 14, which invert the pen by definition, give here the results of 9, 13, 2, 15
    // and 8: this function takes the pattern for them as already inverted. Mix 4 thus gives CC and
    // not 33.
    struct {
        USHORT mix;
        BYTE result; // for D = 0xAA, P = 0xCC
    } cases[] = {
        {13, 0xCC}, {4, 0xCC}, {15, 0xEE}, {12, 0xEE}, {7, 0x66}, {2, 0x11}, {5, 0x11},  {8, 0x77},
        {14, 0x77}, {9, 0x88}, {3, 0x88},  {10, 0x99}, {6, 0x55}, {1, 0x00}, {16, 0xFF}, {11, 0xAA},
    };
    for (auto c : cases) {
        SmallPage page(32, 16);
        std::fill(page.bits().begin(), page.bits().end(), 0xAA);
        RBRUSH pattern{};
        std::fill(std::begin(pattern.pattern), std::end(pattern.pattern), 0xCC);
        ASSERT_TRUE(Rop2ToBandSurface(page.so(), nullptr, &pattern, 0, 0, 32, 16, c.mix));
        for (BYTE b : page.bits()) {
            ASSERT_EQ(b, c.result) << "mix " << c.mix;
        }
    }
}

// Columns 5 to 39 touch three 16-bit words: a part of the first, the whole second and the first 8
// pixels of the third. Row 3 alone may change.
TEST(Rop2Pens, EdgesOfARowSpanningThreeWords) {
    SmallPage page;
    ASSERT_TRUE(PatBlt(page, RECTL{5, 3, 40, 4}, 0, 0x0000)); // R2_BLACK
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            ASSERT_EQ(page.White(x, y), !(y == 3 && x >= 5 && x < 40)) << x << "," << y;
        }
    }
}

TEST(Rop2Pens, NamedFills) {
    {
        SmallPage page;
        ASSERT_TRUE(PatBlt(page, RECTL{0, 0, 16, 16}, 0, 0xF0F0));
        int whites = 0;
        for (LONG y = 0; y < 16; ++y) {
            for (LONG x = 0; x < 16; ++x) {
                whites += page.White(x, y);
            }
        }
        EXPECT_EQ(whites, 4);
        // With the count of 4 above, these positions fix the whole 16 x 16 area.
        EXPECT_TRUE(page.White(0, 7) && page.White(8, 7) && page.White(0, 15) && page.White(8, 15));
    }
    {
        SmallPage page;
        page.Stripes();
        std::vector<BYTE> start = page.bits();
        ASSERT_TRUE(PatBlt(page, RECTL{1, 1, 50, 20}, 0, 0x5555));
        // Without this check, a fill that does nothing would pass the test of restoring the page.
        EXPECT_NE(page.bits(), start);
        ASSERT_TRUE(PatBlt(page, RECTL{1, 1, 50, 20}, 0, 0x5555));
        EXPECT_EQ(page.bits(), start); // R2_NOT twice restores the page
    }
    {
        SmallPage page;
        ASSERT_TRUE(PatBlt(page, RECTL{0, 0, 64, 32}, 0xFFFFFF, 0xA0A0)); // R2_MASKPEN, white
        // With a white pen, pen AND page leaves the page as it is, while the inverted pen below
        // clears every bit.
        EXPECT_EQ(page.bits(), std::vector<BYTE>(256, 0xFF));
        ASSERT_TRUE(PatBlt(page, RECTL{0, 0, 64, 32}, 0xFFFFFF, 0x0A0A)); // R2_MASKNOTPEN, white
        EXPECT_EQ(page.bits(), std::vector<BYTE>(256, 0x00));
    }
}

// While PDEV_BATCH is set, the stored rectangles replace the one passed in. The first begins at
// column 100 of a 64-pixel page and is passed over without failing the call or stopping the
// others. Flag and count are cleared at the end, so the next call draws its own rectangle.
TEST(Rop2Pens, BatchSkipsARectangleOffThePageAndConsumesItself) {
    SmallPage page;
    PDEV* pdev = page.pdev();
    pdev->batch.arcl[0] = RECTL{100, 0, 120, 8};
    pdev->batch.arcl[1] = RECTL{0, 0, 8, 1};
    pdev->batch.arcl[2] = RECTL{8, 2, 16, 3};
    pdev->batch.c = 3;
    pdev->ulFlags |= PDEV_BATCH;
    EXPECT_TRUE(Rop2ToBandSurface(page.so(), nullptr, nullptr, 0, 0, 64, 32, R2_BLACK));
    EXPECT_EQ(page.bits()[0], 0x00);
    EXPECT_EQ(page.bits()[2 * 8 + 1], 0x00);
    // Would be black if the passed rectangle, the whole page, had been filled.
    EXPECT_EQ(page.bits()[1], 0xFF);
    EXPECT_FALSE(pdev->ulFlags & PDEV_BATCH);
    EXPECT_EQ(pdev->batch.c, 0u);
}

// A rectangle is drawn only when it lies wholly within a single clip rectangle. The third case is
// covered by the two together, as they touch at column 10, but is refused and leaves its pixel
// white.
TEST(Rop2Pens, OnePixelRectanglesThroughAClipList) {
    SmallPage page;
    PDEV* pdev = page.pdev();
    RECTL list[] = {RECTL{0, 0, 10, 10}, RECTL{10, 0, 20, 10}};
    pdev->clip.bPresent = 1;
    pdev->clip.prcl = list;
    pdev->clip.c = 2;
    struct {
        RECTL r;
        BOOL ok;
    } cases[] = {
        {{4, 4, 5, 5}, TRUE},    // inside the first
        {{15, 9, 16, 10}, TRUE}, // inside the second
        {{9, 4, 11, 5}, FALSE},  // straddles the two
        {{25, 4, 26, 5}, FALSE}, // outside both
    };
    for (auto c : cases) {
        EXPECT_EQ(
            isValidateCoordinate(pdev, page.trivial(), c.r.left, c.r.top, c.r.right, c.r.bottom),
            c.ok);
        EXPECT_EQ(Rop2ToBandSurface(page.so(), page.trivial(), nullptr, c.r.left, c.r.top,
                                    c.r.right, c.r.bottom, R2_BLACK),
                  c.ok);
        EXPECT_EQ(page.White(c.r.left, c.r.top), !c.ok);
    }
    // The clip list points into the local array, which is gone before the page is destroyed.
    pdev->clip = CLIPLIST{};
}

TEST(Rop2Pens, AbortFailsEveryFillAfterIt) {
    SmallPage page;
    tsengine::SetJobAborted(page.hdev(), true);
    EXPECT_FALSE(PatBlt(page, RECTL{0, 0, 8, 8}, 0, 0x0000));
    // Taking the engine's abort back does not help: the first refused fill left PDEV_ABORT set in
    // the PDEV, and the next fill fails on it too.
    tsengine::SetJobAborted(page.hdev(), false);
    EXPECT_TRUE(page.pdev()->ulFlags & PDEV_ABORT);
    EXPECT_FALSE(PatBlt(page, RECTL{0, 0, 8, 8}, 0, 0x0000));
    EXPECT_EQ(page.bits(), std::vector<BYTE>(256, 0xFF));
}

} // namespace
