#include "sunken_panel.h"

#include <initializer_list>

#include "wingdi.h"

namespace {

void Line(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

LRESULT CSunkenPanel::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        PatBlt(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
        SelectObject(dc, old);
        return TRUE;
    }
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

void CSunkenPanel::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc == nullptr)
        return;
    // The window rectangle shrunk by one pixel on each side.
    RECT rc;
    GetWindowRect(m_hWnd, &rc);
    InflateRect(&rc, -1, -1);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    Line(dc, RGB(128, 128, 128), {{0, h + 1}, {0, 0}, {w + 2, 0}});
    Line(dc, RGB(0, 0, 0), {{1, h}, {1, 1}, {w - 1, 1}});
    Line(dc, RGB(192, 192, 192), {{w - 1, 1}, {w, 1}, {w, h}, {1, h}});
    EndPaint(m_hWnd, &ps);
}
