// Regions and the clip of a DC.
#include "gdi_fixture.h"

using gditest::MemoryDc;
using Picture = std::vector<std::string>;

namespace {

// Two 4 by 4 squares overlap in the 2 by 2 block from (2,2) to (4,4), so the four modes give
// different pixel sets. Each result is checked by its complexity, its bounding box and sample
// points.
TEST(RegionTest, CombineModesGiveTheirPixelSets) {
    struct Case {
        int mode;
        int complexity;
        RECT box;
        std::vector<POINT> inside, outside;
    };
    // Right and bottom edges are exclusive: RGN_AND yields {2, 2, 4, 4}, which holds (3,3) but not
    // (4,4). RGN_DIFF leaves an L shape, whose box is still the whole of a.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}, {{2, 2}, {3, 3}}, {{1, 1}, {4, 4}}},
        {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}, {3, 3}}, {{5, 0}, {0, 5}}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}, {{0, 0}, {5, 5}}, {{2, 2}, {3, 3}}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}, {{0, 0}, {3, 1}}, {{2, 2}, {3, 3}}},
    };
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    // CombineRgn writes into an existing region, so out has to be created first, even if empty.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity);
        RECT box{};
        GetRgnBox(out, &box);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.bottom, c.box.bottom);
        for (POINT p : c.inside)
            EXPECT_TRUE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
        for (POINT p : c.outside)
            EXPECT_FALSE(PtInRegion(out, p.x, p.y)) << p.x << "," << p.y;
    }
    // Two rectangles that make one are one rectangle again.
    HRGN left = CreateRectRgn(0, 0, 2, 3), right = CreateRectRgn(2, 0, 5, 3);
    EXPECT_EQ(CombineRgn(out, left, right, RGN_OR), SIMPLEREGION);
    HRGN whole = CreateRectRgn(0, 0, 5, 3);
    EXPECT_TRUE(EqualRgn(out, whole));
    for (HRGN r : {a, b, out, left, right, whole})
        DeleteObject(r);
}

TEST(RegionTest, ClipLimitsEveryDrawingCall) {
    MemoryDc m(6, 3, 1);
    HRGN clip = CreateRectRgn(1, 0, 5, 3);
    SelectClipRgn(m.dc, clip);
    DeleteObject(clip); // the DC keeps a copy
    // Cuts columns 2 and 3 out of row 1. The hole is interior, so the clip box still runs from 1
    // to 5.
    ExcludeClipRect(m.dc, 2, 1, 4, 2);
    RECT box{};
    EXPECT_EQ(GetClipBox(m.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 5);
    PatBlt(m.dc, 0, 0, 6, 3, BLACKNESS);
    EXPECT_EQ(GetPixel(m.dc, 0, 0), CLR_INVALID); // outside the clip
    // A null region removes the clip and leaves the drawn pixels alone.
    SelectClipRgn(m.dc, nullptr);
    EXPECT_EQ(m.Picture(6, 3), (Picture{".####.", ".#..#.", ".####."}));
}

} // namespace
