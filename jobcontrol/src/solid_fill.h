// A rectangle filled with one colour through a brush made for the call
// (the queue's rows and the status bar's panes).
#pragma once

#include "windows.h"

namespace tsncp {

inline void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace tsncp
