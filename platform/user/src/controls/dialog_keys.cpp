// IsDialogMessage: Tab and Shift+Tab move the focus among the tab stops,
// Enter presses the focused push button or the default one, Escape is
// IDCANCEL; everything else for the dialog is translated and dispatched.
#include "controls.h"

#include "user_internal.h"

#include <vector>

using namespace tsuser::detail;

namespace {

// Gives dialogs their keyboard handling. IsDialogKey first asks the control that would receive a
// key whether it wants it, then moves the focus for Tab or sends the dialog a WM_COMMAND for Enter
// and Escape; other messages are dispatched as usual. The Tab order is the sibling order of the
// direct children, collected afresh on each call, so showing, hiding or disabling a control takes
// effect at the next key.
std::vector<HWND> TabStops(HWND dialog) {
    std::vector<HWND> stops;
    for (HWND h = GetWindow(dialog, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        LONG style = GetWindowLongA(h, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            stops.push_back(h);
        }
    }
    return stops;
}

void Press(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// TRUE means the message has been dealt with, including dispatch, and the caller must not dispatch
// it again. FALSE means it belongs to no window of this dialog.
BOOL IsDialogKey(HWND dialog, LPMSG msg) {
    if (msg == nullptr || dialog == nullptr ||
        (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN) {
        auto code = static_cast<UINT>(
            SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
        switch (msg->wParam) {
        case VK_TAB:
            // A control that claims Tab or all keys gets the key through the normal dispatch at
            // the end.
            if (!(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
                bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE)) {
                    SetFocus(next);
                }
                return TRUE;
            }
            break;
        case VK_RETURN:
            if (!(code & DLGC_WANTALLKEYS)) {
                HWND focus = GetFocus();
                // A focused push button takes precedence over the default one. Otherwise the
                // dialog names its default through DM_GETDEFID, and without one IDOK is sent, even
                // if no such control exists.
                auto focusCode = focus == nullptr ? 0 : SendMessageW(focus, WM_GETDLGCODE, 0, 0);
                if (focus != nullptr && IsChild(dialog, focus) &&
                    (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    Press(dialog, GetDlgCtrlID(focus));
                } else {
                    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
                    Press(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
                }
                return TRUE;
            }
            break;
        // Unlike Tab and Enter, Escape cancels whatever the control answered to WM_GETDLGCODE.
        case VK_ESCAPE:
            Press(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

} // namespace

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    auto stops = TabStops(dialog);
    if (stops.empty()) {
        return nullptr;
    }
    auto it = std::find(stops.begin(), stops.end(), control);
    // If control is null or not a tab stop, the walk enters at the first stop, or at the last when
    // going back.
    if (it == stops.end()) {
        return previous ? stops.back() : stops.front();
    }
    auto i = static_cast<size_t>(it - stops.begin());
    size_t n = stops.size();
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: with three
    // stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    // The next (or previous) control of the group, wrapping within it.
    if (control == nullptr || !IsChild(dialog, control)) {
        return nullptr;
    }
    HWND first = control;
    // A group starts at a control with WS_GROUP and runs up to the next one that has it. This
    // walks back to the start, or to the first sibling if none is marked.
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (prev == nullptr) {
            break;
        }
        first = prev;
    }
    std::vector<HWND> group;
    for (HWND h = first; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) {
            break;
        }
        group.push_back(h);
    }
    // Always found: the walk back began at control, and no sibling between first and control has
    // WS_GROUP to end the list early.
    auto it = std::find(group.begin(), group.end(), control);
    auto i = static_cast<size_t>(it - group.begin());
    size_t n = group.size();
    return group[previous ? (i + n - 1) % n : (i + 1) % n];
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
    return IsDialogKey(dialog, msg);
}

BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg) {
    return IsDialogKey(dialog, msg);
}
