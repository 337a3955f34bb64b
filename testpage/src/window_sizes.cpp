/*
 * Chooses the window sizes and the body font by screen width. ChooseWindowSizes sets the initial
 * and minimum size, PullBackToMinimum holds a resized window to that minimum, and PickScreenFont
 * looks up the font for the width reached. The functions keep no state; callers pass in the screen
 * and window measures.
 */
#include "window_sizes.h"

#include <algorithm>
#include <span>

namespace nqtest {
namespace {

struct FontRow {
    int minimumWindowWidth;
    ScreenFont font;
};

// Rows run from the widest minimum down, since PickScreenFont takes the first that fits; a width
// of 458 misses 459 and gets the last row.
constexpr FontRow kWideScreen[] = {
    {621, {16, 8, 600, "Helvetica"}},
    {459, {16, 6, 600, "Helvetica"}},
    {1, {12, 5, 400, "Helvetica"}},
};
constexpr FontRow kMiddleScreen[] = {
    {443, {10, 3, 600, "MS Sans Serif"}},
    {393, {10, 5, 600, "Helvetica"}},
    {1, {10, 3, 400, "Helvetica"}},
};
constexpr FontRow kNarrowScreen[] = {
    {436, {10, 3, 600, "MS Sans Serif"}},
    {371, {10, 5, 400, "Helvetica"}},
    {1, {10, 3, 400, "Helvetica"}},
};

} // namespace

WindowSizes ChooseWindowSizes(int screenWidth, int screenHeight) {
    WindowSizes s;
    if (screenWidth < 800)
        s = {600, 402, 288, 402};
    else if (screenWidth == 800)
        s = {680, 560, 288, 402};
    else if (screenWidth < 1000)
        s = {680, 560, 370, 482};
    else
        s = {900, 560, 370, 482};
    if (screenHeight < s.minimumHeight) {
        // Zero is the floor, as a negative height would wrap in uint16_t.
        const auto h = static_cast<uint16_t>(std::max(screenHeight, 0));
        s.initialHeight = s.minimumHeight = h;
    }
    return s;
}

std::optional<RECT> PullBackToMinimum(const RECT& window, const WindowSizes& sizes, int screenWidth,
                                      int screenHeight) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    if (width >= sizes.minimumWidth && height >= sizes.minimumHeight)
        return std::nullopt;
    const int newWidth = std::max<int>(width, sizes.minimumWidth);
    const int newHeight = std::max<int>(height, sizes.minimumHeight);
    // On 1024 x 768 with a 370 x 482 minimum, (900, 300)-(1100, 700) becomes (654, 286)-(1024,
    // 768).
    const int left = std::min<int>(window.left, screenWidth - sizes.minimumWidth);
    const int top = std::min<int>(window.top, screenHeight - sizes.minimumHeight);
    return RECT{left, top, left + newWidth, top + newHeight};
}

ScreenFont PickScreenFont(int screenWidth, int windowWidth) {
    std::span<const FontRow> rows = screenWidth >= 1024  ? std::span<const FontRow>(kWideScreen)
                                    : screenWidth >= 800 ? std::span<const FontRow>(kMiddleScreen)
                                                         : std::span<const FontRow>(kNarrowScreen);
    for (const FontRow& row : rows) {
        if (row.minimumWindowWidth <= windowWidth)
            return row.font;
    }
    // Reached for a width below 1, which no row covers.
    return rows.back().font;
}

} // namespace nqtest
