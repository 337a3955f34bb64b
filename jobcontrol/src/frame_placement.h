// Where the frame goes at its creation: its width held to 550-630 pixels,
// three fifths of its height, centred across and a quarter of its old
// height further down than centred.
#pragma once

#include "windows.h"

namespace tsncp {

struct FramePlacement {
    int x, y, cx, cy;
};
FramePlacement PlaceFrame(const RECT& window, int screenWidth, int screenHeight);

} // namespace tsncp
