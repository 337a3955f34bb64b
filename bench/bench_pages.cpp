/*
 * Builds one-bit page bitmaps in memory from fixed seeds and formulas, so that benchmarks compare
 * codecs on the same bytes. The pages differ in how much they repeat: zeros throughout, a small
 * set of glyphs between white gaps, and a dither pattern that varies over the sheet. The text page
 * draws 64 glyphs first and then stamps them dot by dot, while the halftone page tests a gray
 * value against a threshold at each dot. No state is shared between calls.
 */
#include "bench_pages.h"

#include <array>
#include <cmath>

namespace benchpages {
namespace {

// The leftmost dot is the top bit: x = 10 lands in byte 1 with mask 0x20. There is no bounds
// check, so callers keep x below 5,120 and y below kLines.
void SetDot(std::vector<uint8_t>& page, size_t x, size_t y) {
    page[y * kBytesPerLine + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// A glyph cell of 36 x 60 dots made of a few strokes, chosen by its code.
struct Glyph {
    std::array<std::array<bool, 36>, 60> dot{};
};

std::vector<Glyph> MakeGlyphs() {
    std::vector<Glyph> glyphs(64);
    uint32_t rng = 12345;
    auto next = [&rng] {
        rng = rng * 1103515245u + 12345u;
        return rng >> 16;
    };
    for (Glyph& g : glyphs) {
        const int strokes = 2 + static_cast<int>(next() % 3);
        for (int s = 0; s < strokes; ++s) {
            // The 6 x 6 pen grows right and down from its point, so points stop at 29 and 53: the
            // farthest dots are column 34 and row 58, inside the 36 x 60 cell.
            int x0 = static_cast<int>(next() % 30), y0 = static_cast<int>(next() % 54);
            const int x1 = static_cast<int>(next() % 30), y1 = static_cast<int>(next() % 54);
            const int steps = 80;
            for (int i = 0; i <= steps; ++i) {
                const int x = x0 + (x1 - x0) * i / steps;
                const int y = y0 + (y1 - y0) * i / steps;
                for (int dy = 0; dy < 6; ++dy) {
                    for (int dx = 0; dx < 6; ++dx) {
                        g.dot[static_cast<size_t>(y + dy)][static_cast<size_t>(x + dx)] = true;
                    }
                }
            }
        }
    }
    return glyphs;
}

} // namespace

std::vector<uint8_t> BlankPage() {
    return std::vector<uint8_t>(kBytesPerLine * kLines, 0);
}

std::vector<uint8_t> TextPage() {
    std::vector<uint8_t> page(kBytesPerLine * kLines, 0);
    const std::vector<Glyph> glyphs = MakeGlyphs();
    uint32_t rng = 777;
    auto next = [&rng] {
        rng = rng * 1103515245u + 12345u;
        return rng >> 16;
    };
    const size_t margin = 600, right = 5100 - 600, bottom = kLines - 600;
    // Lines start every 100 dots from 600; the last starts at 5,900, because one at 6,000 would
    // pass bottom.
    for (size_t top = margin; top + 60 < bottom; top += 100) {
        size_t x = margin;
        const size_t lineEnd = (next() % 5 == 0) ? right - 1500 : right; // short last lines
        while (x + 40 < lineEnd) {
            const size_t word = 2 + next() % 8;
            for (size_t c = 0; c < word && x + 40 < lineEnd; ++c, x += 40) {
                const Glyph& g = glyphs[next() % glyphs.size()];
                for (size_t gy = 0; gy < 60; ++gy) {
                    for (size_t gx = 0; gx < 36; ++gx) {
                        if (g.dot[gy][gx]) {
                            SetDot(page, x + gx, top + gy);
                        }
                    }
                }
            }
            x += 40; // a space
        }
    }
    return page;
}

std::vector<uint8_t> HalftonePage() {
    static constexpr int kBayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    std::vector<uint8_t> page(kBytesPerLine * kLines, 0);
    for (size_t y = 0; y < kLines; ++y) {
        for (size_t x = 0; x < 5100; ++x) {
            const double g = 0.5 +
                             0.35 * std::sin(static_cast<double>(x) / 310.0) *
                                 std::cos(static_cast<double>(y) / 420.0) +
                             0.1 * std::sin(static_cast<double>(x + 2 * y) / 57.0);
            // The gray stays between 0.05 and 0.95, so level runs from 3 to 60. It is the number
            // of black dots in an 8 x 8 tile of even gray: 0.5 gives 32 of 64.
            const int level = static_cast<int>(g * 64.0);
            if (kBayer[y % 8][x % 8] < level) {
                SetDot(page, x, y);
            }
        }
    }
    return page;
}

} // namespace benchpages
