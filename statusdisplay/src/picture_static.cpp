/*
 * Shows a resource bitmap at its own scale, or the parent's static background when there is none.
 * SetBitmap swaps the bitmap and invalidates the control, and OnPaint then draws whatever is
 * loaded.
 */
#include "picture_static.h"

BEGIN_MESSAGE_MAP(CPictureStatic, CStatic)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

void CPictureStatic::SetBitmap(int id) {
    m_bitmap.DeleteObject();
    // A failed load is recorded as 0, so BitmapId never reports a picture that is not there.
    m_bitmapId = id > 0 && m_bitmap.LoadBitmap(static_cast<UINT>(id)) ? id : 0;
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

LRESULT CPictureStatic::OnPaint(WPARAM, LPARAM) {
    CPaintDC dc(this);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (m_bitmap.m_hObject == nullptr) {
        // No picture: the background the parent gives its statics.
        auto brush = reinterpret_cast<HBRUSH>(::SendMessageA(::GetParent(m_hWnd), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc.m_hDC),
                                                             reinterpret_cast<LPARAM>(m_hWnd)));
        ::FillRect(dc.m_hDC, &rc,
                   brush != nullptr ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    } else {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&m_bitmap);
        dc.BitBlt(0, 0, rc.right - rc.left, rc.bottom - rc.top, &memory, 0, 0, SRCCOPY);
        // The old bitmap is put back because GDI cannot delete a bitmap that is still selected
        // into a device context, and SetBitmap deletes it later.
        memory.SelectObject(old);
    }
    return 0;
}
