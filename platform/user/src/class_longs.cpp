// SetClassLongPtr and GetClassLongPtr: the icons, the brush and the style of
// a window's class, as this process registered it.
#include "local_windows.h"
#include "user_internal.h"

using namespace tsuser::detail;

namespace {

// Reads and changes class data through a window handle, and finds the popup an owner should treat
// as last active. The four exported accessors go through Access, which looks up the window's class
// name and works on the class record inside an UpdateClass callback. The data belongs to the
// class, so a change made through one window is seen through other windows of that class.
std::optional<std::string> ClassNameOf(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        return std::nullopt;
    }
    return r->ClassName();
}

// A null value means read only; otherwise the old value is taken before the new one is stored. The
// result stays 0 for an unknown window or an index not in the switch.
ULONG_PTR Access(HWND hwnd, int index, const ULONG_PTR* value) {
    auto name = ClassNameOf(hwnd);
    if (!name) {
        return 0;
    }
    ULONG_PTR old = 0;
    UpdateClass(*name, [&](WindowClass& c) {
        switch (index) {
        case GCL_HICON:
            old = reinterpret_cast<ULONG_PTR>(c.icon);
            if (value != nullptr) {
                c.icon = reinterpret_cast<HICON>(*value);
            }
            break;
        case GCL_HICONSM:
            old = reinterpret_cast<ULONG_PTR>(c.smallIcon);
            if (value != nullptr) {
                c.smallIcon = reinterpret_cast<HICON>(*value);
            }
            break;
        case GCL_HBRBACKGROUND:
            old = reinterpret_cast<ULONG_PTR>(c.background);
            if (value != nullptr) {
                c.background = reinterpret_cast<HBRUSH>(*value);
            }
            break;
        case GCL_STYLE:
            old = c.style;
            if (value != nullptr) {
                c.style = static_cast<UINT>(*value);
            }
            break;
        default:
            break;
        }
    });
    return old;
}

} // namespace

ULONG_PTR WINAPI GetClassLongPtrA(HWND hwnd, int index) {
    return Access(hwnd, index, nullptr);
}
ULONG_PTR WINAPI GetClassLongPtrW(HWND hwnd, int index) {
    return Access(hwnd, index, nullptr);
}
ULONG_PTR WINAPI SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    auto v = static_cast<ULONG_PTR>(value);
    return Access(hwnd, index, &v);
}
ULONG_PTR WINAPI SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    auto v = static_cast<ULONG_PTR>(value);
    return Access(hwnd, index, &v);
}

HWND WINAPI GetLastActivePopup(HWND owner) {
    // The last made visible, enabled popup the window owns; else the window itself.
    uint32_t id = Id(owner);
    if (!FindWindowRecord(id)) {
        return nullptr;
    }
    uint32_t found = id;
    // A later match replaces an earlier one: with visible, enabled popups 8 and then 9 in the
    // records, the result is 9. With no match, the owner's own id remains.
    for (const auto& r : AllWindowRecords()) {
        if (r.parent == id && !(r.style & WS_CHILD) && (r.state & kStateVisible) &&
            !(r.state & kStateDisabled)) {
            found = r.id;
        }
    }
    return Hwnd(found);
}
