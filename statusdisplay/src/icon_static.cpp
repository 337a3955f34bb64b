/*
 * Paints an icon static from the colour bitmap that tsres::IconImage yields for the control's
 * icon, and leaves every message but WM_PAINT to the default handling.
 */
#include "icon_static.h"

#include "ts_res.h"
#include "wingdi.h"

LRESULT IconStatic::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        Paint();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

void IconStatic::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc == nullptr)
        return;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The icon is asked for anew at each paint; when it yields no image, just the white background
    // shows.
    auto icon = reinterpret_cast<HICON>(Default(STM_GETICON, 0, 0));
    if (auto image = tsres::IconImage(icon)) {
        const tsres::Dib& dib = image->color;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(dib.width), static_cast<DWORD>(dib.height),
                          0, 0, 0, static_cast<UINT>(dib.height), dib.Bits().data(),
                          reinterpret_cast<const BITMAPINFO*>(dib.packed.data()), DIB_RGB_COLORS);
    }
    EndPaint(m_hWnd, &ps);
}
