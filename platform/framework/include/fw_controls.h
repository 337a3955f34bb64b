// Control classes over the platform's standard controls: statics, buttons,
// bitmap buttons, edits, combo boxes and scroll bars. Create makes the
// control; a control of a dialog is bound with SubclassDlgItem or
// DDX_Control. Owner drawing comes back from the parent to DrawItem.
#pragma once

#include "fw_gdi.h"
#include "fw_wnd.h"

// WM_DRAWITEM handed back to an owner-drawn control: its DrawItem draws it.
template <typename Control>
BOOL ReflectDrawItem(Control& control, UINT msg, LPARAM lParam, LRESULT* result) {
    if (msg != WM_DRAWITEM) {
        return FALSE;
    }
    control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
}

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
  public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // The icon of an SS_ICON static, the bitmap of an SS_BITMAP one; each
    // gives back the one shown before.
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    // An SS_OWNERDRAW static draws itself here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
  public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
    void SetCheck(int check) { ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
    UINT GetState() const { return static_cast<UINT>(::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0)); }
    void SetState(BOOL highlight) { ::SendMessageA(m_hWnd, BM_SETSTATE, highlight, 0); }
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) {
        ::SendMessageA(m_hWnd, BM_SETSTYLE, style, redraw);
    }
    // A BS_OWNERDRAW button draws itself here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// An owner-drawn button that shows one of up to four bitmaps: up, down
// (pressed), focused and disabled; the up bitmap is required.
class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
  public:
    // Loads the bitmaps of the framework's resource module; FALSE when any
    // of the named ones is missing (GetLastError tells why). Unnamed ones
    // (nullptr) fall back to the up bitmap.
    BOOL LoadBitmaps(LPCSTR up, LPCSTR down = nullptr, LPCSTR focus = nullptr,
                     LPCSTR disabled = nullptr);
    BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
    // Binds the dialog's button id and loads the bitmaps named after its
    // caption with the letters U, D, F and X.
    BOOL AutoLoad(UINT id, CWnd* parent);
    // Sizes the button to its up bitmap (nothing without one).
    void SizeToContent();
    // The bitmap of the state at the item's top-left corner; without an up
    // bitmap the button is filled with the button face.
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void LimitText(int count = 0) {
        ::SendMessageA(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
    }
    UINT GetLimitText() const {
        return static_cast<UINT>(::SendMessageA(m_hWnd, EM_GETLIMITTEXT, 0, 0));
    }
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    BOOL SetReadOnly(BOOL readOnly = TRUE) {
        return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETREADONLY, readOnly, 0));
    }
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBTextLen(int index) const;
    // The text of item index; CB_ERR (and an empty text) for no such item.
    int GetLBText(int index, CString& text) const;
    int FindString(int startAfter, LPCSTR text) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
    int SelectString(int startAfter, LPCSTR text);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    void ShowDropDown(BOOL show = TRUE) { ::SendMessageA(m_hWnd, CB_SHOWDROPDOWN, show, 0); }
    BOOL GetDroppedState() const {
        return static_cast<BOOL>(::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
    }
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) {
        return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw);
    }
    void GetScrollRange(int* minPos, int* maxPos) const {
        ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos);
    }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
        ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
    }
};
