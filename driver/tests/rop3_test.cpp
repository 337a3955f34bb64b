// Ternary raster operations: the operator table, the source fetch and the
// 1-bit source road, the work-buffer loop and the pattern cell.
#include "blt_dispatch.h"
#include "halftone.h"
#include "raster_fixture.h"
#include "tsgdi.h"
#include "rop3.h"

namespace {

using namespace tsgdi;

TEST(Rop3, EveryCodeAppliedToItsOperandsGivesItself) {
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(ApplyRop3(static_cast<BYTE>(c), 0xAA, 0xCC, 0xF0), c) << c;
    }
}

TEST(Rop3, RetrieveSrcByteStaysInsideTheRow) {
    const BYTE row[2] = {0b10110011, 0b01011100};
    struct {
        LONG bit;
        BYTE want;
    } cases[] = {
        {0, 0b10110011},  {3, 0b10011010},  {8, 0b01011100}, {11, 0b11100000},
        {-3, 0b00010110}, {15, 0b00000000}, {16, 0},         {-8, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(RetrieveSrcByte(row, 2, c.bit), c.want) << c.bit;
    }
}

// A 1-bit source of 21 x 5 pixels with an irregular picture.
std::unique_ptr<tsengine::Bitmap> MonoSource(bool topDown) {
    auto src = std::make_unique<tsengine::Bitmap>(21, 5, BMF_1BPP, topDown);
    for (LONG y = 0; y < 5; ++y) {
        for (LONG x = 0; x < 21; ++x) {
            src->SetPixel(x, y, ((x * x + 5 * y + (x >> 2)) % 7) < 3 ? 1 : 0);
        }
    }
    return src;
}

// The ROP3 road with a source at odd positions on both sides, pixel by pixel
// against the rule; pixels without a source pixel stay as they were.
TEST(Rop3, MonoSourceAtAnOddPositionKeepsItsAlignment) {
    for (bool topDown : {true, false}) {
        for (BYTE rop3 : {0xCC, 0x88, 0x66, 0xEE, 0x33}) {
            SCOPED_TRACE(testing::Message() << "rop " << int(rop3) << " topdown " << topDown);
            auto src = MonoSource(topDown);
            SmallPage page;
            page.Stripes();
            SmallPage before;
            before.Stripes();
            tsengine::Brush white(0xFFFFFF);
            RECTL rect{5, 3, 40, 12}; // wider and taller than the source from (3, 1)
            POINTL from{3, 1};
            ASSERT_TRUE(DrvBitBlt(page.so(), src->so(), nullptr, page.trivial(), nullptr, &rect,
                                  &from, nullptr, white.get(), nullptr, rop3 * 0x101u));
            for (LONG y = 0; y < 32; ++y) {
                for (LONG x = 0; x < 64; ++x) {
                    bool d = before.White(x, y);
                    LONG sx = x - 5 + 3, sy = y - 3 + 1;
                    bool covered = x >= 5 && x < 40 && y >= 3 && y < 12 && sx < 21 && sy < 5;
                    bool want = d;
                    if (covered) {
                        int s = static_cast<int>(src->Pixel(sx, sy));
                        want = (rop3 >> (4 + 2 * s + d)) & 1; // pattern white
                    }
                    ASSERT_EQ(page.White(x, y), want) << x << "," << y;
                }
            }
        }
    }
}

TEST(Rop3, CrosswiseColoursInvertTheSourceForThatCallOnly) {
    auto src = MonoSource(true);
    tsengine::Xlate crosswise(std::vector<ULONG>{0xFFFFFF, 0x000000});
    tsengine::Brush white(0xFFFFFF);
    POINTL from{0, 0};
    // An early return (no rectangle within the clip) must not leave it set.
    SmallPage page;
    tsengine::Clip corner(page.size(), RECTL{0, 0, 4, 4});
    RECTL away{30, 20, 40, 25};
    EXPECT_FALSE(MyBitBlt(page.so(), src->so(), nullptr, corner.get(), crosswise.get(), &away,
                          &from, nullptr, white.get(), nullptr, 0xCCCC, nullptr, FALSE));
    EXPECT_FALSE(page.pdev()->ulFlags & PDEV_MONOINVERT);

    RECTL rect{0, 0, 21, 5};
    SmallPage plain, inverted;
    ASSERT_TRUE(MyBitBlt(plain.so(), src->so(), nullptr, plain.trivial(), nullptr, &rect, &from,
                         nullptr, white.get(), nullptr, 0xCCCC, nullptr, FALSE));
    ASSERT_TRUE(MyBitBlt(inverted.so(), src->so(), nullptr, inverted.trivial(), crosswise.get(),
                         &rect, &from, nullptr, white.get(), nullptr, 0xCCCC, nullptr, FALSE));
    for (LONG x = 0; x < 21; ++x) {
        EXPECT_NE(plain.White(x, 2), inverted.White(x, 2)) << x;
    }
    EXPECT_FALSE(inverted.pdev()->ulFlags & PDEV_MONOINVERT);
}

TEST(Rop3, WorkBufferLoopAndItsBatch) {
    SmallPage page;
    PDEV* pdev = page.pdev();
    // A work buffer of 20 x 4 pixels (stride 4): columns alternate.
    std::vector<BYTE> work(4 * 4, 0xAA);
    pdev->pjWorkBits = static_cast<BYTE*>(EngAllocMem(0, 16, kPoolTag));
    std::copy(work.begin(), work.end(), pdev->pjWorkBits);
    pdev->cjWorkBits = 16;
    tsengine::Bitmap source(20, 4, BMF_8BPP);
    POINTL from{0, 0};
    RECTL target{3, 2, 30, 10};
    PatternCell cell{};
    std::fill(std::begin(cell.bytes), std::end(cell.bytes), 0xFF);
    cell.iLayout = 1;
    ASSERT_TRUE(
        Rop4OpToBandSurface(pdev, 4, &target, 0xCC, &cell, source.so(), &from, nullptr, page.so()));
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            bool inside = x >= 3 && x < 23 && y >= 2 && y < 6; // 20 x 4 work pixels
            bool want = inside ? ((x - 3) % 2 == 0) : true;
            ASSERT_EQ(page.White(x, y), want) << x << "," << y;
        }
    }
    // The batch: each rectangle takes the work pixels at its own offset.
    std::fill(page.bits().begin(), page.bits().end(), 0xFF);
    pdev->batch.arcl[0] = RECTL{4, 2, 6, 3};
    pdev->batch.arcl[1] = RECTL{10, 5, 12, 6};
    pdev->batch.c = 2;
    pdev->ulFlags |= PDEV_BATCH;
    ASSERT_TRUE(
        Rop4OpToBandSurface(pdev, 4, &target, 0x33, &cell, source.so(), &from, nullptr, page.so()));
    EXPECT_FALSE(pdev->ulFlags & PDEV_BATCH);
    EXPECT_FALSE(page.White(5, 2) == page.White(4, 2));
    EXPECT_TRUE(page.White(4, 2));  // work pixel 1 is black, inverted
    EXPECT_FALSE(page.White(5, 2)); // work pixel 2 is white, inverted
    EXPECT_TRUE(page.White(10, 6));
}

