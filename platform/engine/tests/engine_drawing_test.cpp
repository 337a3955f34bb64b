// The engine's own drawing on 1-bit surfaces.
#include "ts_engine_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Renders the first n pixels of a row as text, left to right, so that a failed comparison shows
// the whole row. A 1 bit (white) becomes '.', a 0 bit (black) becomes '#'.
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
        // Both bytes of each code are equal, because the low byte applies where a mask is 1 and
        // the high byte where it is 0, and these blits pass no mask.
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
        // A fresh page for each case, since the blit overwrites D and the next case needs 0xAA
        // again.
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
        // Checking the second row also proves that the blit steps from one scan line to the next.
        EXPECT_EQ(page.Row(1)[0], c.want) << std::hex << c.rop4;
    }
}

// Blits over wide rectangles that begin and end inside words, from a brush
// (solid, hatch, or a 4-bit bitmap pattern with its own translation and
// origin) and from a 1-bit source whose colours a table turns round, under a
// clip of several rectangles: each pixel as the ROP3 of its pattern, source
// and page pixels (white is 1), the rest of the page untouched.
TEST(EngineDrawing, WideBlitsFollowThePixelRule) {
    constexpr LONG kW = 200, kH = 12;
    // The fixed seed makes the random pixels the same on each run, so a reported failure can be
    // repeated.
    std::mt19937 rng(11);
    auto fill = [&](tsengine::Bitmap& b, LONG w, LONG h) {
        for (LONG y = 0; y < h; ++y) {
            for (LONG x = 0; x < w; ++x) {
                b.SetPixel(x, y, rng() & 1);
            }
        }
    };
    // Larger than the page because the blit reads from an offset: the last source column used is
    // 13 + 186 = 199 and the last row 4 + 9 = 13, both inside 220 by 18.
    tsengine::Bitmap source(kW + 20, kH + 6, BMF_1BPP, false);
    fill(source, kW + 20, kH + 6);
    // Index 0 becomes white and index 1 black, which the expectation below mirrors as 1 - s.
    tsengine::Xlate inverted(std::vector<ULONG>{0xFFFFFF, 0});

    // Five by three pixels, so the tile's repeats do not line up with bytes or words.
    auto pattern = std::make_unique<tsengine::Bitmap>(5, 3, BMF_4BPP);
    for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 5; ++x) {
            pattern->SetPixel(x, y, static_cast<ULONG>(rng() % 16));
        }
    }
    // Splits the sixteen pattern colours at 8, the same threshold that patternWhite uses. The two
    // must change together.
    std::vector<ULONG> gray(16);
    for (ULONG i = 0; i < 16; ++i) {
        gray[i] = i < 8 ? 0 : 0xFFFFFF;
    }
    // The white pixels are recorded now because the brush takes ownership of the pattern just
    // after, leaving the pointer empty.
    std::vector<bool> patternWhite(15);
    for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 5; ++x) {
            patternWhite[static_cast<size_t>(y * 5 + x)] = pattern->Pixel(x, y) >= 8;
        }
    }
    tsengine::Brush bitmapBrush(std::move(pattern), std::make_unique<tsengine::Xlate>(gray),
                                nullptr, nullptr);
    tsengine::Brush hatch(tsengine::HS_DIAGCROSS, 0, 0xFFFFFF, nullptr, nullptr);
    tsengine::Brush white(0xFFFFFF), black(0);
    // In these rows a set bit is the white background and a clear bit the black hatch line.
    const BYTE* hatchBits = tsengine::HatchPattern(tsengine::HS_DIAGCROSS);

    enum class Pat { Black, White, Hatch, Bitmap };
    const struct {
        ROP4 rop3;
        Pat pat;
        bool xlate;
        POINTL origin;
    } cases[] = {
        {0xF0, Pat::Black, false, {0, 0}},  {0xF0, Pat::White, false, {0, 0}},
        {0xF0, Pat::Hatch, false, {3, 5}},  {0x5A, Pat::Bitmap, false, {-7, 2}},
        {0xA0, Pat::Bitmap, false, {2, 1}}, {0xCC, Pat::Black, false, {0, 0}},
        {0x66, Pat::Black, true, {0, 0}},   {0x88, Pat::Black, false, {0, 0}},
        {0xB8, Pat::Hatch, true, {1, 0}},   {0xE2, Pat::Bitmap, false, {4, 4}},
        {0x55, Pat::Black, false, {0, 0}},  {0x00, Pat::Black, false, {0, 0}},
    };
    // Both vertical edges fall inside a byte: the blit starts at bit 3 of the first byte and ends
    // before bit 6 of the byte that starts at 184.
    const RECTL rect{3, 1, 190, 11};
    const POINTL from{13, 4};
    // The rectangles leave gaps on purpose. Columns 129 and 130 lie in none of them, and in rows 0
    // to 5 nothing from 70 to 130 may change.
    tsengine::Clip clip(SIZEL{kW, kH},
                        {RECTL{0, 0, 70, 6}, RECTL{64, 6, 129, 12}, RECTL{131, 0, 200, 12}});
    for (const auto& c : cases) {
        tsengine::Bitmap page(kW, kH, BMF_1BPP);
        fill(page, kW, kH);
        // The expected value depends on the old page pixel, so a copy is kept before the blit
        // overwrites it.
        tsengine::Bitmap before(kW, kH, BMF_1BPP);
        for (LONG y = 0; y < kH; ++y) {
            for (LONG x = 0; x < kW; ++x) {
                before.SetPixel(x, y, page.Pixel(x, y));
            }
        }
        BRUSHOBJ* brush = c.pat == Pat::Black   ? black.get()
                          : c.pat == Pat::White ? white.get()
                          : c.pat == Pat::Hatch ? hatch.get()
                                                : bitmapBrush.get();
        // The blit takes pointers to mutable values, so each case passes copies and leaves the
        // shared constants alone.
        RECTL r = rect;
        POINTL src = from, origin = c.origin;
        ASSERT_TRUE(EngBitBlt(page.so(), source.so(), nullptr, clip.get(),
                              c.xlate ? inverted.get() : nullptr, &r, &src, nullptr, brush, &origin,
                              c.rop3 | c.rop3 << 8));
        // Half-open test, as for the target rectangle: left and top belong to a clip rectangle,
        // right and bottom do not.
        auto inClip = [&](LONG x, LONG y) {
            for (const RECTL& k : clip.Rects()) {
                if (x >= k.left && x < k.right && y >= k.top && y < k.bottom) {
                    return true;
                }
            }
            return false;
        };
        for (LONG y = 0; y < kH; ++y) {
            for (LONG x = 0; x < kW; ++x) {
                ULONG want = before.Pixel(x, y);
                if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom &&
                    inClip(x, y)) {
                    // The target's top left pixel (3,1) reads source pixel (13,4), so the source
                    // runs 10 columns and 3 rows ahead of the page.
                    ULONG s = source.Pixel(from.x + x - rect.left, from.y + y - rect.top);
                    s = c.xlate ? 1 - s : s;
                    // C++ gives a negative remainder for a negative operand, so 8 is added and the
                    // remainder taken again. With origin y 5 and row 1, -4 becomes 4.
                    const LONG px = ((x - c.origin.x) % 8 + 8) % 8,
                               py = ((y - c.origin.y) % 8 + 8) % 8;
                    const LONG bx = ((x - c.origin.x) % 5 + 5) % 5,
                               by = ((y - c.origin.y) % 3 + 3) % 3;
                    // For the hatch the leftmost pixel is the high bit, hence the shift by 7 - px.
                    const ULONG p = c.pat == Pat::White   ? 1
                                    : c.pat == Pat::Black ? 0
                                    : c.pat == Pat::Hatch
                                        ? (hatchBits[py] >> (7 - px)) & 1
                                        : patternWhite[static_cast<size_t>(by * 5 + bx)];
                    // A ROP3 code is a table of eight result bits indexed by pattern, source and
                    // page. For 0x66 with p 0, s 1 and page 0 the index is 2, and bit 2 of 0x66 is
                    // 1. The want on the right is still the old page pixel.
                    want = (c.rop3 >> (4 * p + 2 * s + want)) & 1;
                }
                ASSERT_EQ(page.Pixel(x, y), want)
                    << std::hex << c.rop3 << std::dec << " at " << x << "," << y;
            }
        }
    }
}

