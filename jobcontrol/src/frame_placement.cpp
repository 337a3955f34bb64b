/*
 * Computes the frame's creation rectangle from its present size and the screen size, in whole
 * pixels.
 */
#include "frame_placement.h"

#include <algorithm>

namespace tsncp {

FramePlacement PlaceFrame(const RECT& window, int screenWidth, int screenHeight) {
    const int width = std::clamp(static_cast<int>(window.right - window.left), 550, 630);
    const int height = window.bottom - window.top;
    // A 700 by 500 window on a 1024 by 768 screen becomes 630 by 300 at x 197, y 259.
    return {(screenWidth - width) / 2, (screenHeight - height / 2) / 2, width, height * 3 / 5};
}

} // namespace tsncp
