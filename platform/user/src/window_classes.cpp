// RegisterClass and friends: classes are known to the process that registers them.
#include "controls/controls.h"
#include "local_windows.h"
#include "user_internal.h"

using namespace tsuser::detail;

namespace {

// Shared by the A and W entry points. The unicode flag picks which name is read, and either way
// the class is stored under a UTF-8 name. Returns 0 when an argument is refused.
ATOM Register(const char* nameA, LPCWSTR nameW, bool unicode, WNDPROC proc, UINT style,
              int wndExtra, HINSTANCE instance, HBRUSH background, HICON icon) {
    // Create turns wndExtra into a size_t for the window's extra storage, where a negative value
    // would become huge.
    if (proc == nullptr || wndExtra < 0) {
        return 0;
    }
    // The system's classes are there first, so no program takes their names.
    EnsureSystemClasses();
    WindowClass cls;
    if (unicode) {
        // Such a pointer value is a small integer atom and not an address, so it must not be read
        // as a string.
        if (nameW == nullptr || IS_INTRESOURCE(nameW)) {
            return 0;
        }
        cls.name = Utf8(nameW);
    } else {
        if (nameA == nullptr || IS_INTRESOURCE(nameA)) {
            return 0;
        }
        cls.name = nameA;
    }
    cls.proc = proc;
    cls.style = style;
    cls.wndExtra = wndExtra;
    cls.instance = instance;
    cls.unicode = unicode;
    cls.background = background;
    cls.icon = icon;
    return AddClass(cls);
}

} // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr) {
        return 0;
    }
    return Register(wc->lpszClassName, nullptr, false, wc->lpfnWndProc, wc->style, wc->cbWndExtra,
                    wc->hInstance, wc->hbrBackground, wc->hIcon);
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
    if (wc == nullptr) {
        return 0;
    }
    return Register(nullptr, wc->lpszClassName, true, wc->lpfnWndProc, wc->style, wc->cbWndExtra,
                    wc->hInstance, wc->hbrBackground, wc->hIcon);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    // cbSize has to match exactly, as it tells that the caller filled in this layout.
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) {
        return 0;
    }
    return Register(wc->lpszClassName, nullptr, false, wc->lpfnWndProc, wc->style, wc->cbWndExtra,
                    wc->hInstance, wc->hbrBackground, wc->hIcon);
}

// The class is found by its name alone; the instance is ignored and an atom is refused.
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    return RemoveClass(className) ? TRUE : FALSE;
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE) {
    if (className == nullptr || IS_INTRESOURCE(className)) {
        return FALSE;
    }
    return RemoveClass(Utf8(className)) ? TRUE : FALSE;
}