TEST(EngineDrawing, MaskChoosesForegroundOrBackground) {
    tsengine::Bitmap page(8, 1, BMF_1BPP);
    tsengine::Bitmap mask(8, 1, BMF_1BPP);
    // The left four pixels take the foreground code 0xF0 and turn black; the right four take the
    // background code 0xAA and stay white, leaving 0x0F.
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
    // The vertical hatch repeats every 8 pixels, with its black line at columns 4 and 12. Each
    // clip rectangle holds just one of them.
    tsengine::Brush hatch(tsengine::HS_VERTICAL, 0, 0xFFFFFF, nullptr, nullptr);
    tsengine::Clip clip(SIZEL{16, 4}, {RECTL{0, 0, 6, 2}, RECTL{10, 2, 16, 4}});
    for (LONG y = 0; y < 4; ++y) {
        page.Row(y)[0] = page.Row(y)[1] = 0xFF;
    }
    RECTL all{0, 0, 16, 4};
    ASSERT_TRUE(EngBitBlt(page.so(), nullptr, nullptr, clip.get(), nullptr, &all, nullptr, nullptr,
                          hatch.get(), nullptr, 0xF0F0));
    // Column 12 stays white here because the first clip rectangle ends at 6; in row 3 it is column
    // 4 that is cut off.
    EXPECT_EQ(Row(page, 0, 16), "....#...........");
    EXPECT_EQ(Row(page, 3, 16), "............#...");
    // A copy within the same bitmap reads the bits as they were.
    RECTL shifted{1, 0, 16, 4};
    // The target lies one pixel right of the source. Copying left to right in place would carry
    // the white of column 0 across the row and lose the black pixel, which must arrive at column
    // 5.
    POINTL from{0, 0};
    ASSERT_TRUE(EngBitBlt(page.so(), page.so(), nullptr, nullptr, nullptr, &shifted, &from, nullptr,
                          nullptr, nullptr, 0xCCCC));
    EXPECT_EQ(Row(page, 0, 16), ".....#..........");
    EXPECT_FALSE(EngBitBlt(page.so(), nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr,
                           nullptr, nullptr, 0xCCCC)); // a source operation without a source
}

TEST(EngineDrawing, PaintAndEraseAndTheirRecord) {
    // The record outlasts a single drawing call, so it is emptied first to make the count of two
    // below exact.
    tsengine::ClearDrawCalls();
    tsengine::Bitmap page(16, 2, BMF_1BPP);
    tsengine::Clip clip(SIZEL{16, 2}, RECTL{4, 0, 12, 2});
    tsengine::Brush white(0xFFFFFF);
    ASSERT_TRUE(EngPaint(page.so(), clip.get(), white.get(), nullptr, 0x0B0D)); // COPYPEN
    EXPECT_EQ(Row(page, 1, 16), "####........####");
    RECTL part{0, 0, 6, 1};
    ASSERT_TRUE(EngEraseSurface(page.so(), &part, 0xFFFFFFFF));
    // The erase has no clip and whitens columns 0 to 5 of row 0 alone. Joined to the painted 4 to
    // 11, the white runs from 0 to 11.
    EXPECT_EQ(Row(page, 0, 16), "............####");
    auto calls = tsengine::DrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, tsengine::DrawCall::Paint);
    EXPECT_EQ(calls[0].mix, 0x0B0Du);
    EXPECT_EQ(calls[1].kind, tsengine::DrawCall::Erase);
}

} // namespace