TEST(Rop3, EightAndTwentyFourBitSourcesAreScreenedAtTheSourceOrigin) {
    // A black source (gray 5) under DSa on a white page: black but for the
    // pixel of threshold 4 at (0, 7) of the screen, counted from the source's
    // corner, not the page's.
    for (ULONG format : {ULONG{BMF_8BPP}, ULONG{BMF_24BPP}}) {
        SCOPED_TRACE(format);
        SmallPage page;
        tsengine::Bitmap source(8, 8, format);
        tsengine::Xlate black(std::vector<ULONG>(256, 0));
        tsengine::Xlate bgr(PAL_BGR);
        tsengine::Brush white(0xFFFFFF);
        RECTL rect{3, 2, 11, 10};
        POINTL from{0, 0};
        EXPECT_TRUE(DrvBitBlt(page.so(), source.so(), nullptr, page.trivial(),
                              format == BMF_8BPP ? black.get() : bgr.get(), &rect, &from, nullptr,
                              white.get(), nullptr, 0x8888));
        for (LONG y = 0; y < 32; ++y) {
            for (LONG x = 0; x < 64; ++x) {
                bool inside = x >= 3 && x < 11 && y >= 2 && y < 10;
                ASSERT_EQ(page.White(x, y), !inside || (x == 3 && y == 9)) << x << "," << y;
            }
        }
    }
}

TEST(Rop3, PatternCellOfEachFamily) {
    SmallPage page;
    tsengine::Brush black(0x000000);
    PatternCell cell{};
    PatternProcess(page.pdev(), black.get(), nullptr, &cell, kBrushSolid, 0xB8);
    EXPECT_EQ(std::vector<BYTE>(cell.bytes, cell.bytes + 8),
              std::vector<BYTE>(dither_table[5].begin(), dither_table[5].end()));
    BYTE out[3];
    EXPECT_EQ(GetYPatternArray(3, 12, cell.bytes, out, cell.iLayout, TRUE), 0);
    EXPECT_EQ(out[0], dither_table[5][4]);
    EXPECT_EQ(out[2], dither_table[5][4]);

    page.pdev()->iHalftone = 0;
    PatternProcess(page.pdev(), black.get(), nullptr, &cell, kBrushSolid, 0xB8);
    EXPECT_EQ(cell.iLayout, 0u);
    const BYTE* level = &Pattern75x45P2[GrayMap75x45[5] * 18];
    EXPECT_EQ(std::vector<BYTE>(cell.bytes, cell.bytes + 18), std::vector<BYTE>(level, level + 18));
    EXPECT_EQ(GetYPatternArray(17, 8, cell.bytes, out, cell.iLayout, TRUE), 2);
    EXPECT_EQ(out[2], level[2 * 3 + 2]);
}

} // namespace
