/*
 * Paints a static control as a white area with a sunken edge. The erase message fills the client
 * area, then the paint message draws three one-pixel polylines over it.
 */
#include "sunken_panel.h"

#include <initializer_list>

BEGIN_MESSAGE_MAP(CSunkenPanel, CStatic)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

namespace {

void Line(CDC& dc, COLORREF colour, std::initializer_list<POINT> points) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    const POINT* p = points.begin();
    // LineTo leaves out its end pixel, so the last point of a list lies one past the last pixel
    // drawn.
    dc.MoveTo(*p);
    for (++p; p != points.end(); ++p)
        dc.LineTo(*p);
    // The old pen goes back before pen is destroyed, as a pen still selected into a DC cannot be
    // deleted.
    dc.SelectObject(old);
}

} // namespace

LRESULT CSunkenPanel::OnEraseBkgnd(WPARAM wParam, LPARAM) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    CGdiObject* old = dc->SelectStockObject(WHITE_BRUSH);
    dc->PatBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
    dc->SelectObject(old);
    return TRUE;
}

LRESULT CSunkenPanel::OnPaint(WPARAM, LPARAM) {
    CPaintDC dc(this);
    // The window rectangle shrunk by one pixel on each side.
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    ::InflateRect(&rc, -1, -1);
    // w and h are two less than the window's size: a panel 250 wide gives w = 248, and the outer
    // line to w + 2 ends at x = 249.
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    Line(dc, RGB(128, 128, 128), {{0, h + 1}, {0, 0}, {w + 2, 0}});
    Line(dc, RGB(0, 0, 0), {{1, h}, {1, 1}, {w - 1, 1}});
    Line(dc, RGB(192, 192, 192), {{w - 1, 1}, {w, 1}, {w, h}, {1, h}});
    return 0;
}
