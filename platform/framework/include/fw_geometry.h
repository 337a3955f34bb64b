// CPoint, CSize and CRect: the Win32 point, size and rectangle with the
// framework's operations on them.
#pragma once

#include "wintypes.h"

// Gives the Win32 SIZE, POINT and RECT structures constructors, comparison and arithmetic through
// derived classes that add no data. Rectangles hold edges rather than a size, so width and height
// are differences, and a reversed rectangle yields negative ones because nothing here reorders its
// edges. The right and bottom edges lie outside the area, a convention the hit test, the emptiness
// test and the intersection share. The union and intersection overwrite the object they are called
// on and report whether the result has any area.
class CSize : public SIZE {
  public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

class CPoint : public POINT {
  public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CRect : public RECT {
  public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rc) : RECT(rc) {}
    // Turns the extent into exclusive edges: a corner at (10, 20) with size 30 by 40 gives right
    // 40 and bottom 60.
    CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Reversed edges count as empty too. Empty is wider than null: (5, 5, 5, 5) is empty but not
    // null.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // Moves both opposite edges, so the width grows by twice dx: 10..20 inflated by 3 becomes
    // 7..23.
    void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    BOOL IntersectRect(const RECT& a, const RECT& b);
    BOOL UnionRect(const RECT& a, const RECT& b);
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
    friend bool operator==(const CRect& a, const CRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// The edges are gathered in locals before anything is written, so a or b may be this very
// rectangle. Rectangles that only touch do not intersect: 0..10 and 10..20 give l = r = 10, hence
// an all-zero result and FALSE.
inline BOOL CRect::IntersectRect(const RECT& a, const RECT& b) {
    const LONG l = a.left > b.left ? a.left : b.left;
    const LONG t = a.top > b.top ? a.top : b.top;
    const LONG r = a.right < b.right ? a.right : b.right;
    const LONG bt = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (r <= l || bt <= t) {
        SetRectEmpty();
        return FALSE;
    }
    SetRect(l, t, r, bt);
    return TRUE;
}

// An empty input is left out, so its coordinates cannot stretch the result. If both are empty, b's
// edges are copied as they are and FALSE is returned.
inline BOOL CRect::UnionRect(const RECT& a, const RECT& b) {
    const CRect ra(a);
    const CRect rb(b);
    if (ra.IsRectEmpty()) {
        *this = rb;
    } else if (rb.IsRectEmpty()) {
        *this = ra;
    } else {
        SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
    }
    return !IsRectEmpty();
}
