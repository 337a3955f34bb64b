// Lines, rectangles, pattern fills, focus frames and single pixels.
#include "raster.h"

#include <algorithm>

using namespace tsgdi;

namespace {

// Sorts the corners so that callers may give them in either order: (10, 20, 4, 5) becomes left 4,
// top 5, right 10, bottom 20.
RECT Normalized(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

} // namespace

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    const POINT from = dc->state.position;
    // The position moves before anything is drawn, so a printer line that fails still leaves the
    // DC at x, y.
    dc->state.position = POINT{x, y};
    if (dc->printer)
        return PrinterLine(*dc, from, POINT{x, y}, *dc->state.penObject) ? TRUE : FALSE;
    DrawLine(*dc, from, POINT{x, y}, *dc->state.penObject);
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    const RECT r = Normalized(left, top, right, bottom);
    const Pen& pen = *dc->state.penObject;
    // With a pen, Rectangle(0, 0, 10, 10) has its outline on rows and columns 0 and 9 and fills
    // {1, 1, 9, 9}; with PS_NULL it fills {0, 0, 9, 9}.
    const bool outlined = pen.style != PS_NULL;
    // The figure covers left..right-1 and top..bottom-1; without a pen the
    // fill alone is one pixel smaller on the right and at the bottom.
    const RECT inside = outlined ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                 : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    if (dc->printer) {
        // The fill under the DC's mix is a pattern copy only for R2_COPYPEN.
        if (dc->state.rop2 != R2_COPYPEN)
            return FALSE;
        // A 2 by 2 figure has an empty inside, {1, 1, 1, 1} for one at the origin; that counts as
        // success so that the outline is still drawn.
        bool ok = IsEmpty(inside) || PrinterFill(*dc, inside, *dc->state.brushObject, PATCOPY);
        const POINT c[] = {{r.left, r.top},
                           {r.right - 1, r.top},
                           {r.right - 1, r.bottom - 1},
                           {r.left, r.bottom - 1},
                           {r.left, r.top}};
        for (int i = 0; ok && outlined && i < 4; ++i)
            ok = PrinterLine(*dc, c[i], c[i + 1], pen);
        return ok ? TRUE : FALSE;
    }
    FillWithBrushMix(*dc, inside, *dc->state.brushObject);
    // An empty figure must draw no outline: with left equal to right, the right side would land at
    // left - 1, outside the rectangle.
    if (outlined && r.right > r.left && r.bottom > r.top) {
        const POINT corners[] = {{r.left, r.top},
                                 {r.right - 1, r.top},
                                 {r.right - 1, r.bottom - 1},
                                 {r.left, r.bottom - 1},
                                 {r.left, r.top}};
        // Each side returns its style value for the next one to start from, which carries a dash
        // pattern on round the corners.
        LONG style = 0;
        for (int i = 0; i < 4; ++i)
            style = DrawLine(*dc, corners[i], corners[i + 1], pen, style);
        // A one-pixel rectangle has no loop to close: its pixel alone.
        if (r.right - r.left == 1 && r.bottom - r.top == 1)
            DrawLine(*dc, corners[0], POINT{r.right, r.top}, pen);
    }
    return TRUE;
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    // A system colour index + 1 in place of a brush is not supported here.
    auto b = Find<Brush>(brush);
    // The brush is the one passed in, not the one selected into the DC, and it must be a live
    // brush object.
    if (!dc || !b || rect == nullptr)
        return 0;
    if (dc->printer)
        return PrinterFill(*dc, *rect, *b, PATCOPY) ? 1 : 0;
    FillWithBrush(*dc, *rect, *b, PATCOPY);
    return 1;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    // There is no source surface here, so a raster operation that reads one is refused; PATCOPY or
    // DSTINVERT can go on.
    if (!dc || UsesSource(rop))
        return FALSE;
    const RECT r = FromExtent(x, y, width, height);
    if (dc->printer)
        return PrinterFill(*dc, r, *dc->state.brushObject, rop) ? TRUE : FALSE;
    FillWithBrush(*dc, r, *dc->state.brushObject, rop);
    return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc || rect == nullptr)
        return FALSE;
    const RECT& r = *rect;
    if (dc->surface() == nullptr)
        return FALSE; // no entry point of a printer driver draws it
    if (IsEmpty(r))
        return TRUE;
    Surface& s = *dc->surface();
    // XOR undoes itself, so the same call made again takes the frame off. The dots follow the
    // parity of the surface coordinates, not of the frame's corner. Visible has to be asked before
    // Get and Set, since edges such as r.top can lie off the surface.
    auto invert = [&](LONG px, LONG py) {
        if ((px + py) % 2 == 0 && dc->Visible(px, py))
            s.Set(px, py, s.Get(px, py) ^ 0xFFFFFF);
    };
    // Only the part of the frame on the surface is walked.
    const RECT on = Intersect(RECT{r.left, r.top, r.right, r.bottom}, s.Bounds());
    // A pixel inverted twice would show no change, so a frame one row high skips its bottom edge.
    for (LONG px = on.left; px < on.right; ++px) {
        invert(px, r.top);
        if (r.bottom - 1 > r.top)
            invert(px, r.bottom - 1);
    }
    // The rows already walked are left out here, which keeps the corners from being inverted
    // twice: for {0, 0, 4, 3} only row 1 remains.
    for (LONG py = std::max(r.top + 1, on.top); py < std::min(r.bottom - 1, on.bottom); ++py) {
        invert(r.left, py);
        if (r.right - 1 > r.left)
            invert(r.right - 1, py);
    }
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc || !dc->Visible(x, y))
        return CLR_INVALID;
    Surface& s = *dc->surface();
    s.Set(x, y, s.Realize(color));
    // The colour is read back, so the caller learns what the surface now holds, which can differ
    // from the colour asked for.
    return s.Get(x, y);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    // A pixel that Visible refuses gets the same answer as a handle that is no DC.
    if (!dc || !dc->Visible(x, y))
        return CLR_INVALID;
    return dc->surface()->Get(x, y);
}
