// Lines, rectangles and fills on Windows' pixel rules, on both surface depths.
#include "gdi_fixture.h"

using gditest::MemoryDc;
using Picture = std::vector<std::string>;

namespace {

// Draws small shapes on a white surface and compares the whole picture, so a pixel too many fails
// as surely as one too few. The parameter is the surface's depth, and each parameterised test runs
// at 1 and at 32 bits with the same expected picture. Pens, brushes and modes are selected into
// the DC first and are used by the drawing calls that follow. Colours that the two depths cannot
// share are tested apart, at the end.
class PaintingTest : public ::testing::TestWithParam<int> {};

TEST_P(PaintingTest, LinesLeaveOutTheirLastPixel) {
    MemoryDc m(6, 4, GetParam());
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 4, 0); // horizontal: 0..3
    MoveToEx(m.dc, 5, 3, nullptr);
    LineTo(m.dc, 5, 0); // vertical upwards: rows 3..1
    MoveToEx(m.dc, 0, 1, nullptr);
    LineTo(m.dc, 2, 3); // diagonal: (0,1), (1,2)
    EXPECT_EQ(m.Picture(6, 4), (Picture{"####..", "#....#", ".#...#", ".....#"}));
    POINT at{};
    // The position moves to the end point given, although the pixel there was left out, so a
    // following line starts on it.
    GetCurrentPositionEx(m.dc, &at);
    EXPECT_EQ(at.x, 2);
    EXPECT_EQ(at.y, 3);
}

TEST_P(PaintingTest, RectangleCoversLeftAndTopButNotRightAndBottom) {
    MemoryDc m(6, 5, GetParam());
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    Rectangle(m.dc, 0, 0, 3, 3); // no pen: the fill is one pixel smaller
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    Rectangle(m.dc, 2, 1, 6, 5); // frame 2..5 x 1..4, white inside
    // The first box fills columns 0 and 1 of rows 0 and 1. Row 1 is full because the frame's top
    // edge continues it from column 2 to 5.
    EXPECT_EQ(m.Picture(6, 5), (Picture{"##....", "######", "..#..#", "..#..#", "..####"}));
}

TEST_P(PaintingTest, FillRectAndPatBltStopAtTheRightAndBottomEdges) {
    MemoryDc m(5, 4, GetParam());
    RECT r{1, 1, 3, 3};
    // Covers columns 1 and 2 of rows 1 and 2; the edges at 3 are not drawn.
    FillRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    PatBlt(m.dc, 4, 0, -2, 1, DSTINVERT); // negative width: columns 2 and 3
    EXPECT_EQ(m.Picture(5, 4), (Picture{"..##.", ".##..", ".##..", "....."}));
}

TEST_P(PaintingTest, HatchBackgroundFollowsTheBackgroundMode) {
    MemoryDc m(8, 2, GetParam());
    HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, 0);
    SelectObject(m.dc, hatch);
    // Hatch and background are both black, so the gaps show whether they were painted: transparent
    // leaves one black pixel in eight, opaque fills the row.
    SetBkColor(m.dc, 0);
    SetBkMode(m.dc, TRANSPARENT);
    PatBlt(m.dc, 0, 0, 8, 1, PATCOPY);
    SetBkMode(m.dc, OPAQUE);
    PatBlt(m.dc, 0, 1, 8, 1, PATCOPY);
    EXPECT_EQ(m.Picture(8, 2), (Picture{"#.......", "########"}));
    // The hatch brush must leave the DC before it can be deleted.
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(hatch));
}

TEST_P(PaintingTest, PatternBrushTilesFromTheOrigin) {
    MemoryDc m(4, 2, GetParam());
    // 2 x 2, rows padded to words, set bits white: "#." over ".#".
    const BYTE rows[4] = {0x40, 0, 0x80, 0};
    HBITMAP pattern = CreateBitmap(2, 2, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern); // the brush keeps its own copy
    // The rectangle starts at x = 1 while the pattern counts from 0, so row 0 begins with the
    // pattern's second column: ".", "#", ".". Tiling from the rectangle's edge would give "#.#".
    RECT r{1, 0, 4, 2};
    FillRect(m.dc, &r, brush);
    // A monochrome pattern's 0 bits take the text colour, 1 bits the background.
    EXPECT_EQ(m.Picture(4, 2), (Picture{"..#.", ".#.#"}));
    DeleteObject(brush);
}

