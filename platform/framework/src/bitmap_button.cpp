// CBitmapButton: an owner-drawn button showing the bitmap of its state.
#include "fw_controls.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// Loads a bitmap when it is named; FALSE when a named one is missing.
template <typename Name> BOOL LoadOptional(CBitmap& bitmap, Name name, bool named) {
    bitmap.DeleteObject();
    return !named || bitmap.LoadBitmap(name);
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled) {
    m_bitmap.DeleteObject();
    if (up == nullptr || !m_bitmap.LoadBitmap(up)) {
        return FALSE;
    }
    BOOL all = TRUE;
    all = LoadOptional(m_bitmapSel, down, down != nullptr) && all;
    all = LoadOptional(m_bitmapFocus, focus, focus != nullptr) && all;
    all = LoadOptional(m_bitmapDisabled, disabled, disabled != nullptr) && all;
    return all;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
    m_bitmap.DeleteObject();
    if (up == 0 || !m_bitmap.LoadBitmap(up)) {
        return FALSE;
    }
    BOOL all = TRUE;
    all = LoadOptional(m_bitmapSel, down, down != 0) && all;
    all = LoadOptional(m_bitmapFocus, focus, focus != 0) && all;
    all = LoadOptional(m_bitmapDisabled, disabled, disabled != 0) && all;
    return all;
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
    if (!SubclassDlgItem(id, parent)) {
        return FALSE;
    }
    const CString name = GetWindowText();
    if (name.IsEmpty()) {
        return FALSE;
    }
    // Only the down bitmap is required beside the up one.
    if (!LoadBitmaps(name + "U", name + "D")) {
        return FALSE;
    }
    m_bitmapFocus.LoadBitmap(name + "F");
    m_bitmapDisabled.LoadBitmap(name + "X");
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent() {
    if (m_bitmap.m_hObject == nullptr) {
        return;
    }
    const CSize size = m_bitmap.GetSize();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item == nullptr || item->hDC == nullptr) {
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    if (m_bitmap.m_hObject == nullptr) {
        dc->FillSolidRect(&item->rcItem, ::GetSysColor(COLOR_BTNFACE));
        return;
    }
    CBitmap* shown = &m_bitmap;
    if ((item->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject != nullptr) {
        shown = &m_bitmapSel;
    } else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject != nullptr) {
        shown = &m_bitmapFocus;
    } else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject != nullptr) {
        shown = &m_bitmapDisabled;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) {
        return;
    }
    CBitmap* old = memory.SelectObject(shown);
    const CRect rc(item->rcItem);
    dc->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
