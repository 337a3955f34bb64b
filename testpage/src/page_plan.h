// Where everything of the test page goes on a device: the 640 x 480 grid
// scaled by real factors to the printer page or the window, each product cut
// to an integer, with the fonts, colours and alignments of each text.
#pragma once

#include "layout_table.h"
#include "window_sizes.h"

#include <windows.h>

#include <string>
#include <vector>

namespace nqtest {

// The device the page is drawn for.
struct PageTarget {
    bool toPrinter = false;
    double sx = 1.0; // device units per grid unit
    double sy = 1.0;
    bool widerThanInitial = false; // the window, now wider than it opened
    ScreenFont screenFont;         // the window's body font before scaling
};

// The printer's scale: HORZRES / 640 and VERTRES / 480.
PageTarget PrinterTarget(int horzRes, int vertRes);
// The window's scale from its outer size, and its body font from the table.
PageTarget WindowTarget(int screenWidth, int windowWidth, int windowHeight, int initialWidth);

struct PageFont {
    std::string face;
    int height = 0;
    int width = 0;
    int weight = 0;
    bool italic = false;
};

struct PageText {
    int x = 0;
    int y = 0;
    UINT align = TA_LEFT | TA_TOP;
    std::string text;
};

struct PagePlan {
    PageFont titleFont;
    PageText title;
    // The line under the title and the two frames, each a polyline.
    std::vector<std::vector<POINT>> lines;
    PageFont bodyFont;
    COLORREF headingColor = 0;      // the window's headings are blue, the printer's black
    std::vector<PageText> headings; // left and top, opaque background
    std::vector<PageText> items;    // black, transparent background
};

// The plan of the page: the title, the lines and frames, the two headings and
// the layout's items 3 to 37 up to the first of type 0.
PagePlan PlanTestPage(const PageTarget& target, const LayoutTable& table, const std::string& title,
                      const std::string& systemHeading, const std::string& printerHeading);

// Text alignment of a layout item: 0 centred and top, 2 right, else left and top.
UINT ItemAlignment(int32_t align);

} // namespace nqtest
