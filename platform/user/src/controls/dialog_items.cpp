// The dialog item calls: texts, numbers, check marks and messages of a
// dialog's controls by their ids.
#include "controls.h"

#include "user_internal.h"

#include <cstdlib>
#include <string>

// Reaches a dialog's controls by id: each call looks the control up with GetDlgItem and forwards
// to the window text functions or sends it a message. The number calls are built on the text
// calls, so a number exists only as the control's text and is parsed again on each read. Nothing
// is stored here, and an id without a control gives a zero or FALSE result.
BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr && SetWindowTextA(item, text) ? TRUE : FALSE;
}

BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr && SetWindowTextW(item, text) ? TRUE : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int max) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control yields an empty string, so a caller that ignores the return value doesn't
    // read an unset buffer.
    if (item == nullptr) {
        if (text != nullptr && max > 0) {
            text[0] = '\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, max));
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        if (text != nullptr && max > 0) {
            text[0] = 0;
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, text, max));
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits print differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
    // not.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

// Accepts spaces, an optional sign, digits and trailing spaces. A return of 0 may be a real zero
// or a failure; only translated tells them apart, so it starts as FALSE and turns TRUE at the very
// end.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated != nullptr) {
        *translated = FALSE;
    }
    char text[64] = {};
    if (GetDlgItem(dialog, id) == nullptr) {
        return 0;
    }
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ') {
        ++p;
    }
    bool negative = false;
    // A minus is taken only for signed reads. In an unsigned one it stays in place and fails the
    // digit test below.
    if (*p == '-' && isSigned) {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    if (*p < '0' || *p > '9') {
        return 0;
    }
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Tested after each digit, so value can't overflow however many digits follow. The signed
        // bound admits 2147483648 because it is valid after a minus; the check after the loop
        // rejects it without one.
        if (value > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) {
            return 0; // out of range: not translated
        }
        ++p;
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p != '\0' || (isSigned && !negative && value > 0x7FFFFFFFull)) {
        return 0;
    }
    if (translated != nullptr) {
        *translated = TRUE;
    }
    // Negated in 64 bits, since 2147483648 has no positive int form; the result is 0x80000000.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : SendMessageA(item, msg, wParam, lParam);
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : SendMessageW(item, msg, wParam, lParam);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        return FALSE;
    }
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item == nullptr ? 0 : static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND dialog, int first, int last, int check) {
    BOOL any = FALSE;
    // Ids in the range that have no control are skipped. If check lies outside the range, every
    // button found is cleared.
    for (int id = first; id <= last; ++id) {
        if (HWND item = GetDlgItem(dialog, id)) {
            SendMessageW(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
            any = TRUE;
        }
    }
    return any;
}
