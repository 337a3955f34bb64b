#include "page_road.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace tsgdi;

int Pixel(const std::vector<BYTE>& bits, LONG width, LONG x, LONG y) {
    return (bits[static_cast<size_t>(y) * (width / 8) + x / 8] >> (7 - x % 8)) & 1;
}

TEST(PageInversion, EveryWordIsFlipped) {
    std::vector<BYTE> bits = {0x00, 0xFF, 0x0F, 0xA5, 0x12, 0x34, 0x56, 0x78,
                              0x9A, 0xBC, 0xDE, 0xF0, 0x11, 0x22, 0x33, 0x44};
    std::vector<BYTE> want;
    for (BYTE b : bits) {
        want.push_back(static_cast<BYTE>(~b));
    }
    bits.push_back(0x5A); // beyond the words asked for: untouched
    want.push_back(0x5A);
    ReverseIt(bits.data(), 4);
    EXPECT_EQ(bits, want);
}

// Both rotations, plain and of the inverted source, against the pixel rule, on bitmaps with white
// blocks, several strips and several byte columns, whole and partial 64 x 64 blocks and more than
// one tile, passes of several strips whole and cut short; the destination is not cleared first.
TEST(PageRotation, FollowsThePixelRule) {
    struct Size {
        LONG w, h;
    } sizes[] = {{8, 8},    {16, 8},    {8, 24},    {40, 16},   {64, 32},   {64, 64},    {136, 72},
                 {72, 200}, {1040, 80}, {88, 1096}, {200, 520}, {136, 584}, {1048, 1032}};
    std::mt19937 rng(7);
    for (const Size& s : sizes) {
        for (bool r270 : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << (r270 ? " 270" : " 90"));
            std::vector<BYTE> src(static_cast<size_t>(s.w / 8 * s.h));
            const size_t stride = static_cast<size_t>(s.w / 8);
            for (size_t i = 0; i < src.size(); ++i) {
                // Every third byte white, and the first 64 x 64 block wholly
                // white, so that white blocks of both kinds occur.
                const bool corner = i / stride < 64 && i % stride < 8;
                src[i] = i % 3 == 0 || corner ? 0 : static_cast<BYTE>(rng());
            }
            const std::vector<BYTE> before = src;
            std::vector<BYTE> dst(src.size(), 0xA5);
            std::vector<BYTE> inverted(src.size(), 0x5A);
            if (r270) {
                BandSurfaceTransform270(dst.data(), src.data(), s.w, s.h, 0);
            } else {
                BandSurfaceTransform(dst.data(), src.data(), s.w, s.h);
            }
            BandSurfaceTransformInverted(inverted.data(), src.data(), s.w, s.h, r270);
            EXPECT_EQ(src, before);
            for (LONG y = 0; y < s.h; ++y) {
                for (LONG x = 0; x < s.w; ++x) {
                    const LONG row = r270 ? x : s.w - 1 - x;
                    const LONG column = r270 ? s.h - 1 - y : y;
                    ASSERT_EQ(Pixel(dst, s.h, column, row), Pixel(src, s.w, x, y)) << x << "," << y;
                    ASSERT_EQ(Pixel(inverted, s.h, column, row), 1 - Pixel(src, s.w, x, y))
                        << "inverted " << x << "," << y;
                }
            }
        }
    }
}

// A single black pixel in the top-left corner: with the 90-degree turn the
// right edge becomes the first line, with 270 the top row the last column.
TEST(PageRotation, CornerPixel) {
    const LONG w = 16, h = 8;
    std::vector<BYTE> src(w / 8 * h, 0);
    src[0] = 0x80; // (0, 0)
    src[1] = 0x01; // (15, 0): the right edge
    std::vector<BYTE> dst(src.size(), 0);
    BandSurfaceTransform(dst.data(), src.data(), w, h);
    EXPECT_EQ(dst[0], 0x80);     // row 0 = source column 15, column 0 = source row 0
    EXPECT_EQ(dst[w - 1], 0x80); // row 15 = source column 0
    std::fill(dst.begin(), dst.end(), 0);
    BandSurfaceTransform270(dst.data(), src.data(), w, h, 0);
    EXPECT_EQ(dst[0], 0x01);     // row 0 = source column 0, top row in the last column
    EXPECT_EQ(dst[w - 1], 0x01); // row 15 = source column 15
}

TEST(PageRotation, OffsetMovesTheDestination) {
    std::vector<BYTE> src(8, 0xFF);
    std::vector<BYTE> dst(12, 0x5A);
    BandSurfaceTransform270(dst.data(), src.data(), 8, 8, 4);
    EXPECT_EQ(std::vector<BYTE>(dst.begin(), dst.begin() + 4), std::vector<BYTE>(4, 0x5A));
    EXPECT_EQ(std::vector<BYTE>(dst.begin() + 4, dst.end()), std::vector<BYTE>(8, 0xFF));
}

} // namespace
