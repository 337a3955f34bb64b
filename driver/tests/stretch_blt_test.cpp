// DrvStretchBlt: nearest-pixel scaling of 1-, 4-, 8- and 24-bit sources,
// halftoned; everything else through the engine in HALFTONE mode.
#include "raster_fixture.h"
#include "source_images.h"
#include "tsgdi.h"

#include <string>

namespace {

using namespace tsgdi;

// The mode passed is COLORONCOLOR, so a HALFTONE seen in an engine call was set by the driver.
BOOL Stretch(SmallPage& page, const tstest::SourceImage& src, CLIPOBJ* pco, RECTL to, RECTL from) {
    return DrvStretchBlt(page.so(), src.so(), nullptr, pco, src.xlo(), nullptr, nullptr, &to, &from,
                         nullptr, COLORONCOLOR);
}

// Which source column (or row) each destination column (row) takes: the
// source is white with one black column (row) at a time.
std::vector<int> ColumnMap(LONG sw, LONG dw, ULONG format) {
    // -1 marks a destination column that no pass turns black, so a gap in the scaling shows up in
    // the comparison. Each pass draws on a fresh page, which ties a black pixel to source column j
    // alone.
    std::vector<int> map(static_cast<size_t>(dw), -1);
    for (LONG j = 0; j < sw; ++j) {
        SmallPage page(32, 8);
        auto src = tstest::MakeSource(format, false, sw, 1,
                                      [j](LONG x, LONG) { return x == j ? 0u : 0xFFFFFFu; });
        EXPECT_TRUE(Stretch(page, src, page.trivial(), RECTL{0, 2, dw, 3}, RECTL{0, 0, sw, 1}));
        for (LONG x = 0; x < dw; ++x) {
            if (!page.White(x, 2)) {
                map[static_cast<size_t>(x)] = static_cast<int>(j);
            }
        }
    }
    return map;
}

std::vector<int> RowMap(LONG sh, LONG dh) {
    std::vector<int> map(static_cast<size_t>(dh), -1);
    for (LONG j = 0; j < sh; ++j) {
        SmallPage page(8, 32);
        auto src = tstest::MakeSource(BMF_8BPP, true, 1, sh,
                                      [j](LONG, LONG y) { return y == j ? 0u : 0xFFFFFFu; });
        EXPECT_TRUE(Stretch(page, src, page.trivial(), RECTL{2, 0, 3, dh}, RECTL{0, 0, 1, sh}));
        for (LONG y = 0; y < dh; ++y) {
            if (!page.White(2, y)) {
                map[static_cast<size_t>(y)] = static_cast<int>(j);
            }
        }
    }
    return map;
}

TEST(StretchBlt, RowAndColumnMaps) {
    EXPECT_EQ(RowMap(10, 20),
              (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}));
    EXPECT_EQ(RowMap(20, 10), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    for (ULONG format : {ULONG{BMF_1BPP}, ULONG{BMF_4BPP}, ULONG{BMF_8BPP}, ULONG{BMF_24BPP}}) {
        // The expected maps equal ceil((i + 1) * source / destination) - 1, the last source pixel
        // that each destination pixel touches. From 7 to 3 that is ceil(2.33) - 1 = 2, then 4 and
        // 6.
        EXPECT_EQ(ColumnMap(7, 3, format), (std::vector<int>{2, 4, 6})) << format;
        EXPECT_EQ(ColumnMap(3, 7, format), (std::vector<int>{0, 0, 1, 1, 2, 2, 2})) << format;
    }
}

// A source with a picture that shows mirroring: black left column and top row.
tstest::SourceImage Corner(ULONG format) {
    return tstest::MakeSource(format, false, 6, 5,
                              [](LONG x, LONG y) { return x == 0 || y == 0 ? 0u : 0xFFFFFFu; });
}

TEST(StretchBlt, MirroredDestinationIsDrawnUnmirroredWithAndWithoutAComplexClip) {
    for (ULONG format : {ULONG{BMF_8BPP}, ULONG{BMF_24BPP}}) {
        auto src = Corner(format);
        SmallPage plain(32, 16), mirrored(32, 16), clipped(32, 16);
        // The three parts tile the 32 by 16 page without overlap, so the clipped picture must
        // equal the plain one. Their edges at row 5 and column 10 cut through the destination,
        // which would expose a scaling that starts afresh in each part.
        tsengine::Clip parts(clipped.size(),
                             {RECTL{0, 0, 32, 5}, RECTL{0, 5, 10, 16}, RECTL{10, 5, 32, 16}});
        ASSERT_TRUE(Stretch(plain, src, plain.trivial(), RECTL{3, 2, 15, 12}, RECTL{0, 0, 6, 5}));
        ASSERT_TRUE(
            Stretch(mirrored, src, mirrored.trivial(), RECTL{15, 12, 3, 2}, RECTL{0, 0, 6, 5}));
        ASSERT_TRUE(Stretch(clipped, src, parts.get(), RECTL{15, 12, 3, 2}, RECTL{0, 0, 6, 5}));
        EXPECT_EQ(mirrored.Picture(), plain.Picture()) << format;
        EXPECT_EQ(clipped.Picture(), plain.Picture()) << format;
        // Each source pixel covers 2 by 2 page pixels. The black left column lands on x 3 and 4;
        // mirroring would move it to 13 and 14.
        EXPECT_FALSE(plain.White(3, 5));  // the black left column
        EXPECT_TRUE(plain.White(14, 11)); // the white corner
    }
}

TEST(StretchBlt, OversizedSourceRectangleTakesTheWholeBitmap) {
    auto src = Corner(BMF_8BPP);
    SmallPage whole(32, 16), oversized(32, 16);
    ASSERT_TRUE(Stretch(whole, src, whole.trivial(), RECTL{0, 0, 12, 10}, RECTL{0, 0, 6, 5}));
    // This rectangle is 38 by 29, larger than the 6 by 5 bitmap, so its origin (2, 1) is dropped
    // as well and the picture starts at the bitmap's first pixel.
    ASSERT_TRUE(
        Stretch(oversized, src, oversized.trivial(), RECTL{0, 0, 12, 10}, RECTL{2, 1, 40, 30}));
    EXPECT_EQ(oversized.Picture(), whole.Picture());
}

TEST(StretchBlt, DestinationAbovePageKeepsItsProportions) {
    // Ten rows, row k black when k is odd, stretched to 20 rows starting 6
    // above the page: page row y shows source row (y + 6) / 2.
    auto src = tstest::MakeSource(BMF_8BPP, true, 4, 10,
                                  [](LONG, LONG y) { return y % 2 ? 0u : 0xFFFFFFu; });
    SmallPage page(8, 16);
    ASSERT_TRUE(Stretch(page, src, page.trivial(), RECTL{0, -6, 4, 14}, RECTL{0, 0, 4, 10}));
    // Page row 0 shows source row 3, which is black. Fitting the source to the 14 visible rows
    // alone would start at row 0, which is white.
    for (LONG y = 0; y < 14; ++y) {
        EXPECT_EQ(page.White(1, y), ((y + 6) / 2) % 2 == 0) << y;
    }
    // A destination whose only row on the page is its last goes to the engine.
    tsengine::ClearDrawCalls();
    ASSERT_TRUE(Stretch(page, src, page.trivial(), RECTL{0, -9, 4, 1}, RECTL{0, 0, 4, 10}));
    ASSERT_EQ(tsengine::DrawCalls().size(), 1u);
    EXPECT_EQ(tsengine::DrawCalls()[0].kind, tsengine::DrawCall::StretchBlt);
}

TEST(StretchBlt, DeclinedSourcesGoToTheEngineInHalftoneMode) {
    for (ULONG format : {ULONG{BMF_16BPP}, ULONG{BMF_32BPP}}) {
        auto src = tstest::MakeSource(format, true, 2, 2, [](LONG, LONG) { return 0u; });
        SmallPage page(16, 8);
        // The call log is shared, so it is cleared to count this stretch alone.
        tsengine::ClearDrawCalls();
        ASSERT_TRUE(Stretch(page, src, page.trivial(), RECTL{0, 0, 8, 8}, RECTL{0, 0, 2, 2}));
        auto calls = tsengine::DrawCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].iMode, static_cast<ULONG>(HALFTONE));
        EXPECT_EQ(page.Picture().substr(0, 17), "########........\n") << format;
    }
    // The driver's own formats are not handed over.
    auto src = tstest::MakeSource(BMF_4BPP, true, 2, 2, [](LONG, LONG) { return 0u; });
    SmallPage page(16, 8);
    tsengine::ClearDrawCalls();
    ASSERT_TRUE(Stretch(page, src, page.trivial(), RECTL{0, 0, 8, 8}, RECTL{0, 0, 2, 2}));
    EXPECT_TRUE(tsengine::DrawCalls().empty());
    // Nor is an aborted document drawn on by either.
    tsengine::SetJobAborted(page.hdev(), true);
    auto wide = tstest::MakeSource(BMF_32BPP, true, 2, 2, [](LONG, LONG) { return 0u; });
    std::vector<BYTE> before = page.bits();
    // The target is the right half, which the earlier stretch left white, so any black drawn after
    // the abort would change the saved bits.
    EXPECT_FALSE(Stretch(page, wide, page.trivial(), RECTL{8, 0, 16, 8}, RECTL{0, 0, 2, 2}));
    EXPECT_EQ(page.bits(), before);
    EXPECT_TRUE(tsengine::DrawCalls().empty());
}

