// The sizes of the drawn frame: system metrics, the frame a style gives a
// window, and the system colours.
#pragma once

#include "winuser.h"

#include <cstdint>

namespace tsuser::detail {

// How far the client area lies inside the window rectangle on each side.
struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int border = 0;  // the outer frame's width
    int caption = 0; // the caption bar's height (0: none)
    int menu = 0;    // the menu bar's height (0: none)
    int hscroll = 0; // the window's own scroll bars (WS_HSCROLL, WS_VSCROLL), inside the edge
    int vscroll = 0;
};

FrameInsets InsetsFor(uint32_t style, uint32_t exStyle, bool menuBar);

} // namespace tsuser::detail
