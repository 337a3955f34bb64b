// The up-down control: its range, position and buddy, the steps a click on
// an arrow makes (UDN_DELTAPOS first, then the buddy's text and WM_VSCROLL or
// WM_HSCROLL to the parent), and its two drawn arrow buttons.
#include "control_classes.h"
#include "control_state.h"

#include "commctrl.h"
#include "wingdi.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace tscomctl {
namespace {

// Keeps one record for each control window in a map and turns clicks, buddy keys and UDM messages
// into changes of it. The mouse and the buddy's arrow keys both end in Step, which takes over a
// number typed in the buddy, asks the parent, stores the new position, rewrites the buddy's text
// and sends the scroll message. BuddyProc stands in front of the buddy's own procedure and finds
// its control through a second map. One mutex guards both maps. A record comes into being at its
// first use and goes at WM_NCDESTROY.
struct UpDown {
    int lower = 100; // Windows' default range runs from 100 down to 0
    int upper = 0;
    int pos = 0;
    HWND buddy = nullptr;
    int pressed = 0; // +1 the up (right) arrow, -1 the down (left) one
};

std::mutex mutex;
std::map<HWND, UpDown>& States() {
    static std::map<HWND, UpDown> states; // goes with the module when it is unloaded
    return states;
}

// Runs fn on the window's record under the lock and makes a default record if there is none. The
// mutex is not recursive, so fn must not call With or Get, nor send a message that could come back
// here.
template <typename Fn> auto With(HWND hwnd, Fn fn) {
    std::lock_guard lock(mutex);
    return fn(States()[hwnd]);
}

// Gives a copy, so the caller can send messages without the lock. The copy does not follow changes
// made by those messages.
UpDown Get(HWND hwnd) {
    return With(hwnd, [](UpDown& s) { return s; });
}

LONG Style(HWND hwnd) {
    return GetWindowLongA(hwnd, GWL_STYLE);
}

std::u16string NumberText(int value, bool thousands) {
    std::u16string digits;
    // The negation is done in unsigned arithmetic because the lowest int has no positive
    // counterpart: -2147483648 gives the magnitude 2147483648.
    unsigned magnitude =
        value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    int n = 0;
    // Digits are put in front from the lowest up, with a comma before the fourth, seventh and so
    // on: 1234 becomes 4, 34, 234, then ,234 and 1,234. The body runs once even for 0, which gives
    // "0".
    do {
        if (thousands && n > 0 && n % 3 == 0) {
            digits.insert(digits.begin(), u',');
        }
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
        ++n;
    } while (magnitude != 0);
    if (value < 0) {
        digits.insert(digits.begin(), u'-');
    }
    return digits;
}

// The buddy's number (thousands separators allowed); false when it holds none.
bool BuddyNumber(HWND buddy, int* value) {
    WCHAR text[64] = {};
    GetWindowTextW(buddy, text, 64);
    long long v = 0;
    bool negative = false;
    bool any = false;
    const WCHAR* p = text;
    while (*p == u' ') {
        ++p;
    }
    if (*p == u'-') {
        negative = true;
        ++p;
    }
    // Commas are skipped wherever they stand, so "1,234" and "12,34" both read as 1234. Any other
    // sign, even a space after the digits, makes the text no number.
    for (; *p != 0; ++p) {
        if (*p == u',') {
            continue;
        }
        // The limit is tested before the next digit is added, so v can reach at most 10000009 and
        // the cast to int loses nothing.
        if (*p < u'0' || *p > u'9' || v > 1000000) {
            return false;
        }
        v = v * 10 + (*p - u'0');
        any = true;
    }
    // An empty text or a lone minus sign ends here, and *value stays as the caller had it.
    if (!any) {
        return false;
    }
    *value = static_cast<int>(negative ? -v : v);
    return true;
}

// The lower end may be the larger number, as in the default 100 to 0, so the ends are sorted
// before the test.
bool InRange(const UpDown& s, int value) {
    return value >= std::min(s.lower, s.upper) && value <= std::max(s.lower, s.upper);
}

void ShowInBuddy(HWND hwnd, int pos) {
    UpDown s = Get(hwnd);
    LONG style = Style(hwnd);
    if (s.buddy != nullptr && (style & UDS_SETBUDDYINT)) {
        std::u16string text = NumberText(pos, !(style & UDS_NOTHOUSANDS));
        SetWindowTextW(s.buddy, reinterpret_cast<LPCWSTR>(text.c_str()));
    }
}

// UDM_GETPOS: the position, taken from the buddy's text first; HIWORD 1 when
// that text is no number of the range.
LRESULT CurrentPos(HWND hwnd) {
    // Not a plain read: a valid number in the buddy becomes the stored position. With a range of 0
    // to 100, a typed 42 is stored and returned, while 500 leaves the old position and sets the
    // high word to 1. A negative position comes back as a 16-bit word, -5 as 0xFFFB, which the
    // caller must read as signed.
    UpDown s = Get(hwnd);
    if (s.buddy == nullptr || !(Style(hwnd) & UDS_SETBUDDYINT)) {
        return MAKELONG(static_cast<WORD>(s.pos), 0);
    }
    int value = 0;
    if (!BuddyNumber(s.buddy, &value) || !InRange(s, value)) {
        return MAKELONG(static_cast<WORD>(s.pos), 1);
    }
    With(hwnd, [&](UpDown& st) {
        st.pos = value;
        return 0;
    });
    return MAKELONG(static_cast<WORD>(value), 0);
}

// Puts the control beside its buddy, which gives up the room.
void Attach(HWND hwnd, HWND buddy) {
    // The buddy is recorded before the tests below, so a control without an alignment style still
    // has its buddy and merely moves nothing.
    With(hwnd, [&](UpDown& s) {
        s.buddy = buddy;
        return 0;
    });
    LONG style = Style(hwnd);
    HWND parent = GetParent(hwnd);
    if (buddy == nullptr || parent == nullptr || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        return;
    }
    RECT b;
    RECT self;
    GetWindowRect(buddy, &b);
    GetWindowRect(hwnd, &self);
    // MoveWindow takes a child's place in its parent's client area, but GetWindowRect gave screen
    // coordinates. The control's own rectangle needs no mapping, as just its width is used.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
    int width = self.right - self.left;
    // A control with no width, or one that would leave the buddy none, gets 16 pixels.
    if (width <= 0 || width >= b.right - b.left) {
        width = 16;
    }
    int height = b.bottom - b.top;
    // With a buddy from 10 to 110 and a width of 16, the buddy shrinks to 10..94 and the control
    // takes 94..110, so the pair fills the buddy's old place. Right wins when both styles are set.
    if (style & UDS_ALIGNRIGHT) {
        MoveWindow(buddy, b.left, b.top, b.right - b.left - width, height, TRUE);
        MoveWindow(hwnd, b.right - width, b.top, width, height, TRUE);
    } else {
        MoveWindow(buddy, b.left + width, b.top, b.right - b.left - width, height, TRUE);
        MoveWindow(hwnd, b.left, b.top, width, height, TRUE);
    }
}

void TellParent(HWND hwnd, WORD code, int pos) {
    if (HWND parent = GetParent(hwnd)) {
        UINT msg = (Style(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        SendMessageW(parent, msg, MAKEWPARAM(code, static_cast<WORD>(pos)),
                     reinterpret_cast<LPARAM>(hwnd));
    }
}

// One step towards the upper end (direction +1) or the lower end (-1).
void Step(HWND hwnd, int direction) {
    // Called for its side effect: a number the user typed in the buddy becomes the start of the
    // step.
    CurrentPos(hwnd);
    UpDown s = Get(hwnd);
    NMUPDOWN nm{};
    nm.iPos = s.pos;
    // The up arrow goes towards the upper end, whichever number that is. In the default range of
    // 100 to 0 it therefore gives -1, and 50 becomes 49.
    nm.iDelta = s.upper >= s.lower ? direction : -direction;
    if (NotifyParent(hwnd, UDN_DELTAPOS, &nm) != 0) {
        return; // the parent refused the step
    }
    int low = std::min(s.lower, s.upper);
    int high = std::max(s.lower, s.upper);
    // The delta is read again after the notice, so a parent can change the size of the step by
    // writing iDelta. The sum is 64 bits wide because that delta may be any int.
    long long next = static_cast<long long>(s.pos) + nm.iDelta;
    if (next < low || next > high) {
        if (!(Style(hwnd) & UDS_WRAP)) {
            next = std::clamp<long long>(next, low, high);
        } else {
            // In a range of 0 to 10, a step up from 10 gives 11 and wraps to 0; without UDS_WRAP
            // it is held at 10.
            next = next < low ? high : low;
        }
    }
    // A step held at the end changes nothing, so neither the buddy nor the scroll message is
    // touched, though the parent has already had its UDN_DELTAPOS.
    if (next == s.pos) {
        return;
    }
    auto pos = static_cast<int>(next);
    With(hwnd, [&](UpDown& st) {
        st.pos = pos;
        return 0;
    });
    ShowInBuddy(hwnd, pos);
    TellParent(hwnd, SB_THUMBPOSITION, pos);
}

// UDS_ARROWKEYS: the buddy's Up and Down keys step the control, through a
// procedure put in front of the buddy's own while the pair lasts.
struct BuddyHook {
    HWND updown = nullptr;
    WNDPROC previous = nullptr;
};

std::map<HWND, BuddyHook>& Hooks() {
    static std::map<HWND, BuddyHook> hooks; // goes with the module when it is unloaded
    return hooks;
}

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BuddyHook hook;
    {
        std::lock_guard lock(mutex);
        auto it = Hooks().find(hwnd);
        if (it == Hooks().end()) {
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        // The hook is copied so that Step and the buddy's old procedure run after the lock is
        // released; both can lead to calls that take it again. At WM_NCDESTROY the entry goes, and
        // the copy still carries this last message on.
        hook = it->second;
        if (msg == WM_NCDESTROY) {
            Hooks().erase(it);
        }
    }
    bool arrow = wParam == VK_UP || wParam == VK_DOWN;
    if (arrow && msg == WM_KEYDOWN && IsWindow(hook.updown)) {
        Step(hook.updown, wParam == VK_UP ? 1 : -1);
        // The key is kept from the buddy, which would otherwise act on it as well.
        return 0;
    }
    if (arrow && msg == WM_KEYUP && IsWindow(hook.updown)) {
        // Letting go of the key ends the scroll as letting go of the mouse button does.
        TellParent(hook.updown, SB_ENDSCROLL, Get(hook.updown).pos);
        return 0;
    }
    return CallWindowProcW(hook.previous, hwnd, msg, wParam, lParam);
}

void HookBuddy(HWND updown, HWND buddy) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWLP_WNDPROC));
    if (!(Style(updown) & UDS_ARROWKEYS) || previous == nullptr || previous == BuddyProc) {
        return; // not asked for, another process's window, or hooked already
    }
    {
        std::lock_guard lock(mutex);
        // The entry must be there before the procedure is swapped, because BuddyProc looks it up
        // for its very first message.
        Hooks()[buddy] = BuddyHook{updown, previous};
    }
    SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
}