TEST_P(PaintingTest, FocusRectInvertsEveryOtherPixelAndDrawingItTwiceRemovesIt) {
    MemoryDc m(5, 4, GetParam());
    RECT r{0, 0, 5, 4};
    DrawFocusRect(m.dc, &r);
    // A border pixel is inverted where x + y is even. Row 1 stays blank because its border pixels,
    // at x = 0 and 4, give 1 and 5.
    EXPECT_EQ(m.Picture(5, 4), (Picture{"#.#.#", ".....", "#...#", ".#.#."}));
    DrawFocusRect(m.dc, &r);
    EXPECT_EQ(m.Picture(5, 4), (Picture(4, ".....")));
}

TEST_P(PaintingTest, DashedPenDrawsEighteenOnAndSixOff) {
    MemoryDc m(30, 2, GetParam());
    HPEN dash = CreatePen(PS_DASH, 1, 0);
    SelectObject(m.dc, dash);
    // Transparent mode keeps the dash's gaps as they were; opaque would paint them in the
    // background colour.
    SetBkMode(m.dc, TRANSPARENT);
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 30, 0);
    // The 30 pixels hold one full period of 18 + 6 and the first 6 pixels of the next dash.
    EXPECT_EQ(m.Picture(30, 1)[0], std::string(18, '#') + std::string(6, '.') + "######");
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dash);
}

TEST_P(PaintingTest, XorPenMixesWithTheDestination) {
    MemoryDc m(4, 1, GetParam());
    // XOR with white inverts. The first line blackens columns 0 to 2, and the second turns 1 and 2
    // back and blackens 3.
    SetROP2(m.dc, R2_XORPEN);
    SelectObject(m.dc, GetStockObject(WHITE_PEN));
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 3, 0);
    MoveToEx(m.dc, 1, 0, nullptr);
    LineTo(m.dc, 4, 0);
    EXPECT_EQ(m.Picture(4, 1), (Picture{"#..#"}));
}

TEST_P(PaintingTest, FarCoordinatesDrawOnlyWhatFallsOnTheSurface) {
    MemoryDc m(4, 3, GetParam());
    MoveToEx(m.dc, -2000000000, 0, nullptr);
    LineTo(m.dc, 2000000000, 2); // nearly flat: crosses the surface on row 1
    // 3 plus this width exceeds a 32-bit LONG, so the edge has to be clipped without wrapping
    // round. Column 3 is inverted on each row, which turns the line's black pixel there white.
    PatBlt(m.dc, 3, 0, 0x7FFFFFFF, 0x7FFFFFFF, DSTINVERT);
    RECT frame{-2000000000, -2000000000, 2000000000, 2000000000};
    // All four edges lie far outside the surface, so this call must change nothing.
    DrawFocusRect(m.dc, &frame);
    EXPECT_EQ(m.Picture(4, 3), (Picture{"...#", "###.", "...#"})); // column 3 inverted
}

INSTANTIATE_TEST_SUITE_P(Depths, PaintingTest, ::testing::Values(1, 32));

TEST(PaintingColourTest, OneBitSurfacesKeepBlackOrWhiteByBrightness) {
    MemoryDc m(3, 1, 1);
    // Light grey and yellow are bright enough for white; pure blue, though a full channel, is dark
    // and becomes black.
    SetPixel(m.dc, 0, 0, RGB(200, 200, 200));
    SetPixel(m.dc, 1, 0, RGB(0, 0, 255));
    SetPixel(m.dc, 2, 0, RGB(255, 255, 0));
    EXPECT_EQ(m.Picture(3, 1), (Picture{".#."}));
    MemoryDc c(1, 1, 32);
    // At 32 bits the colour is kept exactly, and SetPixel answers the colour it stored.
    EXPECT_EQ(SetPixel(c.dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(1, 2, 3));
}

} // namespace
