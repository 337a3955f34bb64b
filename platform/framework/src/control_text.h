// Reading a control's texts into a CString, shared by the control classes and
// dialog data exchange.
#pragma once

#include "fw_string.h"
#include "winuser.h"

// Reads the caption of control into text (empty for no control); returns its
// length.
inline int ReadWindowText(HWND control, CString& text) {
    const int length = control != nullptr ? ::GetWindowTextLengthA(control) : 0;
    char* buffer = text.GetBuffer(length + 1);
    const int n = control != nullptr ? ::GetWindowTextA(control, buffer, length + 1) : 0;
    text.ReleaseBuffer(n);
    return n;
}

// Reads item index of a combo box into text through a buffer of at least
// bufferLength characters; returns the control's answer to CB_GETLBTEXT (the
// text is empty when that is an error).
inline int ReadComboItemText(HWND combo, int index, int bufferLength, CString& text) {
    char* buffer = text.GetBuffer(bufferLength);
    const int n = static_cast<int>(::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                                  reinterpret_cast<LPARAM>(buffer)));
    text.ReleaseBuffer(n < 0 ? 0 : n);
    return n;
}
