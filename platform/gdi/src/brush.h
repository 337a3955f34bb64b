// Brushes and pens: what fills and lines are drawn with.
#pragma once

#include "bitmap.h"

#include <optional>

namespace tsgdi {

struct Brush : GdiObject {
    static constexpr Kind kKind = Kind::Brush;
    Kind kind() const override { return kKind; }
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<const Surface> pattern; // BS_PATTERN: a copy of the bitmap
};

struct Pen : GdiObject {
    static constexpr Kind kKind = Kind::Pen;
    Kind kind() const override { return kKind; }
    UINT style = PS_SOLID;
    LONG width = 1;
    COLORREF color = 0;
};

// The colours a brush lays at a pixel: the pattern colour, or nullopt where a
// hatch brush leaves the pixel alone (the background of a hatch when the DC
// draws transparently). Patterns and hatches line up with the DC's origin.
struct BrushColors {
    COLORREF text = 0;
    COLORREF background = 0xFFFFFF;
    bool opaque = true;
};
std::optional<COLORREF> BrushPixel(const Brush& brush, LONG x, LONG y, const BrushColors& dc);

// Whether a hatch style marks the pixel (x, y) of its 8 x 8 cell.
bool HatchMarks(int hatch, LONG x, LONG y);

} // namespace tsgdi
