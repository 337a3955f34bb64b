// Block transfers between DCs and DIBs drawn onto DCs.
#include "gdi_fixture.h"

#include <cstring>
#include <vector>

using gditest::MemoryDc;
using Picture = std::vector<std::string>;

namespace {

// A bottom-up 1-bit DIB with a black and white table: rows given top first,
// '#' black.
struct MonoDib {
    // Builds header, colour table and pixel rows in memory. The width is taken from rows[0], so
    // there must be at least one row and the others must be as long.
    explicit MonoDib(const std::vector<std::string>& rows, bool topDown = false) {
        const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        // BITMAPINFO declares a single colour, so the header lives in a byte vector with room for
        // two: 40 + 2 * 4 = 48 bytes.
        header.resize(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(header.data());
        // A negative height is what marks the rows as stored top first.
        bi->bmiHeader = BITMAPINFOHEADER{40, w, topDown ? -h : h, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
        bi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        reinterpret_cast<RGBQUAD*>(bi->bmiColors)[1] = RGBQUAD{255, 255, 255, 0};
        // DIB rows are padded to 4 bytes: 3 pixels take 4 bytes and 33 would take 8.
        stride = ((w + 31) / 32) * 4;
        bits.assign(static_cast<size_t>(stride * h), 0);
        for (int y = 0; y < h; ++y) {
            // With three rows stored bottom-up, the first row given goes to stored row 2 and the
            // last to row 0.
            const int stored = topDown ? y : h - 1 - y;
            // The bits start at 0, which is black, so just the other characters set one. The
            // leftmost pixel is the highest bit: x = 1 sets 0x40.
            for (int x = 0; x < w; ++x)
                if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#')
                    bits[static_cast<size_t>(stored * stride + x / 8)] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
    // The writable form lets a test damage the header after it was built correctly.
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(header.data()); }
    std::vector<uint8_t> header;
    std::vector<uint8_t> bits;
    int stride = 0;
};

// The parameter is the target's bits per pixel, passed on to MemoryDc.
class DibTest : public ::testing::TestWithParam<int> {};

// The same diagonal is stored in both row orders and must look the same on the surface. A mistaken
// order would mirror it top to bottom.
TEST_P(DibTest, SetDIBitsToDeviceDrawsTheDibUprightFromEitherRowOrder) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        MemoryDc m(4, 3, GetParam());
        MonoDib dib({"#..", ".#.", "..#"}, topDown);
        // The answer is the number of scan lines, 3. The target x of 1 leaves column 0 white.
        EXPECT_EQ(SetDIBitsToDevice(m.dc, 1, 0, 3, 3, 0, 0, 0, 3, dib.bits.data(), dib.info(),
                                    DIB_RGB_COLORS),
                  3);
        EXPECT_EQ(m.Picture(4, 3), (Picture{".#..", "..#.", "...#"}));
    }
}

// The three rows differ, so the one row drawn tells which was read: "#." is the last one given and
// thus the lowest.
TEST_P(DibTest, BottomUpSourceRectangleStartsAtTheLowerLeft) {
    MemoryDc m(2, 1, GetParam());
    MonoDib dib({"##", "..", "#."});
    // ySrc 0 names the bottom row of a bottom-up DIB.
    SetDIBitsToDevice(m.dc, 0, 0, 2, 1, 0, 0, 0, 3, dib.bits.data(), dib.info(), DIB_RGB_COLORS);
    EXPECT_EQ(m.Picture(2, 1), (Picture{"#."}));
}

TEST_P(DibTest, DamagedDibIsRefusedAndNothingIsDrawn) {
    struct Case {
        const char* what;
        // Each case changes one header field of a DIB that is otherwise good, so a refusal can
        // have no other cause.
        void (*damage)(BITMAPINFOHEADER&);
    };
    const Case cases[] = {
        {"small header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
        {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
        {"16 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"huge height", [](BITMAPINFOHEADER& h) { h.biHeight = 1 << 30; }},
        {"colour table too large", [](BITMAPINFOHEADER& h) { h.biClrUsed = 3; }},
    };
    // DC and DIB are made anew for each case, so that one case's damage or drawing cannot reach
    // the next. The DIB is all black, so even one pixel drawn would show on the white surface.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDc m(3, 3, GetParam());
        MonoDib dib({"###", "###", "###"});
        c.damage(dib.info()->bmiHeader);
        EXPECT_EQ(SetDIBitsToDevice(m.dc, 0, 0, 3, 3, 0, 0, 0, 3, dib.bits.data(), dib.info(),
                                    DIB_RGB_COLORS),
                  0);
        // Both entry points must check the header: each answers 0 lines, and the surface is
        // compared after the two.
        EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 3, 3, 0, 0, 3, 3, dib.bits.data(), dib.info(),
                                DIB_RGB_COLORS, SRCCOPY),
                  0);
        EXPECT_EQ(m.Picture(3, 3), (Picture(3, "...")));
    }
    MemoryDc m(3, 3, GetParam());
    MonoDib dib({"###", "###", "###"});
    // A source rectangle beyond the DIB is refused too.
    EXPECT_EQ(SetDIBitsToDevice(m.dc, 0, 0, 3, 3, 1, 0, 0, 3, dib.bits.data(), dib.info(),
                                DIB_RGB_COLORS),
              0);
    EXPECT_EQ(m.Picture(3, 3), (Picture(3, "...")));
}

TEST_P(DibTest, StretchDIBitsDoublesByNearestPixel) {
    MemoryDc m(4, 2, GetParam());
    MonoDib dib({"#."});
    // The answer counts lines of the source, 1, and not the 2 lines drawn.
    EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 4, 2, 0, 0, 2, 1, dib.bits.data(), dib.info(),
                            DIB_RGB_COLORS, SRCCOPY),
              1);
    EXPECT_EQ(m.Picture(4, 2), (Picture{"##..", "##.."}));
}