void UnhookBuddy(HWND updown, HWND buddy) {
    WNDPROC previous = nullptr;
    {
        std::lock_guard lock(mutex);
        auto it = Hooks().find(buddy);
        // A buddy that is not hooked, or is hooked for another control, is left alone. This also
        // covers a null buddy.
        if (it == Hooks().end() || it->second.updown != updown) {
            return;
        }
        previous = it->second.previous;
        Hooks().erase(it);
    }
    SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

void Arrow(HDC dc, RECT r, int direction, bool horizontal) {
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    // Three bars of 1, 3 and 5 pixels make the triangle. For a vertical control, direction 1 puts
    // them on the rows cy - 1, cy and cy + 1, so it points up; -1 starts at cy + 1 and goes
    // upwards.
    for (int i = 0; i < 3; ++i) {
        RECT line;
        int along = direction > 0 ? -1 + i : 1 - i; // the tip first
        if (horizontal) {
            line = RECT{cx + along, cy - i, cx + along + 1, cy + i + 1};
        } else {
            line = RECT{cx - i, cy + along, cx + i + 1, cy + along + 1};
        }
        FillRect(dc, &line, ink);
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_3DFACE));
    bool horizontal = (Style(hwnd) & UDS_HORZ) != 0;
    int pressed = Get(hwnd).pressed;
    RECT up = rc;
    RECT down = rc;
    // The halves must stay the same as in ArrowAt, or a click would press the arrow next to the
    // one under the pointer.
    if (horizontal) {
        down.right = up.left = rc.right / 2;
    } else {
        up.bottom = down.top = rc.bottom / 2;
    }
    DrawEdge(dc, &up, pressed > 0 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    DrawEdge(dc, &down, pressed < 0 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    Arrow(dc, up, 1, horizontal);
    Arrow(dc, down, -1, horizontal);
    EndPaint(hwnd, &ps);
}

// A height of 21 splits at 10: y 9 is the up arrow and y 10 the down one. A point outside the
// control still counts for one of the two.
int ArrowAt(HWND hwnd, LPARAM at) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int x = static_cast<short>(LOWORD(at));
    int y = static_cast<short>(HIWORD(at));
    if (Style(hwnd) & UDS_HORZ) {
        return x >= rc.right / 2 ? 1 : -1;
    }
    return y < rc.bottom / 2 ? 1 : -1;
}

} // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        if (Style(hwnd) & UDS_AUTOBUDDY) {
            // The buddy is the window just before this one in the Z order. If there is none,
            // Attach stores null and HookBuddy finds no procedure to replace.
            Attach(hwnd, GetWindow(hwnd, GW_HWNDPREV));
            HookBuddy(hwnd, Get(hwnd).buddy);
        }
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing it first would just flicker.
        return TRUE;
    case WM_LBUTTONDOWN: {
        int direction = ArrowAt(hwnd, lParam);
        With(hwnd, [&](UpDown& s) {
            s.pressed = direction;
            return 0;
        });
        // With the capture the control gets the button's release even when the pointer has left
        // it.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        Step(hwnd, direction);
        return 0;
    }
    case WM_LBUTTONUP: {
        // A release without a press here sends no SB_ENDSCROLL. The flag is read and cleared under
        // one lock.
        bool wasPressed = With(hwnd, [](UpDown& s) {
            bool was = s.pressed != 0;
            s.pressed = 0;
            return was;
        });
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        if (wasPressed) {
            InvalidateRect(hwnd, nullptr, TRUE);
            TellParent(hwnd, SB_ENDSCROLL, Get(hwnd).pos);
        }
        return 0;
    }
    case UDM_SETRANGE:
        With(hwnd, [&](UpDown& s) {
            // Both ends are signed 16-bit words, the upper one in the low word: 0xFFFB there means
            // -5.
            s.upper = static_cast<short>(LOWORD(lParam));
            s.lower = static_cast<short>(HIWORD(lParam));
            // std::clamp needs its low bound first, hence the sorting. A position of 40 in a new
            // range of 0 to 10 becomes 10, while the buddy's text is not rewritten here.
            s.pos = std::clamp(s.pos, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
            return 0;
        });
        return 0;
    case UDM_GETRANGE: {
        UpDown s = Get(hwnd);
        return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    }
    case UDM_SETPOS: {
        int wanted = static_cast<short>(LOWORD(lParam));
        int old = 0;
        int pos = With(hwnd, [&](UpDown& s) {
            old = s.pos;
            // A position out of range is moved to the nearer end. The parent hears nothing of it:
            // the notice and scroll messages belong to Step.
            s.pos = std::clamp(wanted, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
            return s.pos;
        });
        ShowInBuddy(hwnd, pos);
        return old;
    }
    case UDM_GETPOS:
        return CurrentPos(hwnd);
    case UDM_SETBUDDY: {
        HWND old = Get(hwnd).buddy;
        // The old buddy gets its own procedure back first, or its arrow keys would go on stepping
        // this control.
        UnhookBuddy(hwnd, old);
        Attach(hwnd, reinterpret_cast<HWND>(wParam));
        HookBuddy(hwnd, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(Get(hwnd).buddy);
    case WM_NCDESTROY: {
        // Get and UnhookBuddy each take the lock, so both must be done before it is taken here.
        UnhookBuddy(hwnd, Get(hwnd).buddy);
        std::lock_guard lock(mutex);
        States().erase(hwnd);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void RegisterUpDownClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = UpDownProc;
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(UPDOWN_CLASSW);
    RegisterClassW(&wc);
}

} // namespace tscomctl