TEST(StretchBlt, AStretchWithinThePageReadsItsRowsAsTheyWere) {
    // Rows 0..3 of the page, row 0 black, doubled onto rows 2..9.
    SmallPage page(32, 16);
    tsengine::Xlate mono(std::vector<ULONG>{0x000000, 0xFFFFFF});
    for (LONG x = 0; x < 32; ++x) {
        page.Set(x, 0, false);
    }
    // Source rows 2 and 3 are also the first destination rows, so a plain top-down copy would turn
    // them black before they are read.
    RECTL to{0, 2, 32, 10}, from{0, 0, 32, 4};
    ASSERT_TRUE(DrvStretchBlt(page.so(), page.so(), nullptr, page.trivial(), mono.get(), nullptr,
                              nullptr, &to, &from, nullptr, COLORONCOLOR));
    EXPECT_EQ(page.WhiteIn(0, 2, 32, 2), 0);
    // The last two arguments are a width and a height, so this counts rows 4 to 9. Rows 6 and 7
    // come from source row 2; read after it was overwritten, they would be black and the count
    // would fall below 192.
    EXPECT_EQ(page.WhiteIn(0, 4, 32, 6), 32 * 6);
}

TEST(StretchBlt, GrayBufferHoldsTheSourceFromItsRectangleAndIsKept) {
    auto src = tstest::MakeSource(BMF_24BPP, false, 40, 30,
                                  [](LONG x, LONG) { return x >= 30 ? 0u : 0xFFFFFFu; });
    SmallPage page(64, 32);
    ASSERT_TRUE(Stretch(page, src, page.trivial(), RECTL{0, 0, 20, 20}, RECTL{20, 10, 40, 30}));
    // One byte is kept for each pixel of the 20 by 20 source rectangle, 400 in all, instead of the
    // 1200 of the whole 40 by 30 bitmap.
    EXPECT_EQ(page.pdev()->cjGrayBuf, 20u * 20u);
    EXPECT_TRUE(page.White(9, 5));
    EXPECT_FALSE(page.White(10, 5)); // source column 30 on
    BYTE* kept = page.pdev()->pjGrayBuf;
    // This stretch needs 10 by 10 bytes, which fit in the 400 already there, so the buffer is
    // reused and the pointer stays the same.
    ASSERT_TRUE(Stretch(page, src, page.trivial(), RECTL{30, 0, 40, 10}, RECTL{30, 20, 40, 30}));
    EXPECT_EQ(page.pdev()->pjGrayBuf, kept);
}

} // namespace
