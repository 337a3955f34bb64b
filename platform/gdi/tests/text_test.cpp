// Text on memory DCs: faces of the font service, the ink inside what
// GetTextExtentPoint32 and GetTextMetrics answer, alignment, backgrounds and
// DrawText's placement.
#include "gdi_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

// Starts inside out, with left and top huge and right and bottom -1, so the first pixel found sets
// all four edges. A lone pixel at (3, 4) gives 3, 4, 4, 5.
struct Box {
    LONG left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right, bottom exclusive
    // A recorded pixel makes right at least 1, so a negative right means nothing was found and
    // left and top still hold their start values. Check this before using the edges.
    bool Empty() const { return right < 0; }
};

// The pixels that are neither white nor `background`.
Box InkOf(HDC dc, int width, int height, COLORREF background = 0xFFFFFF) {
    Box b;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // White is skipped whatever `background` is, so a test that fills with a colour passes
            // that colour and still gets only the glyphs' box.
            if (c == 0xFFFFFF || c == background)
                continue;
            b.left = std::min<LONG>(b.left, x);
            b.top = std::min<LONG>(b.top, y);
            b.right = std::max<LONG>(b.right, x + 1);
            b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    return b;
}

// A negative height asks for the em, a positive one for the whole cell. The zeroed LOGFONTA keeps
// the face name terminated, since at most LF_FACESIZE - 1 characters are copied. The caller owns
// the font and deletes it once no DC has it selected.
HFONT Font(const char* face, int height, int weight = FW_NORMAL) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// The calls pass its length as a literal 7, so a change of text must change them too. The ink
// checks also lean on its letters: a tall 'H' first, and 'g', 'y' and 'q' below the baseline.
constexpr char kSample[] = "Hxgy Wq";

TEST(Text, InkLiesWithinTheExtentAndTheMetrics) {
    struct Case {
        const char* face;
        int height;
        int weight;
    };
    const Case cases[] = {
        {"Arial", -20, FW_NORMAL},
        {"Helvetica", 24, FW_BOLD},
        {"MS Sans Serif", -11, FW_NORMAL},
        {"No Such Face", -16, FW_BOLD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // Each case gets a fresh surface, so ink of the face before cannot widen the box.
        gditest::MemoryDc m(220, 60, 32);
        HFONT font = Font(c.face, c.height, c.weight);
        ASSERT_NE(font, nullptr);
        HGDIOBJ old = SelectObject(m.dc, font);
        SIZE size{};
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextExtentPoint32A(m.dc, kSample, 7, &size));
        ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
        EXPECT_EQ(size.cy, tm.tmHeight);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        if (c.height < 0)
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height); // the em
        else
            EXPECT_NEAR(tm.tmHeight, c.height, 1); // the cell
        EXPECT_EQ(tm.tmWeight, c.weight);
        ASSERT_TRUE(TextOutA(m.dc, 10, 10, kSample, 7));
        const Box ink = InkOf(m.dc, 220, 60);
        ASSERT_FALSE(ink.Empty());
        // The one pixel of slack on each side leaves room for glyph edges that spill just over the
        // cell.
        EXPECT_GE(ink.left, 10 - 1);
        EXPECT_LE(ink.right, 10 + size.cx + 1);
        EXPECT_GE(ink.top, 10 - 1);
        EXPECT_LE(ink.bottom, 10 + tm.tmHeight + 1);
        // 'g' and 'y' reach below the baseline, 'H' nearly to the ascent.
        EXPECT_GT(ink.bottom, 10 + tm.tmAscent);
        // These lower bounds catch text that is drawn too small or cut short, which the
        // containment checks above would let pass. With an ascent of 18 the ink must start above
        // row 19; with an extent of 60 it must reach past column 55.
        EXPECT_LT(ink.top, 10 + tm.tmAscent / 2);
        EXPECT_GT(ink.right, 10 + size.cx * 3 / 4);
        SelectObject(m.dc, old);
        DeleteObject(font);
    }
}

