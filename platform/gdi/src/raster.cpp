#include "raster.h"

#include <cstdlib>

namespace tsgdi {

COLORREF Rop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF dest) {
    const DWORD code = (rop >> 16) & 0xFF;
    COLORREF result = 0;
    for (int index = 0; index < 8; ++index) {
        if (!(code & (1u << index)))
            continue;
        const COLORREF p = (index & 4) ? pattern : ~pattern;
        const COLORREF s = (index & 2) ? source : ~source;
        const COLORREF d = (index & 1) ? dest : ~dest;
        result |= p & s & d;
    }
    return result & 0xFFFFFF;
}

COLORREF Rop2(int rop2, COLORREF pen, COLORREF dest) {
    const int code = rop2 - 1; // bit (pen << 1 | dest) of the table
    COLORREF result = 0;
    for (int index = 0; index < 4; ++index) {
        if (!(code & (1 << index)))
            continue;
        const COLORREF p = (index & 2) ? pen : ~pen;
        const COLORREF d = (index & 1) ? dest : ~dest;
        result |= p & d;
    }
    return result & 0xFFFFFF;
}

bool UsesSource(DWORD rop) {
    return (((rop >> 2) ^ rop) & 0x330000) != 0;
}

bool UsesPattern(DWORD rop) {
    return (((rop >> 4) ^ rop) & 0x0F0000) != 0;
}

namespace {

template <class Mix> void Fill(Dc& dc, const RECT& r, const Brush& brush, Mix mix) {
    Surface& s = *dc.surface();
    const BrushColors colors = dc.Colors();
    for (const RECT& part : dc.Visible(r)) {
        for (LONG y = part.top; y < part.bottom; ++y) {
            for (LONG x = part.left; x < part.right; ++x) {
                const auto p = BrushPixel(brush, x, y, colors);
                if (!p)
                    continue;
                s.Set(x, y, s.Realize(mix(s.Realize(*p), s.Get(x, y))));
            }
        }
    }
}

// Dash lengths of the cosmetic pen styles, on and off in turn.
struct Dashes {
    int count;
    LONG lengths[6];
};
Dashes DashesOf(UINT style) {
    switch (style) {
    case PS_DASH:
        return {2, {18, 6}};
    case PS_DOT:
        return {2, {3, 3}};
    case PS_DASHDOT:
        return {4, {9, 6, 3, 6}};
    case PS_DASHDOTDOT:
        return {6, {9, 3, 3, 3, 3, 3}};
    default:
        return {0, {}};
    }
}

// Whether the style draws at `step` pixels along the line.
bool DashOn(const Dashes& d, LONG step) {
    if (d.count == 0)
        return true;
    LONG period = 0;
    for (int i = 0; i < d.count; ++i)
        period += d.lengths[i];
    LONG at = step % period;
    for (int i = 0; i < d.count; ++i) {
        if (at < d.lengths[i])
            return i % 2 == 0;
        at -= d.lengths[i];
    }
    return true;
}

void Plot(Dc& dc, LONG x, LONG y, COLORREF color, LONG width) {
    Surface& s = *dc.surface();
    const LONG from = -(width - 1) / 2, to = width / 2;
    for (LONG dy = from; dy <= to; ++dy) {
        for (LONG dx = from; dx <= to; ++dx) {
            if (!dc.Visible(x + dx, y + dy))
                continue;
            const COLORREF c = Rop2(dc.state.rop2, s.Realize(color), s.Get(x + dx, y + dy));
            s.Set(x + dx, y + dy, s.Realize(c));
        }
    }
}

} // namespace

void FillWithBrush(Dc& dc, const RECT& r, const Brush& brush, DWORD rop) {
    if (dc.surface() == nullptr)
        return;
    Fill(dc, r, brush, [rop](COLORREF p, COLORREF d) { return Rop3(rop, p, 0, d); });
}

void FillWithBrushMix(Dc& dc, const RECT& r, const Brush& brush) {
    if (dc.surface() == nullptr)
        return;
    const int rop2 = dc.state.rop2;
    Fill(dc, r, brush, [rop2](COLORREF p, COLORREF d) { return Rop2(rop2, p, d); });
}

LONG DrawLine(Dc& dc, POINT a, POINT b, const Pen& pen, LONG styleStart) {
    const LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const LONG steps = dx > dy ? dx : dy;
    if (pen.style == PS_NULL || dc.surface() == nullptr)
        return styleStart + steps;
    const Dashes dashes = DashesOf(pen.style);
    const LONG width = dashes.count ? 1 : pen.width; // styled pens are cosmetic
    const LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    LONG x = a.x, y = a.y, err = dx - dy;
    for (LONG i = 0; i < steps; ++i) {
        if (DashOn(dashes, styleStart + i))
            Plot(dc, x, y, pen.color, width);
        else if (dc.state.bkMode == OPAQUE)
            Plot(dc, x, y, dc.state.bkColor, width);
        const LONG e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    return styleStart + steps;
}

} // namespace tsgdi
