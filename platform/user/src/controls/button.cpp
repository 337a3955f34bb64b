// BUTTON: push and default push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons. A click (button down and up inside) checks
// an automatic box or radio button and tells the parent BN_CLICKED.
#include "controls.h"

#include "user_internal.h"
#include "wingdi.h"

#include <functional>
#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

// Runs the button control as a window procedure over a small per-window state of check mark and
// pressed flag. Messages change that state through Set, which also invalidates the window, and
// Paint later draws from a copy fetched with Get. The kind of button isn't stored here but read
// from the window style each time, so a style change takes effect at once. Mouse, space bar and
// BM_CLICK all end in Click, which updates the check before it tells the parent. An entry appears
// on first use and is erased at WM_NCDESTROY.
struct ButtonState {
    int check = BST_UNCHECKED;
    bool pushed = false;
};

// Guards the map. It is not recursive, so code that holds it must not call Get or Set.
std::mutex mutex;
std::map<uint32_t, ButtonState>& States() {
    static auto* states = new std::map<uint32_t, ButtonState>; // outlives thread-exit clean-up
    return *states;
}

ButtonState Get(HWND hwnd) {
    std::lock_guard lock(mutex);
    return States()[Id(hwnd)];
}

// fn runs under the lock and must not reach back into the state map. The lock is released before
// InvalidateRect, so no window call is made while holding it.
void Set(HWND hwnd, const std::function<void(ButtonState&)>& fn) {
    {
        std::lock_guard lock(mutex);
        fn(States()[Id(hwnd)]);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

UINT Type(HWND hwnd) {
    return static_cast<UINT>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool IsRadio(UINT type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Unchecks the other automatic radio buttons of the group the button is in.
void UncheckGroup(HWND button) {
    HWND parent = GetParent(button);
    if (parent == nullptr) {
        return;
    }
    HWND first = button;
    // Walks back to the sibling that starts the group, or to the first sibling if none has
    // WS_GROUP. With A (WS_GROUP), B, C and D (WS_GROUP), a click on C goes back to A, clears A
    // and B, and stops at D.
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (prev == nullptr) {
            break;
        }
        first = prev;
    }
    for (HWND h = first; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        // The first window usually carries WS_GROUP itself, so it is exempt; otherwise the loop
        // would end before it began.
        if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) {
            break;
        }
        if (h != button && Type(h) == BS_AUTORADIOBUTTON && Get(h).check != BST_UNCHECKED) {
            Set(h, [](ButtonState& s) { s.check = BST_UNCHECKED; });
        }
    }
}

// Types other than the three automatic ones keep their check mark, leaving it to the parent. The
// notification comes last, so a parent that asks for BM_GETCHECK while handling BN_CLICKED gets
// the new value.
void Click(HWND hwnd) {
    UINT type = Type(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        Set(hwnd, [](ButtonState& s) { s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; });
    } else if (type == BS_AUTO3STATE) {
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        Set(hwnd, [](ButtonState& s) { s.check = (s.check + 1) % 3; });
    } else if (type == BS_AUTORADIOBUTTON) {
        Set(hwnd, [](ButtonState& s) { s.check = BST_CHECKED; });
        UncheckGroup(hwnd);
    }
    NotifyParent(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    UINT type = Type(hwnd);
    ButtonState state = Get(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    std::u16string text = TextOf(hwnd);
    if (type == BS_OWNERDRAW) {
        OwnerDraw(hwnd, dc, ODT_BUTTON, state.pushed ? ODS_SELECTED : 0);
        // This early return needs its own EndPaint to pair with BeginPaint.
        EndPaint(hwnd, &ps);
        return;
    }
    PrepareControlDc(hwnd, dc, WM_CTLCOLORBTN);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        FillRect(dc, &rc, GetSysColorBrush(COLOR_3DFACE));
        RECT edge = rc;
        if (type == BS_DEFPUSHBUTTON) {
            // The default button gets a one-pixel dark frame: the whole area is filled dark, then
            // all but the outer pixel is covered again.
            FillRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&edge, -1, -1);
            FillRect(dc, &edge, GetSysColorBrush(COLOR_3DFACE));
        }
        DrawEdge(dc, &edge, state.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        RECT label = rc;
        if (state.pushed) {
            // Moving the label one pixel right and down makes the face look pressed in.
            OffsetRect(&label, 1, 1);
        }
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &label,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else if (type == BS_GROUPBOX) {
        // The frame starts 6 pixels down so that its top line runs behind the middle of the
        // 13-pixel label.
        RECT frame{rc.left, rc.top + 6, rc.right, rc.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        RECT label{rc.left + 8, rc.top, rc.right - 8, rc.top + 13};
        RECT measured = label;
        // DT_CALCRECT draws nothing and only shrinks the rectangle to the text. Filling that area
        // wipes the frame line behind the label before the text is drawn.
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &measured,
                  DT_SINGLELINE | DT_CALCRECT);
        measured.right += 2;
        FillRect(dc, &measured, GetSysColorBrush(COLOR_3DFACE));
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &label, DT_SINGLELINE);
    } else {
        // A box (or a round mark) at the left, the text beside it.
        int mid = (rc.top + rc.bottom) / 2;
        // A 13 by 13 box centred vertically: in a client area 20 high, mid is 10 and the box runs
        // from 4 to 17. The mark inside is 7 pixels wide for a check box and 5 for a radio button.
        RECT box{rc.left, mid - 6, rc.left + 13, mid + 7};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
        if (state.check != BST_UNCHECKED) {
            RECT mark = box;
            InflateRect(&mark, IsRadio(type) ? -4 : -3, IsRadio(type) ? -4 : -3);
            FillRect(dc, &mark,
                     GetSysColorBrush(state.check == BST_INDETERMINATE ? COLOR_GRAYTEXT
                                                                       : COLOR_WINDOWTEXT));
        }
        RECT label{rc.left + 17, rc.top, rc.right, rc.bottom};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &label,
                  DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(hwnd, &ps);
}

} // namespace

namespace tsuser::detail {

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT font = 0;
    if (FontMessage(hwnd, msg, wParam, &font)) {
        return font;
    }
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Type(hwnd) != BS_GROUPBOX) {
            SetFocus(hwnd);
            Set(hwnd, [](ButtonState& s) { s.pushed = true; });
        }
        return 0;
    case WM_LBUTTONUP: {
        // The flag is read before it is cleared, since a release counts as a click only if the
        // press began here. It is cleared before Click, so the parent's handler finds the button
        // already up.
        bool wasPushed = Get(hwnd).pushed;
        Set(hwnd, [](ButtonState& s) { s.pushed = false; });
        RECT rc;
        GetClientRect(hwnd, &rc);
        // The casts keep the sign: a low word of 0xFFFF becomes -1, left of the button, and not
        // 65535.
        POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        if (wasPushed && PtInRect(&rc, at)) {
            Click(hwnd);
        }
        return 0;
    }
    case WM_CHAR:
        if (wParam == ' ' && Type(hwnd) != BS_GROUPBOX) {
            Click(hwnd);
        }
        return 0;
    case BM_CLICK:
        Click(hwnd);
        return 0;
    case BM_GETCHECK:
        return Get(hwnd).check;
    case BM_SETCHECK:
        // Sets the mark only: the other radio buttons of the group keep theirs and no BN_CLICKED
        // is sent.
        Set(hwnd, [&](ButtonState& s) { s.check = static_cast<int>(wParam); });
        return 0;
    case BM_GETSTATE: {
        ButtonState s = Get(hwnd);
        // Packs the check value in the low two bits with a pressed bit and a focus bit; a checked,
        // unpressed button with focus gives 1 | 8 = 9.
        return s.check | (s.pushed ? 0x0004 : 0) | (GetFocus() == hwnd ? 0x0008 : 0);
    }
    case BM_SETSTATE:
        Set(hwnd, [&](ButtonState& s) { s.pushed = wParam != 0; });
        return 0;
    case BM_SETSTYLE: {
        LONG style = GetWindowLongA(hwnd, GWL_STYLE);
        // Replaces only the type bits, so flags such as WS_GROUP and WS_VISIBLE survive.
        SetWindowLongA(hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | static_cast<LONG>(wParam & BS_TYPEMASK));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETDLGCODE: {
        UINT type = Type(hwnd);
        if (type == BS_DEFPUSHBUTTON) {
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        }
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) {
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        }
        if (IsRadio(type)) {
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        }
        return type == BS_GROUPBOX ? DLGC_STATIC : DLGC_BUTTON;
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure goes first, so the repaint shows the new text or enabled state.
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_NCDESTROY: {
        std::lock_guard lock(mutex);
        States().erase(Id(hwnd));
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tsuser::detail