TEST(Text, FacesAndWeightsDiffer) {
    // Only measuring happens here, so the bitmap's size does not matter.
    gditest::MemoryDc m(8, 8, 32);
    auto extent = [&](const char* face, int weight) {
        HFONT font = Font(face, -20, weight);
        HGDIOBJ old = SelectObject(m.dc, font);
        SIZE size{};
        GetTextExtentPoint32A(m.dc, "Wide words", -1, &size);
        SelectObject(m.dc, old);
        DeleteObject(font);
        return size.cx;
    };
    // Helvetica and Arial are one metric-compatible face; an unknown face
    // is the fallback, which is wider; bold is wider than regular.
    EXPECT_EQ(extent("Helvetica", FW_NORMAL), extent("Arial", FW_NORMAL));
    EXPECT_NE(extent("No Such Face", FW_NORMAL), extent("Arial", FW_NORMAL));
    EXPECT_GT(extent("Arial", FW_BOLD), extent("Arial", FW_NORMAL));
}

TEST(Text, AlignmentMovesTheInkByTheExtentAndTheMetrics) {
    HFONT font = Font("Arial", -18);
    // Draws the sample on a surface of its own and returns its ink, handing the extent and metrics
    // back through the pointers. The shared font is swapped for a stock one before returning, so
    // that it can be deleted at the end of the test.
    auto inkAt = [&](UINT align, int x, int y, SIZE* size, TEXTMETRICA* tm) {
        gditest::MemoryDc m(240, 80, 32);
        SelectObject(m.dc, font);
        SetTextAlign(m.dc, align);
        GetTextExtentPoint32A(m.dc, kSample, 7, size);
        GetTextMetricsA(m.dc, tm);
        TextOutA(m.dc, x, y, kSample, 7);
        const Box b = InkOf(m.dc, 240, 80);
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
        return b;
    };
    SIZE size{};
    TEXTMETRICA tm{};
    // Has to run before the table below, whose offsets are computed from the size and metrics it
    // fills in.
    const Box ref = inkAt(TA_LEFT | TA_TOP, 20, 10, &size, &tm);
    struct Case {
        UINT align;
        LONG dx, dy; // where the top-left ink moves for text at (120, 40)
    };
    // The reference is drawn at (20, 10) and the cases at (120, 40), so plain top-left text moves
    // by (100, 30). The alignment then takes its share off: with an extent of 60, right-aligned
    // ink moves 40 and centred ink 70.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 100, 30},
        {TA_RIGHT | TA_TOP, 100 - size.cx, 30},
        {TA_CENTER | TA_BASELINE, 100 - size.cx / 2, 30 - tm.tmAscent},
        {TA_LEFT | TA_BOTTOM, 100, 30 - tm.tmHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        const Box b = inkAt(c.align, 120, 40, &size, &tm);
        EXPECT_EQ(b.left, ref.left + c.dx);
        EXPECT_EQ(b.top, ref.top + c.dy);
        // An equal width shows that the text was only moved, not cut at the surface's edge.
        EXPECT_EQ(b.right - b.left, ref.right - ref.left);
    }
    // TA_UPDATECP: at the position, which moves past the text.
    gditest::MemoryDc m(240, 80, 32);
    SelectObject(m.dc, font);
    SetTextAlign(m.dc, TA_UPDATECP);
    MoveToEx(m.dc, 20, 10, nullptr);
    // With TA_UPDATECP the coordinates passed are ignored; (0, 0) differs from the current
    // position, so using them by mistake would show in the ink.
    TextOutA(m.dc, 0, 0, kSample, 7);
    POINT at{};
    // Moves the position only to read the old one back through the last argument.
    MoveToEx(m.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 20 + size.cx);
    EXPECT_EQ(InkOf(m.dc, 240, 80).left, ref.left);
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, BackgroundsAndClippingRectangles) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    HFONT font = Font("Arial", -16);
    SIZE size{};
    {
        // An opaque background fills exactly the cell.
        gditest::MemoryDc m(120, 40, 32);
        SelectObject(m.dc, font);
        SetBkColor(m.dc, kRed);
        GetTextExtentPoint32A(m.dc, "Ab", 2, &size);
        TextOutA(m.dc, 5, 6, "Ab", 2);
        EXPECT_EQ(GetPixel(m.dc, 5, 6), kRed);
        // The cell's right and bottom are exclusive. With an extent of 20 by 18 the last red pixel
        // is (24, 23), while (25, 6) and (5, 24) stay white.
        EXPECT_EQ(GetPixel(m.dc, 5 + size.cx - 1, 6 + size.cy - 1), kRed);
        EXPECT_EQ(GetPixel(m.dc, 5 + size.cx, 6), 0xFFFFFFu);
        EXPECT_EQ(GetPixel(m.dc, 5, 6 + size.cy), 0xFFFFFFu);
        EXPECT_EQ(GetPixel(m.dc, 4, 6), 0xFFFFFFu);
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    }
    {
        // ETO_OPAQUE fills the rectangle; ETO_CLIPPED keeps the ink in it.
        gditest::MemoryDc m(120, 40, 32);
        SelectObject(m.dc, font);
        // Transparent mode leaves ETO_OPAQUE as the only source of red, which it takes from the
        // background colour.
        SetBkMode(m.dc, TRANSPARENT);
        SetBkColor(m.dc, kRed);
        // Far narrower than "WWWW" drawn from column 5, so the clipping has something to cut. Row
        // 29 and column 13 are the last inside.
        const RECT r{2, 2, 14, 30};
        ASSERT_TRUE(ExtTextOutA(m.dc, 5, 6, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr));
        EXPECT_EQ(GetPixel(m.dc, 2, 29), kRed);
        const Box ink = InkOf(m.dc, 120, 40, kRed);
        ASSERT_FALSE(ink.Empty());
        EXPECT_LE(ink.right, 14);
        EXPECT_EQ(GetPixel(m.dc, 14, 2), 0xFFFFFFu);
        // Per-character advances are refused, nothing drawn.
        const INT dx[] = {3};
        // Column 50 lies well outside the rectangle, so a glyph drawn despite the refusal would
        // push the ink's right edge past 14.
        EXPECT_FALSE(ExtTextOutA(m.dc, 50, 6, 0, nullptr, "W", 1, dx));
        EXPECT_LE(InkOf(m.dc, 120, 40, kRed).right, 14);
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    }
    DeleteObject(font);
}

