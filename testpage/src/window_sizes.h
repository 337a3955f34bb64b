// The test-page window's sizes by the screen, the pull-back to the minimum
// size on a resize, and the screen body font by screen and window width.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

namespace nqtest {

struct WindowSizes {
    uint16_t initialWidth = 0;
    uint16_t initialHeight = 0;
    uint16_t minimumWidth = 0;
    uint16_t minimumHeight = 0;
};

// The row of the size table for the screen width; a screen lower than the
// minimum height makes every height the screen height.
WindowSizes ChooseWindowSizes(int screenWidth, int screenHeight);

// A window rectangle with a side below the minimum, raised to it and moved no
// further right or down than the minimum size leaves room for; nullopt when
// the rectangle is large enough.
std::optional<RECT> PullBackToMinimum(const RECT& window, const WindowSizes& sizes, int screenWidth,
                                      int screenHeight);

struct ScreenFont {
    int height = 0;
    int width = 0;
    int weight = 0;
    const char* face = "";
};

// The first row of the screen's class whose minimum window width is not
// larger than the window's width.
ScreenFont PickScreenFont(int screenWidth, int windowWidth);

} // namespace nqtest