// With black as 0 and white as 1, the destination is 0101 and the source 0011. AND gives 0001,
// "###."; OR gives 0111, "#..."; XOR gives 0110, "#..#"; and the inverted source is 1100, "..##".
TEST_P(DibTest, BitBltMixesSourceAndDestinationByItsOperation) {
    struct Case {
        DWORD rop;
        const char* row;
    };
    // Destination "#.#." (black, white, ...), source "##..".
    const Case cases[] = {{SRCCOPY, "##.."}, {SRCAND, "###."}, {SRCPAINT, "#..."},
                          {SRCINVERT, "#..#"}, {NOTSRCCOPY, "..##"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Both surfaces start white, so setting the black pixels is enough to make the two
        // patterns.
        MemoryDc dst(4, 1, GetParam());
        MemoryDc src(4, 1, GetParam());
        SetPixel(dst.dc, 0, 0, 0);
        SetPixel(dst.dc, 2, 0, 0);
        PatBlt(src.dc, 0, 0, 2, 1, BLACKNESS);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.Picture(4, 1)[0], c.row);
    }
}

TEST_P(DibTest, OverlappingCopyWithinOneSurfaceReadsTheOldPixels) {
    MemoryDc m(5, 1, GetParam());
    PatBlt(m.dc, 0, 0, 2, 1, BLACKNESS);
    // The source "##.." moves one column right and column 0 stays, giving "###..". Copying pixel
    // by pixel from the left would read pixels already written and turn the whole row black.
    BitBlt(m.dc, 1, 0, 4, 1, m.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(m.Picture(5, 1)[0], "###..");
}

// Runs each DibTest on a monochrome and on a 32-bit surface. The expected pictures are shared, so
// the results may not depend on depth.
INSTANTIATE_TEST_SUITE_P(Depths, DibTest, ::testing::Values(1, 32));

TEST(BlitColourTest, MonochromeSourceTakesTheTargetsTextAndBackgroundColours) {
    MemoryDc mono(2, 1, 1);
    SetPixel(mono.dc, 0, 0, 0); // pixel 0 black (0), pixel 1 white (1)
    MemoryDc colour(2, 1, 32);
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(colour.dc, 1, 0), RGB(0, 0, 255));
    // Back to monochrome: only the source's background colour becomes white.
    SetBkColor(colour.dc, RGB(255, 0, 0));
    // The red pixel equals the background colour and becomes white; the blue one differs and
    // becomes black, hence ".#".
    BitBlt(mono.dc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.Picture(2, 1)[0], ".#");
}

} // namespace
