// The engine's own drawing on 1-bit surfaces.
#include "ts_engine_draw.h"

#include <gtest/gtest.h>

namespace {

std::string Row(const tsengine::Bitmap& b, LONG y, LONG n) {
    std::string s;
    for (LONG x = 0; x < n; ++x) {
        s += b.Pixel(x, y) ? '.' : '#';
    }
    return s;
}

TEST(EngineDrawing, BitBltRopsOnAOneBitPage) {
    // Page bits D = 0xAA, source S = 0xCC, pattern P from the brush.
    struct {
        ROP4 rop4;
        ULONG color;
        BYTE want;
    } cases[] = {
        {0xCCCC, 0, 0xCC},        {0x6666, 0, 0x66}, {0x8888, 0, 0x88},
        {0xF0F0, 0xFFFFFF, 0xFF}, {0xF0F0, 0, 0x00}, {0x5A5A, 0xFFFFFF, 0x55},
        {0xB8B8, 0xFFFFFF, 0xBB}, {0xB8B8, 0, 0x88}, {0x5555, 0, 0x55},
        {0x0000, 0, 0x00},
    };
    for (auto c : cases) {
        tsengine::Bitmap page(8, 2, BMF_1BPP);
        tsengine::Bitmap src(8, 2, BMF_1BPP, false);
        for (LONG y = 0; y < 2; ++y) {
            page.Row(y)[0] = 0xAA;
            src.Row(y)[0] = 0xCC;
        }
        tsengine::Brush brush(c.color);
        RECTL rect{0, 0, 8, 2};
        POINTL from{0, 0};
        ASSERT_TRUE(EngBitBlt(page.so(), src.so(), nullptr, nullptr, nullptr, &rect, &from, nullptr,
                              brush.get(), nullptr, c.rop4));
        EXPECT_EQ(page.Row(1)[0], c.want) << std::hex << c.rop4;
    }
}

TEST(EngineDrawing, MaskChoosesForegroundOrBackground) {
    tsengine::Bitmap page(8, 1, BMF_1BPP);
    tsengine::Bitmap mask(8, 1, BMF_1BPP);
    mask.Row(0)[0] = 0xF0;
    tsengine::Brush black(0);
    RECTL rect{0, 0, 8, 1};
    POINTL at{0, 0};
    page.Row(0)[0] = 0xFF;
    // Foreground PATCOPY where the mask is 1, background NOP elsewhere.
    ASSERT_TRUE(EngBitBlt(page.so(), nullptr, mask.so(), nullptr, nullptr, &rect, nullptr, &at,
                          black.get(), nullptr, 0xAAF0));
    EXPECT_EQ(page.Row(0)[0], 0x0F);
}

TEST(EngineDrawing, PatternBrushClipAndOverlappingCopy) {
    tsengine::Bitmap page(16, 4, BMF_1BPP);
    tsengine::Brush hatch(tsengine::HS_VERTICAL, 0, 0xFFFFFF, nullptr, nullptr);
    tsengine::Clip clip(SIZEL{16, 4}, {RECTL{0, 0, 6, 2}, RECTL{10, 2, 16, 4}});
    for (LONG y = 0; y < 4; ++y) {
        page.Row(y)[0] = page.Row(y)[1] = 0xFF;
    }
    RECTL all{0, 0, 16, 4};
    ASSERT_TRUE(EngBitBlt(page.so(), nullptr, nullptr, clip.get(), nullptr, &all, nullptr, nullptr,
                          hatch.get(), nullptr, 0xF0F0));
    EXPECT_EQ(Row(page, 0, 16), "....#...........");
    EXPECT_EQ(Row(page, 3, 16), "............#...");
    // A copy within the same bitmap reads the bits as they were.
    RECTL shifted{1, 0, 16, 4};
    POINTL from{0, 0};
    ASSERT_TRUE(EngBitBlt(page.so(), page.so(), nullptr, nullptr, nullptr, &shifted, &from, nullptr,
                          nullptr, nullptr, 0xCCCC));
    EXPECT_EQ(Row(page, 0, 16), ".....#..........");
    EXPECT_FALSE(EngBitBlt(page.so(), nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr,
                           nullptr, nullptr, 0xCCCC)); // a source operation without a source
}

TEST(EngineDrawing, PaintAndEraseAndTheirRecord) {
    tsengine::ClearDrawCalls();
    tsengine::Bitmap page(16, 2, BMF_1BPP);
    tsengine::Clip clip(SIZEL{16, 2}, RECTL{4, 0, 12, 2});
    tsengine::Brush white(0xFFFFFF);
    ASSERT_TRUE(EngPaint(page.so(), clip.get(), white.get(), nullptr, 0x0B0D)); // COPYPEN
    EXPECT_EQ(Row(page, 1, 16), "####........####");
    RECTL part{0, 0, 6, 1};
    ASSERT_TRUE(EngEraseSurface(page.so(), &part, 0xFFFFFFFF));
    EXPECT_EQ(Row(page, 0, 16), "............####");
    auto calls = tsengine::DrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, tsengine::DrawCall::Paint);
    EXPECT_EQ(calls[0].mix, 0x0B0Du);
    EXPECT_EQ(calls[1].kind, tsengine::DrawCall::Erase);
}

} // namespace
