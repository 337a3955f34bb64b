// Dialog data exchange: fields to controls and back, with the standard
// messages for a field the exchange cannot take.
#include <cerrno>
#include <cstdlib>

#include "control_text.h"
#include "fw_app.h"
#include "fw_dialog.h"
#include "fw_texts.h"

// The exchange functions get their control here, and it is remembered for Fail and DDV_MaxChars. A
// DDV call must therefore follow the DDX call of its own field.
HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd != nullptr ? m_pDlgWnd->m_hWnd : nullptr, id);
    if (control == nullptr) {
        throw CUserException(); // a control the template does not have
    }
    m_hWndLastControl = control;
    // Cleared for each control, so Fail does not send an edit message to a check box or list;
    // PrepareEditCtrl sets it again afterwards.
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

// Does not return: the exception ends DoDataExchange at the first bad field and is caught in
// CDialog::UpdateData. The focus moves only when saving.
void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) {
        throw CUserException();
    }
    if (m_hWndLastControl != nullptr) {
        ::SetFocus(m_hWndLastControl);
        // The range 0 to -1 selects the whole text, so that typing replaces the rejected entry.
        if (m_bEditLastControl) {
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
        }
    }
    throw CUserException();
}

namespace {

CString TextOf(HWND control) {
    CString text;
    ReadWindowText(control, text);
    return text;
}

// A whole decimal number of the text (blanks around it allowed).
bool ParseSigned(const CString& text, long long* value) {
    const char* begin = text;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    // No digit was read, as with an empty text or "abc", or the number does not fit a long long.
    if (end == begin || errno == ERANGE) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    *value = v;
    // Only blanks may follow the number: "12 " is accepted, while "12x" stops at the x and fails.
    return *end == '\0';
}

// Works in long long so that the limits of int, long and UINT all fit one comparison. With the
// UINT limits, 4294967295 passes and -1 is refused rather than wrapped.
template <typename T>
void ExchangeSigned(CDataExchange* dx, int id, T& value, long long lo, long long hi) {
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format("%lld", static_cast<long long>(value));
        ::SetWindowTextA(control, text);
        return;
    }
    long long v = 0;
    if (!ParseSigned(TextOf(control), &v) || v < lo || v > hi) {
        AfxMessageBox(lo < 0 ? fwtext::kParseInt : fwtext::kParseUInt, MB_ICONEXCLAMATION);
        dx->Fail();
    }
    // Reached only with a number in range, since Fail throws; the cast loses nothing and a refused
    // entry leaves the field as it was.
    value = static_cast<T>(v);
}

// The radio buttons of the group that starts at first: first and its
// siblings up to the next control that starts a group.
std::vector<HWND> RadioGroup(HWND first) {
    std::vector<HWND> group;
    for (HWND h = first; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        const LONG style = ::GetWindowLongA(h, GWL_STYLE);
        // The first button normally has WS_GROUP itself, so it is exempt; otherwise the group
        // would end before it began.
        if (h != first && (style & WS_GROUP)) {
            break;
        }
        // Other controls inside the group, such as labels, are passed over and take up no
        // position.
        if (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            group.push_back(h);
        }
    }
    return group;
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = TextOf(control);
    } else {
        ::SetWindowTextA(control, value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    ExchangeSigned(dx, id, value, INT32_MIN, INT32_MAX);
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
    // A long has 32 bits on Windows, so it shares the limits of int.
    ExchangeSigned(dx, id, value, INT32_MIN, INT32_MAX);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    ExchangeSigned(dx, id, value, 0, UINT32_MAX);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

// The value is the zero-based position in the group, not a control id: the second of three buttons
// gives 1. When nothing is checked the result is -1, and loading -1 clears every button because no
// position equals it.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    const std::vector<HWND> group = RadioGroup(first);
    if (dx->m_bSaveAndValidate) {
        value = -1;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageA(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
                value = static_cast<int>(i);
            }
        } else {
            ::SendMessageA(group[i], BM_SETCHECK,
                           static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// An index of -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    } else {
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// Loading searches from the first item for one that begins with the value, so "Ab" can select
// "About"; if there is none, the value goes into the edit part as text.
void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        const auto sel = ::SendMessageA(control, CB_GETCURSEL, 0, 0);
        // Nothing is selected in the list, so the text typed into the edit part is taken.
        if (sel == CB_ERR) {
            value = TextOf(control);
            return;
        }
        const auto length = ::SendMessageA(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
        ReadComboItemText(control, static_cast<int>(sel),
                          static_cast<int>(length < 0 ? 0 : length) + 1, value);
    } else if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<const char*>(value))) ==
               CB_ERR) {
        ::SetWindowTextA(control, value);
    }
}

void DDX_Scroll(CDataExchange* dx, int id, int& value) {
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = ::GetScrollPos(control, SB_CTL);
    } else {
        ::SetScrollPos(control, SB_CTL, value, TRUE);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // Binding is done once, by the first exchange; later UpdateData calls in either direction pass
    // through. This return also leaves the remembered control unchanged.
    if (control.m_hWnd != nullptr) {
        return;
    }
    HWND hwnd = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(hwnd)) {
        throw CUserException(); // already bound to another object
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count) {
    if (!dx->m_bSaveAndValidate) {
        // The text's edit (the control exchanged last) keeps the limit.
        if (dx->m_hWndLastControl != nullptr) {
            ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        }
        return;
    }
    // A text of exactly count characters passes.
    if (value.GetLength() > count) {
        CString text;
        text.Format(fwtext::kMaxChars, count);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
    // Both limits are allowed values. The DDX call has already stored the number, so after a
    // failure here the field keeps the value that was out of range.
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue)) {
        CString text;
        text.Format(fwtext::kRangeInt, static_cast<long>(minValue), static_cast<long>(maxValue));
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue) {
    if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue)) {
        CString text;
        text.Format(fwtext::kRangeUInt, static_cast<unsigned long>(minValue),
                    static_cast<unsigned long>(maxValue));
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        dx->Fail();
    }
}
