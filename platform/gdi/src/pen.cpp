/*
 * Turns pen parameters into a GDI object with a checked style, a width of at least one and a
 * 24-bit colour.
 */
#include "brush.h"

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    auto pen = std::make_shared<tsgdi::Pen>();
    pen->style = static_cast<UINT>(style);
    pen->width = width < 1 ? 1 : width; // width 0 draws one pixel wide
    pen->color = color & 0xFFFFFF;
    std::lock_guard lock(tsgdi::GdiLock());
    return tsgdi::As<HPEN>(tsgdi::AddObject(pen));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
    if (pen == nullptr)
        return nullptr;
    // A LOGPEN carries its width in a POINT whose y is unused.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}
