// CBitmapButton: an owner-drawn button showing the bitmap of its state.
#include "fw_controls.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

// The two overloads let the template test either kind of name: a null string or an id of 0 means
// that the state has no bitmap.
bool Named(LPCSTR name) {
    return name != nullptr;
}
bool Named(UINT id) {
    return id != 0;
}

// Loads the up bitmap, which is required, then each other state's bitmap
// when it is named; FALSE when the up one or a named one is missing.
template <typename Name>
BOOL LoadStateBitmaps(CBitmap* const (&bitmaps)[4], const Name (&names)[4]) {
    // When the up bitmap fails to load, the function returns before it touches the other three.
    bitmaps[0]->DeleteObject();
    if (!Named(names[0]) || !bitmaps[0]->LoadBitmap(names[0])) {
        return FALSE;
    }
    BOOL all = TRUE;
    for (int i = 1; i < 4; ++i) {
        bitmaps[i]->DeleteObject();
        // The load stands left of "&& all", so one failure does not keep the later bitmaps from
        // being loaded.
        all = (!Named(names[i]) || bitmaps[i]->LoadBitmap(names[i])) && all;
    }
    return all;
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled) {
    return LoadStateBitmaps({&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled},
                            {up, down, focus, disabled});
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
    return LoadStateBitmaps({&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled},
                            {up, down, focus, disabled});
}

// Binds this object to a dialog's control and takes the control's caption as the stem of the
// resource names: the caption "OK" loads "OKU", "OKD", "OKF" and "OKX".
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
    // Loaded directly and with the result ignored, because LoadBitmaps would report a named but
    // absent bitmap as a failure.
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
    // The order decides when several states hold: a pressed button that also has the focus shows
    // the down bitmap. A state without a bitmap falls through to the next test and at last to the
    // up bitmap.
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
    // The bitmap must leave the memory DC before that DC is destroyed, since GDI allows a bitmap
    // in only one DC at a time and the member is drawn again later.
    memory.SelectObject(old);
}
