#include "raster.h"

#include <algorithm>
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

} // namespace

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

namespace {

// Whether the style draws at `step` pixels along the line.
bool DashOn(const Dashes& d, long long step) {
    if (d.count == 0)
        return true;
    LONG period = 0;
    for (int i = 0; i < d.count; ++i)
        period += d.lengths[i];
    long long at = step % period;
    for (int i = 0; i < d.count; ++i) {
        if (at < d.lengths[i])
            return i % 2 == 0;
        at -= d.lengths[i];
    }
    return true;
}

// A square of the pen's width round (x, y), as far as it lies on the surface.
void Plot(Dc& dc, long long x, long long y, COLORREF color, LONG width) {
    Surface& s = *dc.surface();
    const long long x0 = std::max<long long>(x - (width - 1) / 2, 0);
    const long long x1 = std::min<long long>(x + width / 2, s.Width() - 1);
    const long long y0 = std::max<long long>(y - (width - 1) / 2, 0);
    const long long y1 = std::min<long long>(y + width / 2, s.Height() - 1);
    for (long long py = y0; py <= y1; ++py) {
        for (long long px = x0; px <= x1; ++px) {
            const auto lx = static_cast<LONG>(px), ly = static_cast<LONG>(py);
            if (!dc.Visible(lx, ly))
                continue;
            const COLORREF c = Rop2(dc.state.rop2, s.Realize(color), s.Get(lx, ly));
            s.Set(lx, ly, s.Realize(c));
        }
    }
}

// The steps [first, last) of a line along its major axis that can reach the
// surface: starting at `from`, moving by `step` (1 or -1), within [low, high).
void StepsInside(long long from, int step, long long low, long long high, long long& first,
                 long long& last) {
    if (step > 0) {
        first = std::max(first, low - from);
        last = std::min(last, high - from);
    } else {
        first = std::max(first, from - high + 1);
        last = std::min(last, from - low + 1);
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

// Each step moves one pixel along the major axis; the minor coordinate is the
// exact one rounded, so any step is found without walking to it and only the
// steps that reach the surface are drawn, however long the line.
LONG DrawLine(Dc& dc, POINT a, POINT b, const Pen& pen, LONG styleStart) {
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
    const long long dy = std::llabs(static_cast<long long>(b.y) - a.y);
    const long long steps = std::max(dx, dy);
    const LONG end = static_cast<LONG>(styleStart + steps);
    if (steps == 0 || pen.style == PS_NULL || dc.surface() == nullptr)
        return end;
    const Dashes dashes = DashesOf(pen.style);
    const LONG width = dashes.count ? 1 : pen.width; // styled pens are cosmetic
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const Surface& s = *dc.surface();
    long long first = 0, last = steps;
    if (xMajor)
        StepsInside(a.x, sx, -width, s.Width() + width, first, last);
    else
        StepsInside(a.y, sy, -width, s.Height() + width, first, last);
    for (long long i = first; i < last; ++i) {
        const long long offset = (2 * i * minor + major) / (2 * major);
        const long long x = a.x + sx * (xMajor ? i : offset);
        const long long y = a.y + sy * (xMajor ? offset : i);
        if (DashOn(dashes, styleStart + i))
            Plot(dc, x, y, pen.color, width);
        else if (dc.state.bkMode == OPAQUE)
            Plot(dc, x, y, dc.state.bkColor, width);
    }
    return end;
}

} // namespace tsgdi
