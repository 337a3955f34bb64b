// CStatic: the STATIC control with its icon, bitmap and owner drawing.
#include "fw_controls.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}

HICON CStatic::SetIcon(HICON icon) {
    // STM_SETICON takes the icon in wParam and answers with the icon it replaced, so the caller
    // gets the old handle back.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

HICON CStatic::GetIcon() const {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, STM_GETICON, 0, 0));
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    // Here wParam names the kind of image and the handle travels in lParam, unlike STM_SETICON.
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP CStatic::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(::SendMessageA(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
    // WM_DRAWITEM carries its structure in lParam, so wParam is not needed.
    return ReflectDrawItem(*this, msg, lParam, result);
}
