// GetWindowLong and SetWindowLong. The procedure, user data, id and extra
// bytes are known only to the owning process; style and parent to everyone.
#include "local_windows.h"
#include "user_internal.h"

#include <cstring>

using namespace tsuser::detail;

namespace {

// The visible, disabled and minimised bits are kept in r.state, so any copies in r.style are
// stripped and rebuilt from there. A style that still holds WS_VISIBLE while the state bit is
// clear reads back without it.
uint32_t StyleOf(const WindowRecord& r) {
    uint32_t style = r.style & ~static_cast<uint32_t>(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE);
    if (r.state & kStateVisible) {
        style |= WS_VISIBLE;
    }
    if (r.state & kStateDisabled) {
        style |= WS_DISABLED;
    }
    if (r.state & kStateIconic) {
        style |= WS_MINIMIZE;
    }
    return style;
}

// Reads or writes `size` extra bytes at `offset`; false when outside the window's extra bytes.
bool ExtraBytes(uint32_t id, int offset, size_t size, LONG_PTR* old, const LONG_PTR* value) {
    bool ok = false;
    // The range check and the copy run inside one update of the local window, so the size that was
    // checked is the size that is used. ok stays false unless the check passes, and *old is then
    // left as the caller set it.
    UpdateLocal(id, [&](LocalWindow& w) {
        // The sign is tested first because the cast would turn a negative offset into a huge
        // number. With 8 extra bytes and a size of 4, offset 4 gives 8 and passes, while offset 6
        // gives 10 and is refused.
        if (offset < 0 || static_cast<size_t>(offset) + size > w.extra.size()) {
            return;
        }
        ok = true;
        // Four-byte access goes through a LONG, so the neighbouring bytes stay untouched and the
        // old value is sign-extended into LONG_PTR. memcpy is used because the offset need not be
        // aligned.
        if (size == sizeof(LONG)) {
            LONG v = 0;
            std::memcpy(&v, w.extra.data() + offset, size);
            *old = v;
            if (value != nullptr) {
                v = static_cast<LONG>(*value);
                std::memcpy(w.extra.data() + offset, &v, size);
            }
        } else {
            LONG_PTR v = 0;
            std::memcpy(&v, w.extra.data() + offset, size);
            *old = v;
            if (value != nullptr) {
                std::memcpy(w.extra.data() + offset, value, size);
            }
        }
    });
    return ok;
}

// The fields in the shared record are answered first; what is left needs the local window.
// extraSize matters only when the index falls through to the extra bytes.
LONG_PTR Get(HWND hwnd, int index, size_t extraSize) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        // Going through LONG keeps the sign, so a style with the top bit set, such as WS_POPUP,
        // comes back negative from the LONG_PTR functions too.
        return static_cast<LONG>(StyleOf(*r));
    case GWL_EXSTYLE:
        return static_cast<LONG>(r->exStyle);
    case GWLP_HWNDPARENT:
        return static_cast<LONG_PTR>(r->parent);
    default:
        break;
    }
    auto local = GetLocal(r->id);
    if (!local) {
        return 0; // another process's private data
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(local->proc);
    case GWLP_USERDATA:
        return local->userData;
    case GWLP_ID:
        return local->controlId;
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(local->instance);
    // Any index not named above is tried as an offset. ExtraBytes refuses a negative or too large
    // one, and old then stays 0.
    default: {
        LONG_PTR old = 0;
        ExtraBytes(r->id, index, extraSize, &old, nullptr);
        return old;
    }
    }
}

LONG_PTR Set(HWND hwnd, int index, LONG_PTR value, size_t extraSize) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        return 0;
    }
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        LONG_PTR old = 0;
        ModifyWindowRecord(r->id, [&](WindowRecord& w) {
            if (index == GWL_EXSTYLE) {
                old = static_cast<LONG>(w.exStyle);
                w.exStyle = static_cast<uint32_t>(value);
                return;
            }
            // The old style must be read before the two assignments below, since StyleOf combines
            // both style and state.
            old = static_cast<LONG>(StyleOf(w));
            auto style = static_cast<uint32_t>(value);
            w.style = style;
            // StyleOf takes these bits from the state, so they have to be moved there or the new
            // value would not read back. A value with WS_VISIBLE but not WS_DISABLED sets the
            // first state bit and clears the second; kStateIconic keeps its value.
            w.state = (w.state & ~(kStateVisible | kStateDisabled)) |
                      ((style & WS_VISIBLE) ? kStateVisible : 0) |
                      ((style & WS_DISABLED) ? kStateDisabled : 0);
        });
        return old;
    }
    LONG_PTR old = 0;
    // Zero and above are offsets into the extra bytes, while the named indexes are negative. A
    // result of 0 can mean a refused offset or an old value of 0.
    if (index >= 0) {
        ExtraBytes(r->id, index, extraSize, &old, &value);
        return old;
    }
    UpdateLocal(r->id, [&](LocalWindow& w) {
        switch (index) {
        case GWLP_WNDPROC:
            if (value == 0) {
                return; // a window without a procedure could not be sent to
            }
            old = reinterpret_cast<LONG_PTR>(w.proc);
            w.proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_USERDATA:
            old = w.userData;
            w.userData = value;
            break;
        case GWLP_ID:
            old = w.controlId;
            w.controlId = value;
            break;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w.instance);
            w.instance = reinterpret_cast<HINSTANCE>(value);
            break;
        default:
            break;
        }
    });
    // The id is held twice, at full width in the local window and as 32 bits in the shared record,
    // so a change has to be written to both.
    if (index == GWLP_ID) {
        ModifyWindowRecord(r->id,
                           [&](WindowRecord& rec) { rec.controlId = static_cast<int32_t>(value); });
    }
    return old;
}

} // namespace

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
    if (index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT) {
        return 0; // pointers and handles need the LONG_PTR variant
    }
    // The size passed here makes an extra-byte index read four bytes; the Ptr variants read a
    // whole LONG_PTR at the same offset.
    return static_cast<LONG>(Get(hwnd, index, sizeof(LONG)));
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT) {
        return 0;
    }
    return static_cast<LONG>(Set(hwnd, index, value, sizeof(LONG)));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
    return Get(hwnd, index, sizeof(LONG_PTR));
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    return Set(hwnd, index, value, sizeof(LONG_PTR));
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
    return Get(hwnd, index, sizeof(LONG_PTR));
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    return Set(hwnd, index, value, sizeof(LONG_PTR));
}
