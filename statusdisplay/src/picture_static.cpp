#include "picture_static.h"

#include "winres.h"
#include "wingdi.h"

CPictureStatic::~CPictureStatic() {
    if (m_bitmap != nullptr)
        DeleteObject(m_bitmap);
}

void CPictureStatic::SetBitmap(HMODULE resources, int id) {
    if (m_bitmap != nullptr)
        DeleteObject(m_bitmap);
    m_bitmap = id > 0 ? LoadBitmapA(resources, MAKEINTRESOURCEA(id)) : nullptr;
    m_bitmapId = m_bitmap != nullptr ? id : 0;
    if (m_hWnd != nullptr)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CPictureStatic::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        Paint();
        return 0;
    }
    return Default(msg, wParam, lParam);
}

void CPictureStatic::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc == nullptr)
        return;
    if (m_bitmap != nullptr) {
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, m_bitmap);
        BitBlt(dc, 0, 0, rc.right - rc.left, rc.bottom - rc.top, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    EndPaint(m_hWnd, &ps);
}
