// CButton: the BUTTON control and its owner drawing.
#include "fw_controls.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

// Empty default for buttons that draw nothing themselves; CBitmapButton has its own version, which
// paints the bitmap of the current state.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
    return ReflectDrawItem(*this, msg, lParam, result);
}
