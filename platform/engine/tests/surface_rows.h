// Rows of a 1-bit engine bitmap as text for the drawing tests.
#pragma once

#include "ts_engine_draw.h"

#include <string>

// The first n pixels of row y, '.' white and '#' black.
inline std::string Row(const tsengine::Bitmap& b, LONG y, LONG n) {
    std::string s;
    for (LONG x = 0; x < n; ++x) {
        s += b.Pixel(x, y) ? '.' : '#';
    }
    return s;
}

// Every pixel of the bitmap white.
inline void White(tsengine::Bitmap& b) {
    for (LONG y = 0; y < b.so()->sizlBitmap.cy; ++y) {
        for (LONG x = 0; x < b.so()->sizlBitmap.cx; ++x) {
            b.SetPixel(x, y, 1);
        }
    }
}
