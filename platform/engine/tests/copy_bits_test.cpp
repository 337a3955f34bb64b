// EngCopyBits onto a 1-bit surface from sources of every depth.
#include "source_images.h"
#include "surface_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Columns 0-2 black, 3-5 white, 6-7 black; row 2 white: the same whether
// halftoned or not.
ULONG Stripes(LONG x, LONG y) {
    if (y == 2) {
        return 0xFFFFFF;
    }
    return x >= 3 && x < 6 ? 0xFFFFFF : 0x000000;
}

// The copy starts at source column 1 and target column 5, so source columns 1-2 land on 5-6 and
// columns 6-7 on 10-11. The source has no column after that, so the page keeps its white there,
// and row 3 has no source row at all.
TEST(EngineCopyBits, EveryDepthInBothRowOrders) {
    for (ULONG format : tstest::kAllFormats) {
        for (bool topDown : {true, false}) {
            auto src = tstest::MakeSource(format, topDown, 8, 3, Stripes);
            tsengine::Bitmap page(24, 4, BMF_1BPP);
            for (LONG y = 0; y < 4; ++y) {
                // The page starts white, shown as dots, so a # in the rows below is a bit the copy
                // has cleared.
                page.Row(y)[0] = page.Row(y)[1] = page.Row(y)[2] = 0xFF;
            }
            RECTL to{5, 0, 20, 4}; // wider and taller than what the source holds
            POINTL from{1, 0};
            ASSERT_TRUE(EngCopyBits(page.so(), src.so(), nullptr, src.xlo(), &to, &from))
                << format << topDown;
            EXPECT_EQ(Row(page, 0, 24), ".....##...##............") << format << topDown;
            EXPECT_EQ(Row(page, 1, 24), ".....##...##............") << format << topDown;
            EXPECT_EQ(Row(page, 2, 24), "........................") << format << topDown;
            EXPECT_EQ(Row(page, 3, 24), "........................") << format << topDown;
        }
    }
}

// The source is entirely black, so a # marks exactly a pixel that was written.
TEST(EngineCopyBits, ReadsOnlyTheSourceAndWritesOnlyTheClip) {
    auto src = tstest::MakeSource(BMF_8BPP, false, 4, 4, [](LONG, LONG) { return 0u; });
    // A target pixel reads the source at its distance from to's corner plus from. With from.x =
    // -2, the four source columns land on 2-5; with to.left = -3, only source column 3 reaches the
    // page, at column 0. The last case has a width that does not fit a signed 32-bit value.
    struct {
        RECTL to;
        POINTL from;
        const char* row1;
    } cases[] = {
        {{0, 0, 8, 4}, {-2, -1}, "..####.."},        // origin before the source
        {{0, 0, 8, 4}, {3, 0}, "#......."},          // one column left
        {{0, 0, 8, 4}, {4, 0}, "........"},          // at the right edge
        {{0, 0, 8, 4}, {0, 4}, "........"},          // at the bottom edge
        {{6, 0, 100, 4}, {0, 0}, "......##"},        // past the page
        {{-3, -1, 5, 3}, {0, 0}, "#......."},        // before the page
        {{5, 0, 2, 4}, {0, 0}, "........"},          // inverted
        {{0, 0, 8, 4}, {0x7FFFFFFF, 0}, "........"}, // far away
        {{-0x7FFFFFFF, 0, 0x7FFFFFFF, 4}, {0, 0}, "........"},
    };
    for (const auto& c : cases) {
        tsengine::Bitmap page(8, 4, BMF_1BPP);
        for (LONG y = 0; y < 4; ++y) {
            page.Row(y)[0] = 0xFF;
        }
        // Copied because the cases are const and the call takes plain pointers.
        RECTL to = c.to;
        POINTL from = c.from;
        // Success is expected even where nothing overlaps: an empty copy is not an error.
        ASSERT_TRUE(EngCopyBits(page.so(), src.so(), nullptr, src.xlo(), &to, &from));
        EXPECT_EQ(Row(page, 1, 8), c.row1) << c.to.left << "," << c.from.x << "," << c.from.y;
    }
    // Through a complex clip only the region changes.
    tsengine::Bitmap page(8, 2, BMF_1BPP);
    page.Row(0)[0] = page.Row(1)[0] = 0xFF;
    // The region holds column 1 in both rows and columns 5-6 in row 1 only, which is the pattern
    // expected below, although the black source covers the whole page.
    tsengine::Clip clip(SIZEL{8, 2}, {RECTL{1, 0, 2, 2}, RECTL{5, 1, 7, 2}});
    RECTL to{0, 0, 8, 2};
    POINTL from{0, 0};
    auto wide = tstest::MakeSource(BMF_24BPP, true, 8, 2, [](LONG, LONG) { return 0u; });
    ASSERT_TRUE(EngCopyBits(page.so(), wide.so(), clip.get(), wide.xlo(), &to, &from));
    EXPECT_EQ(Row(page, 0, 8), ".#......");
    EXPECT_EQ(Row(page, 1, 8), ".#...##.");
}

// Two refusals are checked: a device surface as the source, which has no bits to read, and an
// 8-bit bitmap as the target.
TEST(EngineCopyBits, DeviceSurfacesAndOtherTargetsAreRefused) {
    // The log of drawing calls outlives a single test, so it is emptied for the count below to
    // cover these calls only.
    tsengine::ClearDrawCalls();
    HSURF device = EngCreateDeviceSurface(nullptr, SIZEL{8, 8}, BMF_1BPP);
    ASSERT_NE(device, nullptr);
    // The pointer is used only before EngDeleteSurface, since it refers to the surface's own
    // record.
    SURFOBJ* so = EngLockSurface(device);
    EXPECT_EQ(so->iType, STYPE_DEVICE);
    tsengine::Bitmap page(8, 8, BMF_1BPP);
    RECTL to{0, 0, 8, 8};
    POINTL from{0, 0};
    EXPECT_FALSE(EngCopyBits(page.so(), so, nullptr, nullptr, &to, &from));
    tsengine::Bitmap color(8, 8, BMF_8BPP);
    EXPECT_FALSE(EngCopyBits(color.so(), page.so(), nullptr, nullptr, &to, &from));
    EXPECT_TRUE(EngDeleteSurface(device));
    auto calls = tsengine::DrawCalls();
    // Refused calls are logged as well, so both attempts appear.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, tsengine::DrawCall::CopyBits);
}

} // namespace
