// Focus, activation and mouse capture: per process, as a process without a
// screen has them. SetFocus tells the windows of the calling thread.
#include "local_windows.h"
#include "user_internal.h"

#include <atomic>

using namespace tsuser::detail;

namespace {

std::atomic<uint32_t> focus{0};
std::atomic<uint32_t> active{0};
std::atomic<uint32_t> capture{0};

uint32_t TopLevelOf(uint32_t id) {
    for (int depth = 0; depth < 64; ++depth) {
        auto r = FindWindowRecord(id);
        if (!r || r->parent == 0 || !(r->style & WS_CHILD)) {
            return id;
        }
        id = r->parent;
    }
    return id;
}

} // namespace

HWND WINAPI SetFocus(HWND hwnd) {
    uint32_t id = Id(hwnd);
    if (id != 0) {
        auto r = FindWindowRecord(id);
        if (!r || !OwnedByThisProcess(*r)) {
            return nullptr;
        }
    }
    uint32_t old = focus.exchange(id);
    if (old == id) {
        return Hwnd(old);
    }
    if (old != 0) {
        CallLocalProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (id != 0) {
        active = TopLevelOf(id);
        CallLocalProc(id, WM_SETFOCUS, reinterpret_cast<WPARAM>(Hwnd(old)), 0);
    }
    return Hwnd(old);
}

HWND WINAPI GetFocus() {
    uint32_t id = focus;
    if (id != 0 && !FindWindowRecord(id)) {
        focus = 0;
        return nullptr;
    }
    return Hwnd(id);
}

HWND WINAPI GetActiveWindow() {
    HWND foreground = GetForegroundWindow();
    if (auto r = FindWindowRecord(Id(foreground)); r && OwnedByThisProcess(*r)) {
        return foreground;
    }
    uint32_t id = active;
    return FindWindowRecord(id) ? Hwnd(id) : nullptr;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r || !OwnedByThisProcess(*r)) {
        return nullptr;
    }
    HWND old = GetActiveWindow();
    active = TopLevelOf(r->id);
    SetForegroundWindow(hwnd);
    return old;
}

HWND WINAPI SetCapture(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r || !OwnedByThisProcess(*r)) {
        return nullptr;
    }
    uint32_t old = capture.exchange(r->id);
    if (old != 0 && old != r->id) {
        CallLocalProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return Hwnd(old);
}

HWND WINAPI GetCapture() {
    uint32_t id = capture;
    return id != 0 && FindWindowRecord(id) ? Hwnd(id) : nullptr;
}

BOOL WINAPI ReleaseCapture() {
    uint32_t old = capture.exchange(0);
    if (old != 0) {
        CallLocalProc(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}