TEST(Text, OneAndThirtyTwoBitSurfacesDrawTheSameInk) {
    HFONT font = Font("Arial", -14, FW_BOLD);
    gditest::MemoryDc mono(100, 24, 1), color(100, 24, 32);
    for (HDC dc : {mono.dc, color.dc}) {
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 3, 2, "Mono 1", -1);
    }
    EXPECT_EQ(mono.Picture(100, 24), color.Picture(100, 24));
    // Two blank surfaces would also compare equal, so this shows that text was really drawn.
    EXPECT_FALSE(InkOf(mono.dc, 100, 24).Empty());
    for (HDC dc : {mono.dc, color.dc})
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, DrawTextPlacesLinesInTheRectangle) {
    HFONT font = Font("Arial", -16);
    gditest::MemoryDc m(200, 100, 32);
    SelectObject(m.dc, font);
    SetBkMode(m.dc, TRANSPARENT);
    SIZE one{}, two{};
    GetTextExtentPoint32A(m.dc, "First", 5, &one);
    GetTextExtentPoint32A(m.dc, "2nd line", 8, &two);
    RECT calc{10, 10, 10, 10};
    // The rectangle starts with no width or height, so its new right and bottom come from the
    // measuring. The result of two cell heights also shows that "\r\n" counts as one line break,
    // not two.
    EXPECT_EQ(DrawTextA(m.dc, "First\r\n2nd line", -1, &calc, DT_CALCRECT), 2 * one.cy);
    EXPECT_EQ(calc.right, 10 + std::max(one.cx, two.cx));
    EXPECT_EQ(calc.bottom, 10 + 2 * one.cy);
    EXPECT_TRUE(InkOf(m.dc, 200, 100).Empty()); // measured, not drawn

    // Format 0: left and top; the second line one cell lower.
    RECT r{10, 10, 190, 90};
    DrawTextA(m.dc, "First\n2nd line", -1, &r, 0);
    const Box both = InkOf(m.dc, 200, 100);
    EXPECT_NEAR(both.left, 10, 2);
    // Ink past the middle of the second cell proves the second line was drawn. With a cell of 18
    // the bottom must lie above 37 and at most at 47.
    EXPECT_GT(both.bottom, 10 + one.cy + one.cy / 2);
    EXPECT_LE(both.bottom, 10 + 2 * one.cy + 1);

    // Centred on one line: the ink's middle at the rectangle's middle.
    gditest::MemoryDc c(200, 100, 32);
    SelectObject(c.dc, font);
    RECT box{0, 0, 200, 100};
    DrawTextA(c.dc, "First", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const Box mid = InkOf(c.dc, 200, 100);
    EXPECT_NEAR((mid.left + mid.right) / 2, 100, 3);
    // The vertical slack is wider because "First" has no descender, so its ink sits above the
    // middle of its cell.
    EXPECT_NEAR((mid.top + mid.bottom) / 2, 50, one.cy / 3);
    // Clipped to the rectangle unless DT_NOCLIP.
    gditest::MemoryDc k(200, 100, 32);
    SelectObject(k.dc, font);
    RECT narrow{0, 0, 8, 40};
    DrawTextA(k.dc, "WWW", -1, &narrow, 0);
    EXPECT_LE(InkOf(k.dc, 200, 100).right, 8);
    // Drawn over the clipped text on the same surface; only ink past column 8 matters, and the
    // first call left none there.
    DrawTextA(k.dc, "WWW", -1, &narrow, DT_NOCLIP);
    EXPECT_GT(InkOf(k.dc, 200, 100).right, 8);
    // All three DCs must let go of the shared font before it is deleted.
    for (HDC dc : {m.dc, c.dc, k.dc})
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, AWidthNarrowsOrWidensTheGlyphsAndTheExtentFollows) {
    struct Drawn {
        SIZE extent{};
        TEXTMETRICA tm{};
        Box ink;
    };
    // Measures and draws the sample in Arial at one lfWidth, with a font and surface of its own,
    // so results for different widths can be compared. The checks inside are EXPECT because ASSERT
    // needs a function that returns void.
    auto draw = [](LONG width) {
        Drawn d;
        gditest::MemoryDc m(400, 60, 32);
        LOGFONTA lf{};
        lf.lfHeight = -20;
        lf.lfWidth = width;
        std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
        HFONT font = CreateFontIndirectA(&lf);
        EXPECT_NE(font, nullptr);
        HGDIOBJ old = SelectObject(m.dc, font);
        EXPECT_TRUE(GetTextExtentPoint32A(m.dc, kSample, 7, &d.extent));
        EXPECT_TRUE(GetTextMetricsA(m.dc, &d.tm));
        EXPECT_TRUE(TextOutA(m.dc, 10, 10, kSample, 7));
        d.ink = InkOf(m.dc, 400, 60);
        SelectObject(m.dc, old);
        DeleteObject(font);
        return d;
    };
    // A width of 0 asks for the face's own proportions, the yardstick for the others.
    const Drawn natural = draw(0);
    const Drawn narrow = draw(5);
    const Drawn wide = draw(14);
    for (const Drawn* d : {&natural, &narrow, &wide}) {
        // What is drawn lies within the extent, whatever the width.
        ASSERT_FALSE(d->ink.Empty());
        EXPECT_GE(d->ink.left, 10 - 1);
        EXPECT_LE(d->ink.right, 10 + d->extent.cx + 1);
        // Together with the line above this pins the right edge: for an extent of 80 it must fall
        // between 87 and 91. Scaled advances with unscaled glyphs, or the reverse, would miss it.
        EXPECT_GE(d->ink.right, 10 + d->extent.cx - 3); // the 'q' ends near the last advance
        EXPECT_EQ(d->tm.tmHeight, natural.tm.tmHeight) << "the width leaves the height";
    }
    EXPECT_LT(narrow.extent.cx, natural.extent.cx);
    EXPECT_GT(wide.extent.cx, natural.extent.cx);
    // The ink must shrink as well as the extent, so the glyphs themselves are narrowed and not
    // just set closer.
    EXPECT_LT(narrow.ink.right - narrow.ink.left, natural.ink.right - natural.ink.left);
    // The advances scale with the width asked for (each rounded on its own).
    EXPECT_NEAR(double(narrow.extent.cx) / wide.extent.cx, 5.0 / 14, 0.06);
    // The tolerance is looser here because the averages are small whole numbers, where rounding by
    // one pixel shifts the ratio more than it does for a whole string.
    EXPECT_NEAR(double(narrow.tm.tmAveCharWidth) / wide.tm.tmAveCharWidth, 5.0 / 14, 0.1);
    // Arial's own average at 20 pixels is 9 (904 of its 2048 units): asked
    // for, it keeps the face's proportions.
    EXPECT_NEAR(draw(9).extent.cx, natural.extent.cx, 2);
    // The width's sign does not matter; an absurd one is bounded, not fatal.
    EXPECT_EQ(draw(-5).extent.cx, narrow.extent.cx);
    // The largest LONG must still give a wider text than 14 does, so it may neither overflow to a
    // negative extent nor fall back to the natural width.
    EXPECT_GT(draw(0x7FFFFFFF).extent.cx, wide.extent.cx);
}

} // namespace
