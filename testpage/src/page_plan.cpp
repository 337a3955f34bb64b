/*
 * Computes the page's geometry without drawing anything. PrinterTarget or WindowTarget first fixes
 * the scales for a device, and PlanTestPage then sends each grid point and font height through
 * Scaled. The resulting PagePlan holds device units and its own copies of the texts.
 */
#include "page_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nqtest {
namespace {

// Only the product is cut to an integer, never the scale; a layout number far
// outside the page stays within what a coordinate can hold.
LONG Scaled(double scale, int value) {
    // With a scale of 800 / 640 = 1.25, grid value 15 gives 18.75 and is cut to 18; cutting the
    // scale first would give 15.
    const double v = std::trunc(scale * value);
    // The clamp comes before the cast, because converting a double that does not fit the integer
    // type is undefined.
    return static_cast<LONG>(
        std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

POINT At(const PageTarget& t, int x, int y) {
    return POINT{Scaled(t.sx, x), Scaled(t.sy, y)};
}

PageText TextAt(const PageTarget& t, int x, int y, UINT align, std::string text) {
    const POINT p = At(t, x, y);
    return PageText{static_cast<int>(p.x), static_cast<int>(p.y), align, std::move(text)};
}

std::vector<POINT> Polyline(const PageTarget& t, std::initializer_list<std::pair<int, int>> grid) {
    std::vector<POINT> points;
    for (const auto& [x, y] : grid)
        points.push_back(At(t, x, y));
    return points;
}

} // namespace

PageTarget PrinterTarget(int horzRes, int vertRes) {
    PageTarget t;
    t.toPrinter = true;
    // The divisor is a double so that the fraction survives: 1000 / 640.0 is 1.5625, where integer
    // division would give 1.
    t.sx = horzRes / 640.0;
    t.sy = vertRes / 480.0;
    return t;
}

PageTarget WindowTarget(int screenWidth, int windowWidth, int windowHeight, int initialWidth) {
    PageTarget t;
    t.sx = windowWidth / 640.0;
    t.sy = windowHeight / 480.0;
    t.widerThanInitial = windowWidth > initialWidth;
    t.screenFont = PickScreenFont(screenWidth, windowWidth);
    return t;
}

UINT ItemAlignment(int32_t align) {
    switch (align) {
    case 0:
        return TA_CENTER | TA_TOP;
    case 2:
        // TA_TOP is zero, so TA_RIGHT alone aligns to the top as well.
        return TA_RIGHT;
    default:
        return TA_LEFT | TA_TOP;
    }
}

PagePlan PlanTestPage(const PageTarget& t, const LayoutTable& table, const std::string& title,
                      const std::string& systemHeading, const std::string& printerHeading) {
    PagePlan plan;
    if (t.toPrinter) {
        plan.titleFont = {"Helvetica", Scaled(t.sy, 22), 0, 400, false};
        plan.bodyFont = {"Helvetica", Scaled(t.sy, 12), 0, 400, true};
        plan.headingColor = RGB(0, 0, 0);
    } else {
        // Only the height is scaled; the width of 10 or 6 goes into the plan as it is.
        plan.titleFont = {"Helvetica", Scaled(t.sy, 23), t.widerThanInitial ? 10 : 6, 500, false};
        plan.bodyFont = {t.screenFont.face, Scaled(t.sy, t.screenFont.height), t.screenFont.width,
                         t.screenFont.weight, false};
        plan.headingColor = 0xFF0000; // blue in the system's RGB order
    }
    plan.title = TextAt(t, 320, 15, TA_CENTER | TA_TOP, title);

    plan.lines.push_back(Polyline(t, {{10, 45}, {t.toPrinter ? 630 : 620, 45}}));
    // The frames leave gaps in their top edges for the headings.
    plan.lines.push_back(Polyline(t, {{25, 57}, {34, 57}}));
    // Runs clockwise from the right end of the heading gap back to the top left corner, which
    // leaves x = 34 to 130 open. The lower frame is built the same way with its gap from 34 to
    // 155.
    plan.lines.push_back(Polyline(t, {{130, 57}, {610, 57}, {610, 336}, {25, 336}, {25, 57}}));
    plan.lines.push_back(Polyline(t, {{25, 349}, {34, 349}}));
    plan.lines.push_back(Polyline(t, {{155, 349}, {610, 349}, {610, 405}, {25, 405}, {25, 349}}));

    plan.headings.push_back(TextAt(t, 35, 52, TA_LEFT | TA_TOP, systemHeading));
    plan.headings.push_back(TextAt(t, 35, 345, TA_LEFT | TA_TOP, printerHeading));

    // Items 0 to 2 are not drawn as items. The size test comes first, so a full table without an
    // end mark stops after item 37 without reading past it.
    for (size_t k = 3; k < table.size() && table[k].type != 0; ++k) {
        const LayoutItem& item = table[k];
        plan.items.push_back(TextAt(t, item.x, item.y, ItemAlignment(item.align), item.text));
    }
    return plan;
}

} // namespace nqtest
