// The drawing core every drawing call goes through: raster operations on
// the pixels of a DC's surface, inside its clip.
#pragma once

#include "dc.h"

namespace tsgdi {

// The ternary operation of a ROP code (bits 16-23) on pattern, source and
// destination, bit by bit.
COLORREF Rop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF dest);
// The binary operation of an R2_ code on pen and destination.
COLORREF Rop2(int rop2, COLORREF pen, COLORREF dest);
bool UsesSource(DWORD rop);
bool UsesPattern(DWORD rop);

// Dash lengths in pixels of the cosmetic pen styles, on and off in turn;
// none for a solid pen.
struct Dashes {
    int count;
    LONG lengths[6];
};
Dashes DashesOf(UINT style);

// Fills the visible part of r with the brush under a ternary operation that
// takes no source.
void FillWithBrush(Dc& dc, const RECT& r, const Brush& brush, DWORD rop);
// Fills the visible part of r with the brush under the DC's R2_ mix.
void FillWithBrushMix(Dc& dc, const RECT& r, const Brush& brush);
// Draws the line from a to b without its last pixel, with the pen and the
// DC's R2_ mix; the pen's style repeats along the line from `styleStart`
// pixels and the answer is where it stands at b.
LONG DrawLine(Dc& dc, POINT a, POINT b, const Pen& pen, LONG styleStart = 0);

} // namespace tsgdi
