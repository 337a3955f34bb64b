// EngStretchBlt onto a 1-bit surface: nearest-pixel scaling, mirroring, the
// engine's own halftone, and geometry at and past every edge.
#include "source_images.h"
#include "surface_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The left half of the page must stay black in both modes; the right half shows whether the
// mid-gray is screened into a pattern or cut to one colour.
TEST(EngineStretchBlt, HalftoneScreensEveryDepth) {
    // Left half black, right half mid-gray, scaled from 2 x 1 to 16 x 8.
    for (ULONG format : tstest::kAllFormats) {
        auto src = tstest::MakeSource(
            format, false, 2, 1, [](LONG x, LONG) { return x == 0 ? 0u : tstest::GrayColor(120); });
        for (ULONG mode : {ULONG{HALFTONE}, ULONG{COLORONCOLOR}}) {
            tsengine::Bitmap page(16, 8, BMF_1BPP);
            White(page);
            RECTL to{0, 0, 16, 8}, from{0, 0, 2, 1};
            ASSERT_TRUE(EngStretchBlt(page.so(), src.so(), nullptr, nullptr, src.xlo(), nullptr,
                                      nullptr, &to, &from, nullptr, mode));
            int left = 0, right = 0;
            for (LONG y = 0; y < 8; ++y) {
                for (LONG x = 0; x < 16; ++x) {
                    (x < 8 ? left : right) += page.Pixel(x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(left, 0) << format;
            if (format == BMF_1BPP) {
                continue; // two entries: the gray is black or white
            }
            if (mode == HALFTONE) {
                // About 120 / 256 of each 8 x 8 cell is white.
                EXPECT_GE(right, 26) << format;
                // The right half is one 8 x 8 cell, so 64 * 120 / 256 = 30 white pixels are
                // expected; the bounds leave 4 either way.
                EXPECT_LE(right, 34) << format;
            } else {
                // Unscreened, each pixel goes to the nearer of black and white, and 120 lies below
                // the middle of 0 to 255.
                EXPECT_EQ(right, 0) << format;
            }
        }
    }
}

TEST(EngineStretchBlt, NearestPixelsAndMirroring) {
    // Source columns black, white, white.
    auto src = tstest::MakeSource(BMF_8BPP, true, 3, 1,
                                  [](LONG x, LONG) { return x == 0 ? 0u : 0xFFFFFFu; });
    // The expected rows follow from sampling at pixel centres. For 7 pixels from 3, x = 1 reads (1
    // + 0.5) * 3 / 7 = 0.64, column 0 and black, while x = 2 reads 1.07, column 1 and white. For 3
    // pixels from -3 to 3 the step is 2, so the centres read -2, 0 and 2: nothing drawn, black,
    // white.
    struct {
        RECTL to;
        RECTL from;
        const char* row;
    } cases[] = {
        {{0, 0, 7, 1}, {0, 0, 3, 1}, "##......"},
        {{7, 0, 0, 1}, {0, 0, 3, 1}, ".....##."},  // right to left: mirrored
        {{0, 0, 7, 1}, {3, 0, 0, 1}, ".....##."},  // so is a mirrored source
        {{0, 0, 3, 1}, {-3, 0, 3, 1}, ".#......"}, // columns before the source are not drawn
        {{0, 0, 4, 1}, {-1, 0, 1, 1}, "..##...."},
        {{0, 0, 0, 1}, {0, 0, 3, 1}, "........"}, // empty
    };
    for (const auto& c : cases) {
        tsengine::Bitmap page(8, 1, BMF_1BPP);
        White(page);
        RECTL to = c.to, from = c.from;
        ASSERT_TRUE(EngStretchBlt(page.so(), src.so(), nullptr, nullptr, src.xlo(), nullptr,
                                  nullptr, &to, &from, nullptr, COLORONCOLOR));
        EXPECT_EQ(Row(page, 0, 8), c.row) << c.to.left << "," << c.from.left;
    }
}

// The source is a single black pixel, so the black count equals the number of page pixels drawn.
// Calls that draw nothing must still return TRUE.
TEST(EngineStretchBlt, HostileGeometryStaysInsideBothBitmaps) {
    auto one = tstest::MakeSource(BMF_24BPP, false, 1, 1, [](LONG, LONG) { return 0u; });
    struct {
        // The widest rectangles span 0xFFFFFFFE, more than a LONG holds, so widths need wider
        // arithmetic. As a source, such a span over 32 pixels steps about 134 million columns at a
        // time, and no centre lands on column 0, hence 0 black.
        LONG cx, cy;
        RECTL to;
        RECTL from;
        int black;
    } cases[] = {
        {1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, 1},
        {1, 1, {-5, -5, 5, 5}, {0, 0, 1, 1}, 1},
        {32, 9, {-100000, -7, 100000, 0x7FFFFFFF}, {0, 0, 1, 1}, 32 * 9},
        {32, 9, {-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, {0, 0, 1, 1}, 32 * 9},
        {32, 9, {0, 0, 32, 9}, {-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 0},
        {32, 9, {0, 0, 32, 9}, {1, 1, 2, 2}, 0},
        {32, 9, {32, 9, 40, 20}, {0, 0, 1, 1}, 0},
        {32, 9, {5, 5, 5, 9}, {0, 0, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        tsengine::Bitmap page(c.cx, c.cy, BMF_1BPP);
        White(page);
        RECTL to = c.to, from = c.from;
        ASSERT_TRUE(EngStretchBlt(page.so(), one.so(), nullptr, nullptr, one.xlo(), nullptr,
                                  nullptr, &to, &from, nullptr, HALFTONE));
        int black = 0;
        for (LONG y = 0; y < c.cy; ++y) {
            for (LONG x = 0; x < c.cx; ++x) {
                black += page.Pixel(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(black, c.black) << c.to.left << "," << c.to.right << "," << c.from.left;
    }
}

TEST(EngineStretchBlt, ClipMaskDeviceSourceAndRecord) {
    // The call record is not tied to this test's objects, so it is emptied first for the count
    // below to hold.
    tsengine::ClearDrawCalls();
    auto src = tstest::MakeSource(BMF_32BPP, true, 2, 2, [](LONG, LONG) { return 0u; });
    tsengine::Bitmap page(8, 2, BMF_1BPP);
    White(page);
    // Unclipped, the black source would cover all 16 pixels; right and bottom edges are exclusive,
    // so only columns 0 and 1 of row 0 and 6 and 7 of row 1 may change.
    tsengine::Clip clip(SIZEL{8, 2}, {RECTL{0, 0, 2, 1}, RECTL{6, 1, 8, 2}});
    RECTL to{0, 0, 8, 2}, from{0, 0, 2, 2};
    ASSERT_TRUE(EngStretchBlt(page.so(), src.so(), nullptr, clip.get(), src.xlo(), nullptr, nullptr,
                              &to, &from, nullptr, HALFTONE));
    EXPECT_EQ(Row(page, 0, 8), "##......");
    EXPECT_EQ(Row(page, 1, 8), "......##");
    EXPECT_FALSE(EngStretchBlt(page.so(), src.so(), page.so(), nullptr, src.xlo(), nullptr, nullptr,
                               &to, &from, nullptr, HALFTONE));
    HSURF device = EngCreateDeviceSurface(nullptr, SIZEL{2, 2}, BMF_8BPP);
    EXPECT_FALSE(EngStretchBlt(page.so(), EngLockSurface(device), nullptr, nullptr, nullptr,
                               nullptr, nullptr, &to, &from, nullptr, HALFTONE));
    EngDeleteSurface(device);
    auto calls = tsengine::DrawCalls();
    // Refused calls are recorded too: one success, one with a mask and one from a device surface
    // make 3.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, tsengine::DrawCall::StretchBlt);
    EXPECT_EQ(calls[0].iMode, static_cast<ULONG>(HALFTONE));
}

} // namespace
