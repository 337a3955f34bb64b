/*
 * Checks the page from plan to pixels: PlanTestPage computes coordinates, fonts and colours,
 * DrawPageLines puts the lines on a bitmap, and SelectNewFont creates a font. Plans are built from
 * a target and a layout without a device, so the expected numbers follow from the scale and the
 * tables. The page grid is 640 x 480: sx is the target's width over 640, sy its height over 480,
 * and the products are cut to whole numbers.
 */
#include "drawing.h"
#include "page_plan.h"

#include <gtest/gtest.h>

namespace nqtest {
namespace {

// The fields are type, text id, x, y, align and text, with align 1, 0 and 2 for left, centre and
// right. Items 0 to 2 and 8 must not appear in a plan: drawing starts at item 3, and item 7, left
// at type 0, ends the table.
LayoutTable SmallLayout() {
    LayoutTable table;
    for (int k = 0; k < 3; ++k)
        table[static_cast<size_t>(k)] = {1, 0, 1, 1, 1, "never drawn"};
    table[3] = {1, 6400, 45, 66, 1, "Product version:"};
    table[4] = {2, 0, 245, 66, 1, "2.10"};
    table[5] = {3, 0, 320, 200, 0, "centred"};
    table[6] = {3, 0, 600, 300, 2, "right"};
    table[8] = {1, 0, 1, 1, 1, "after the end"};
    return table;
}

TEST(PagePlan, PrinterScalesByRealFactorsAndCutsOnlyTheProducts) {
    const PageTarget t = PrinterTarget(6814, 4760); // sx 10.646875, sy 9.91666...
    const PagePlan plan = PlanTestPage(t, SmallLayout(), "Title", "System", "Printer");

    EXPECT_EQ(plan.title.x, 3407);
    EXPECT_EQ(plan.title.y, 148);
    EXPECT_EQ(plan.title.align, static_cast<UINT>(TA_CENTER | TA_TOP));
    EXPECT_EQ(plan.titleFont.height, 218);
    EXPECT_EQ(plan.titleFont.width, 0);
    EXPECT_EQ(plan.titleFont.weight, 400);
    EXPECT_FALSE(plan.titleFont.italic);
    EXPECT_EQ(plan.bodyFont.face, "Helvetica");
    EXPECT_EQ(plan.bodyFont.height, 119);
    EXPECT_TRUE(plan.bodyFont.italic);
    EXPECT_EQ(plan.headingColor, RGB(0, 0, 0));

    ASSERT_EQ(plan.items.size(), 4u); // items 3 to 6; 7 ends the table
    EXPECT_EQ(plan.items[1].text, "2.10");
    EXPECT_EQ(plan.items[1].x, 2608); // 245 x 10.646875; a whole-number scale gives 2450
    EXPECT_EQ(plan.items[1].y, 654);
    EXPECT_EQ(plan.items[2].align, static_cast<UINT>(TA_CENTER | TA_TOP));
    EXPECT_EQ(plan.items[3].align, static_cast<UINT>(TA_RIGHT));
    EXPECT_EQ(plan.items[0].align, static_cast<UINT>(TA_LEFT | TA_TOP));

    ASSERT_EQ(plan.lines.size(), 5u);
    EXPECT_EQ(plan.lines[0].back().x, 6707); // 630 on the printer
    EXPECT_EQ(plan.headings[1].y, 3421);
}

TEST(PagePlan, WindowTakesItsOuterSizeAndTheScreenFont) {
    // 900 / 640 is 1.40625, so a layout x of 245 lands at 344.53 and is cut to 344.
    const PageTarget t = WindowTarget(1024, 900, 560, 900);
    const PagePlan plan = PlanTestPage(t, SmallLayout(), "Title", "System", "Printer");
    EXPECT_EQ(plan.titleFont.height, 26); // 23 x 560 / 480
    EXPECT_EQ(plan.titleFont.width, 6);
    EXPECT_EQ(plan.titleFont.weight, 500);
    EXPECT_EQ(plan.bodyFont.face, "Helvetica");
    EXPECT_EQ(plan.bodyFont.height, 18); // 16 x 560 / 480
    EXPECT_EQ(plan.bodyFont.width, 8);
    EXPECT_EQ(plan.bodyFont.weight, 600);
    EXPECT_FALSE(plan.bodyFont.italic);
    EXPECT_EQ(plan.headingColor, static_cast<COLORREF>(0xFF0000));
    EXPECT_EQ(plan.lines[0].back().x, 871); // 620 on the window
    EXPECT_EQ(plan.items[1].x, 344);

    // At 1000, wider than the initial 900, the title font's width is 10 instead of 6.
    const PagePlan wider =
        PlanTestPage(WindowTarget(1024, 1000, 560, 900), SmallLayout(), "", "", "");
    EXPECT_EQ(wider.titleFont.width, 10);
    // 458 is one short of the 459 row, so the last font row applies, and 12 x 482 / 480 is cut to
    // 12.
    const PagePlan narrow =
        PlanTestPage(WindowTarget(1024, 458, 482, 900), SmallLayout(), "", "", "");
    EXPECT_EQ(narrow.bodyFont.height, 12);
    EXPECT_EQ(narrow.bodyFont.weight, 400);
}

TEST(PagePlan, FarLayoutNumbersStayWithinACoordinate) {
    LayoutTable table;
    // Both products fall outside int and must stop at its limits; converting such a double
    // directly has no defined result.
    table[3] = {1, 0, INT32_MAX, INT32_MIN, 1, "far"};
    const PagePlan plan = PlanTestPage(PrinterTarget(6814, 4760), table, "", "", "");
    ASSERT_EQ(plan.items.size(), 1u);
    EXPECT_EQ(plan.items[0].x, INT32_MAX);
    EXPECT_EQ(plan.items[0].y, INT32_MIN);
}

// The lines of the window's page in a 32-bit memory DC: the title line, and
// the frames with their gaps where the headings go.
TEST(DrawPageLines, FramesWithGapsForTheHeadings) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 900, 560);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 900, 560};
    // A new bitmap's contents are not defined, and the gaps can be told from the lines only on a
    // known white ground.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const PageTarget t = WindowTarget(1024, 900, 560, 900);
    DrawPageLines(dc, PlanTestPage(t, LayoutTable{}, "", "", ""));

    // Takes grid units and scales and cuts them as the plan does, so (630, 45) reads the pixel
    // (885, 52).
    const auto px = [&](int gx, int gy) {
        return GetPixel(dc, static_cast<int>(t.sx * gx), static_cast<int>(t.sy * gy));
    };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    EXPECT_EQ(px(300, 45), black); // the title line
    EXPECT_EQ(px(630, 45), white); // ends at 620 on the window
    EXPECT_EQ(px(30, 57), black);  // first frame, before the gap
    EXPECT_EQ(px(80, 57), white);  // the gap for the first heading
    EXPECT_EQ(px(200, 57), black);
    EXPECT_EQ(px(610, 200), black); // right edge
    EXPECT_EQ(px(25, 200), black);  // left edge
    EXPECT_EQ(px(300, 336), black); // bottom edge
    EXPECT_EQ(px(140, 349), white); // the second gap is wider
    EXPECT_EQ(px(160, 349), black);
    EXPECT_EQ(px(300, 405), black);
    EXPECT_EQ(px(300, 200), white); // inside

    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(SelectNewFont, TakesTheSizesAsSixteenBitValues) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = nullptr;
    HFONT font = nullptr;
    // The caller gets both handles back: it must select the previous font again and then delete
    // the new one.
    ASSERT_TRUE(SelectNewFont(dc, "Helvetica", 119, 0, 400, true, &previous, &font));
    LOGFONTA lf{};
    ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, 119);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, "Helvetica");
    // SelectObject returns the font it replaces, which proves that the new one was in use.
    EXPECT_EQ(SelectObject(dc, previous), font);
    DeleteObject(font);

    ASSERT_TRUE(SelectNewFont(dc, "Helvetica", -12, 70000, 600, false, &previous, &font));
    ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
    // The sizes wrap to 16 unsigned bits: 65536 - 12 is 65524, and 70000 - 65536 is 4464.
    EXPECT_EQ(lf.lfHeight, 65524);
    EXPECT_EQ(lf.lfWidth, 4464);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}

} // namespace
} // namespace nqtest
