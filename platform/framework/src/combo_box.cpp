// CComboBox: the COMBOBOX control's list and selection.
#include "control_text.h"
#include "fw_controls.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// The narrowing to int keeps the negative error answers such as CB_ERR.
int Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return static_cast<int>(::SendMessageA(hwnd, msg, wParam, lParam));
}

// A null text is sent as an empty string, so the control is not handed a null pointer.
LPARAM Text(LPCSTR text) {
    return reinterpret_cast<LPARAM>(text != nullptr ? text : "");
}

} // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("COMBOBOX", "", style, rect, parent, id);
}

int CComboBox::AddString(LPCSTR text) {
    return Send(m_hWnd, CB_ADDSTRING, 0, Text(text));
}

int CComboBox::InsertString(int index, LPCSTR text) {
    return Send(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(index), Text(text));
}

int CComboBox::DeleteString(UINT index) {
    return Send(m_hWnd, CB_DELETESTRING, index, 0);
}

int CComboBox::GetCount() const {
    return Send(m_hWnd, CB_GETCOUNT, 0, 0);
}

int CComboBox::GetCurSel() const {
    return Send(m_hWnd, CB_GETCURSEL, 0, 0);
}

// An index of -1 clears the selection; the control answers CB_ERR in that case too, so that result
// is not by itself a failure.
int CComboBox::SetCurSel(int index) {
    return Send(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CComboBox::GetLBTextLen(int index) const {
    return Send(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
}

// The length is asked for first to size the buffer, with one more character for the terminator. A
// bad index empties the text, so no old contents are left in it.
int CComboBox::GetLBText(int index, CString& text) const {
    const int length = GetLBTextLen(index);
    if (length == CB_ERR) {
        text.Empty();
        return CB_ERR;
    }
    return ReadComboItemText(m_hWnd, index, length + 1, text);
}

// Matches items that begin with the text, while FindStringExact needs the whole item to match. A
// startAfter of -1 searches from the first item.
int CComboBox::FindString(int startAfter, LPCSTR text) const {
    return Send(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(startAfter), Text(text));
}

int CComboBox::FindStringExact(int startAfter, LPCSTR text) const {
    return Send(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), Text(text));
}

// Unlike FindString, this also makes the match the current selection.
int CComboBox::SelectString(int startAfter, LPCSTR text) {
    return Send(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(startAfter), Text(text));
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return Send(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    // Calls SendMessageA directly because the int result of Send would cut a 64-bit value. Item
    // data equal to -1 cannot be told from CB_ERR.
    return static_cast<DWORD_PTR>(
        ::SendMessageA(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
