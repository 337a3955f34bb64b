// Registration of the system classes and what the controls share.
#include "controls.h"

#include "local_windows.h"
#include "ts_root.h"
#include "user_internal.h"
#include "wingdi.h"

#include <cstring>
#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

// Guards every access to the font map. It is not recursive, so no message may be sent while it is
// held.
std::mutex fontMutex;
// Maps a window id to the font given by WM_SETFONT. The fonts stay the program's own, and a stored
// null means that none is chosen.
std::map<uint32_t, HFONT>& Fonts() {
    static auto* fonts = new std::map<uint32_t, HFONT>; // outlives thread-exit clean-up
    return *fonts;
}

void Add(const char* name, WNDPROC proc, int extra, HBRUSH background) {
    WindowClass cls;
    cls.name = name;
    cls.proc = proc;
    cls.style = CS_DBLCLKS;
    cls.wndExtra = extra;
    cls.unicode = true;
    cls.background = background;
    AddClass(cls);
}

} // namespace

namespace tsuser::detail {

// Safe to call repeatedly: call_once registers the classes on the first call, and threads arriving
// meanwhile wait until all of them are there.
void EnsureSystemClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        Add("BUTTON", ButtonProc, 0, nullptr);
        Add("STATIC", StaticProc, 0, nullptr);
        Add("EDIT", EditProc, 0, nullptr);
        Add("COMBOBOX", ComboBoxProc, 0, nullptr);
        Add(kComboListClass, ComboListProc, 0, nullptr);
        Add("SCROLLBAR", ScrollBarProc, 0, nullptr);
        // Win32 passes a system colour as a background brush by its index plus one, so that colour
        // 0 differs from no brush: COLOR_3DFACE is 15 and becomes 16.
        Add(kDialogClass, DialogProc, DLGWINDOWEXTRA,
            reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_3DFACE + 1)));
    });
}

std::u16string TextOf(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    return r ? tsroot::Widen(r->Caption()) : std::u16string();
}

// The text must end in a null character. The result is a copy, so the sender's buffer need not
// outlive the message.
std::u16string StringParam(LPARAM lParam) {
    if (lParam == 0) {
        return {};
    }
    if (NarrowStrings(true)) {
        return tsroot::Widen(reinterpret_cast<const char*>(lParam));
    }
    return std::u16string(reinterpret_cast<const char16_t*>(lParam));
}

// Capacity counts characters including the terminator, and 0 means the buffer is large enough. The
// result excludes the terminator: "Hello" with capacity 4 copies "Hel", adds the null and returns
// 3. Without a buffer, the UTF-16 length is returned.
LRESULT CopyOut(const std::u16string& text, LPARAM buffer, size_t capacity) {
    if (buffer == 0) {
        return static_cast<LRESULT>(text.size());
    }
    if (NarrowStrings(true)) {
        std::string narrow = tsroot::Narrow(text);
        if (capacity == 0) {
            capacity = narrow.size() + 1; // CB_GETLBTEXT: the caller made room
        }
        size_t n = std::min(narrow.size(), capacity - 1);
        std::memcpy(reinterpret_cast<char*>(buffer), narrow.data(), n);
        reinterpret_cast<char*>(buffer)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    if (capacity == 0) {
        capacity = text.size() + 1;
    }
    size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(reinterpret_cast<char16_t*>(buffer), text.data(), n * sizeof(char16_t));
    reinterpret_cast<char16_t*>(buffer)[n] = u'\0';
    return static_cast<LRESULT>(n);
}

// The id goes into the low word and the code into the high word: control 5 with EN_CHANGE (0x0300)
// sends 0x03000005. The call waits for the parent, whose handler may change or destroy the control
// before it returns.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent != nullptr) {
        SendMessageW(parent, WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                     reinterpret_cast<LPARAM>(control));
    }
}

void PrepareControlDc(HWND control, HDC dc, UINT ctlColorMessage, bool fill) {
    HWND parent = GetParent(control);
    auto brush = reinterpret_cast<HBRUSH>(
        parent == nullptr ? 0
                          : SendMessageW(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control)));
    if (brush == nullptr) {
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(
            control, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    }
    // Set after the parent has answered, so text is drawn transparently whatever background mode
    // its handler left in the DC.
    SetBkMode(dc, TRANSPARENT);
    if (fill) {
        RECT rc;
        GetClientRect(control, &rc);
        FillRect(dc, &rc, brush);
    }
    // Locked only after the messages above: a parent that sets or asks for a font in its handler
    // would come back to FontMessage and block on this mutex.
    std::lock_guard lock(fontMutex);
    auto it = Fonts().find(Id(control));
    if (it != Fonts().end() && it->second != nullptr) {
        SelectObject(dc, it->second);
    }
}

// True means the message is dealt with and the result is filled in; on false the caller carries on
// with it.
bool FontMessage(HWND hwnd, UINT msg, WPARAM wParam, LRESULT* result) {
    if (msg == WM_SETFONT) {
        std::lock_guard lock(fontMutex);
        Fonts()[Id(hwnd)] = reinterpret_cast<HFONT>(wParam);
        *result = 0;
        return true;
    }
    if (msg == WM_GETFONT) {
        std::lock_guard lock(fontMutex);
        auto it = Fonts().find(Id(hwnd));
        *result = it == Fonts().end() ? 0 : reinterpret_cast<LRESULT>(it->second);
        return true;
    }
    // Drops the font but still reports false, so that the control's own procedure sees
    // WM_NCDESTROY and frees its state.
    if (msg == WM_NCDESTROY) {
        std::lock_guard lock(fontMutex);
        Fonts().erase(Id(hwnd));
    }
    return false;
}

void OwnerDraw(HWND control, HDC dc, UINT type, UINT state) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = type;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    dis.itemAction = ODA_DRAWENTIRE;
    // The caller's state is combined with what the window itself tells: ODS_SELECTED (0x1) on a
    // disabled control with the focus becomes 0x15.
    dis.itemState = state | (IsWindowEnabled(control) ? 0 : ODS_DISABLED) |
                    (GetFocus() == control ? ODS_FOCUS : 0);
    dis.hwndItem = control;
    dis.hDC = dc;
    GetClientRect(control, &dis.rcItem);
    if (HWND parent = GetParent(control)) {
        // The structure lives on this stack frame, which works because SendMessageW returns only
        // after the parent has handled it.
        SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
}

} // namespace tsuser::detail
