/*
 * Works out the colour a brush lays at a pixel and creates solid, hatch, pattern and hollow
 * brushes. The creation calls fill in a Brush and pass it to AddBrush, which registers it under
 * the GDI lock and returns the handle; CreateBrushIndirect picks among them by style. When
 * painting, BrushPixel reads the finished brush and returns nullopt where the pixel must stay as
 * it is.
 */
#include "brush.h"

#include "dc.h"

namespace tsgdi {

bool HatchMarks(int hatch, LONG x, LONG y) {
    // The mask also wraps negative coordinates into the 8 x 8 cell: -1 & 7 is 7, the last column.
    const LONG cx = x & 7, cy = y & 7;
    const bool horizontal = cy == 0;
    const bool vertical = cx == 0;
    const bool forward = cx == cy;      // "\" from the top left
    const bool backward = cx + cy == 7; // "/" from the bottom left
    switch (hatch) {
    case HS_HORIZONTAL:
        return horizontal;
    case HS_VERTICAL:
        return vertical;
    case HS_FDIAGONAL:
        return forward;
    case HS_BDIAGONAL:
        return backward;
    case HS_CROSS:
        return horizontal || vertical;
    // HS_DIAGCROSS ends up here, as CreateHatchBrush refuses values outside the known styles.
    default:
        return forward || backward;
    }
}

std::optional<COLORREF> BrushPixel(const Brush& brush, LONG x, LONG y, const BrushColors& dc) {
    switch (brush.style) {
    case BS_SOLID:
        return brush.color;
    case BS_HATCHED:
        if (HatchMarks(brush.hatch, x, y))
            return brush.color;
        if (dc.opaque)
            return dc.background;
        return std::nullopt;
    case BS_PATTERN: {
        const Surface& p = *brush.pattern;
        // The remainder keeps the sign of x, so the width is added and the remainder taken again:
        // x = -3 with width 8 gives -3, then 5.
        const LONG px = ((x % p.Width()) + p.Width()) % p.Width();
        const LONG py = ((y % p.Height()) + p.Height()) % p.Height();
        const COLORREF c = p.Get(px, py);
        // A monochrome pattern has no colours of its own: set bits take the DC's background colour
        // and clear bits its text colour.
        if (p.BitsPerPixel() == 1)
            return c ? dc.background : dc.text;
        return c;
    }
    // Hollow brushes (BS_NULL) come here and paint nothing.
    default:
        return std::nullopt;
    }
}

} // namespace tsgdi

namespace {

HBRUSH AddBrush(std::shared_ptr<tsgdi::Brush> brush) {
    // CreatePatternBrush already holds this lock when it calls in, so GdiLock must let the same
    // thread take it again.
    std::lock_guard lock(tsgdi::GdiLock());
    return tsgdi::As<HBRUSH>(tsgdi::AddObject(std::move(brush)));
}

} // namespace

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto brush = std::make_shared<tsgdi::Brush>();
    brush->color = color & 0xFFFFFF;
    return AddBrush(brush);
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto brush = std::make_shared<tsgdi::Brush>();
    brush->style = BS_HATCHED;
    brush->hatch = hatch;
    brush->color = color & 0xFFFFFF;
    return AddBrush(brush);
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto source = tsgdi::Find<tsgdi::Bitmap>(bitmap);
    if (!source)
        return nullptr;
    auto brush = std::make_shared<tsgdi::Brush>();
    brush->style = BS_PATTERN;
    // The brush gets its own copy of the pixels, so later drawing on the bitmap does not change
    // the pattern.
    brush->pattern = std::make_shared<const tsgdi::Surface>(source->surface);
    return AddBrush(brush);
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        // For this style lbHatch carries a bitmap handle instead of a hatch index.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_NULL: {
        auto hollow = std::make_shared<tsgdi::Brush>();
        hollow->style = BS_NULL;
        return AddBrush(hollow);
    }
    default:
        return nullptr;
    }
}
