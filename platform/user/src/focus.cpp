// The keyboard focus of a thread among its own windows, and a window's last
// active pop-up (no pop-ups are owned here, so it is the window itself).
#include "user_internal.h"
#include "window_table.h"
#include "winuser.h"

namespace {

thread_local HWND focus = nullptr;

} // namespace

HWND WINAPI SetFocus(HWND hwnd) {
    HWND previous = focus;
    if (hwnd == nullptr) {
        focus = nullptr;
        if (previous != nullptr && IsWindow(previous)) {
            SendMessageA(previous, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    auto record = tsuser::detail::FindWindowRecord(tsuser::detail::Id(hwnd));
    if (!record || !tsuser::detail::OwnedByThisThread(*record)) {
        return nullptr; // another thread's window gets the focus from its own input only
    }
    if (hwnd == previous) {
        return previous;
    }
    focus = hwnd;
    if (previous != nullptr && IsWindow(previous)) {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetFocus() {
    if (focus != nullptr && !IsWindow(focus)) {
        focus = nullptr;
    }
    return focus;
}

HWND WINAPI GetLastActivePopup(HWND hwnd) {
    return IsWindow(hwnd) ? hwnd : nullptr;
}
