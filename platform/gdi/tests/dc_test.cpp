// The drawing state of a DC and what SaveDC and RestoreDC keep of it.
#include "gdi_fixture.h"

using gditest::MemoryDc;

namespace {

// Sets each piece of a memory DC's state and reads it back, first through the setters alone and
// then across nested saves. A setter answers the value it replaced, and a refused value answers an
// error and changes nothing. SaveDC pushes the state and answers its level, while RestoreDC pops
// back to a level, discarding that save and those above it. The selected bitmap stays in place
// throughout.
TEST(DcTest, StateCallsAnswerThePreviousValueAndRefuseBadOnes) {
    MemoryDc m(4, 4, 32);
    EXPECT_EQ(SetTextColor(m.dc, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(GetTextColor(m.dc), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(m.dc, 0), 0xFFFFFFu);
    EXPECT_EQ(SetBkMode(m.dc, TRANSPARENT), OPAQUE);
    // 7 is no background mode: the answer is 0 and TRANSPARENT, set just before, stays.
    EXPECT_EQ(SetBkMode(m.dc, 7), 0);
    EXPECT_EQ(GetBkMode(m.dc), TRANSPARENT);
    EXPECT_EQ(SetTextAlign(m.dc, TA_CENTER | TA_TOP), static_cast<UINT>(TA_LEFT | TA_TOP));
    // TA_TOP is 0, so the combined flags read back as TA_CENTER alone.
    EXPECT_EQ(GetTextAlign(m.dc), static_cast<UINT>(TA_CENTER));
    EXPECT_EQ(SetROP2(m.dc, 0), 0);
    POINT was{};
    MoveToEx(m.dc, 3, 2, nullptr);
    MoveToEx(m.dc, 0, 0, &was);
    EXPECT_EQ(was.x, 3);
    EXPECT_EQ(was.y, 2);
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
}

TEST(DcTest, RestoreDcPutsBackObjectsColoursAndClip) {
    MemoryDc m(8, 8, 1);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const int level = SaveDC(m.dc);
    ASSERT_EQ(level, 1);
    SelectObject(m.dc, black);
    SetTextColor(m.dc, RGB(9, 9, 9));
    IntersectClipRect(m.dc, 0, 0, 2, 2);
    ASSERT_EQ(SaveDC(m.dc), 2);
    SelectObject(m.dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(RestoreDC(m.dc, -1)); // back to level 2's state
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), black);
    RECT box{};
    GetClipBox(m.dc, &box);
    EXPECT_EQ(box.right, 2);
    // A positive number names a level and a negative one counts back from the newest save. Level 1
    // holds the state before any change: white brush, black text and the full width of 8.
    ASSERT_TRUE(RestoreDC(m.dc, level));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(m.dc), 0u);
    GetClipBox(m.dc, &box);
    EXPECT_EQ(box.right, 8);
    EXPECT_FALSE(RestoreDC(m.dc, 1)); // nothing saved any more
    // The bitmap stays the DC's through it all.
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BITMAP), m.bitmap);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // 0 means that no clip region is set, so restoring has removed the clip and not merely widened
    // it to the bitmap.
    EXPECT_EQ(GetClipRgn(m.dc, copy), 0);
    DeleteObject(copy);
}

} // namespace
