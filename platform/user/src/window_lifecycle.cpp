// Creating and destroying windows, and the default window procedure.
#include "liveness.h"
#include "controls/controls.h"
#include "menu_bar.h"
#include "painting.h"
#include "local_windows.h"
#include "menus.h"
#include "thread_queue.h"
#include "ts_root.h"
#include "user_internal.h"
#include "wingdi.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace tsuser::detail {

// Returns a reference so that CallerCharset can set the value and later restore it, separately for
// each thread.
Charset& CurrentCharset() {
    thread_local Charset charset = Charset::Unknown;
    return charset;
}

bool OwnedByThisThread(const WindowRecord& record) {
    return record.pid == ::getpid() && record.tid == CurrentThreadId();
}

bool OwnedByThisProcess(const WindowRecord& record) {
    return record.pid == ::getpid();
}

// The null test comes first because a string view built from a null pointer would read through it
// to find the end.
std::string Utf8(LPCWSTR text) {
    if (text == nullptr) {
        return {};
    }
    return tsroot::Narrow(std::u16string_view(text));
}

// On this thread the procedure has finished when this returns. Otherwise the message is only
// queued, and lParam travels as a bare number, so a pointer in it means nothing in another
// process.
void NotifyWindow(const WindowRecord& record, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (OwnedByThisThread(record)) {
        CallLocalProc(record.id, msg, wParam, lParam);
        return;
    }
    ThreadQueue::Current().PostTo(record.pid, record.tid, record.pidStart, record.id, msg, wParam,
                                  lParam);
}

} // namespace tsuser::detail

using namespace tsuser::detail;

namespace {

// System classes are registered first so that a lookup can find them even before the program
// registers anything. A name may also be an atom in the low 16 bits of the pointer.
std::optional<WindowClass> ClassOf(LPCSTR nameA, LPCWSTR nameW) {
    EnsureSystemClasses();
    if (nameA != nullptr) {
        return IS_INTRESOURCE(nameA) ? FindClassByAtom(AtomOf(nameA)) : FindClass(nameA);
    }
    if (nameW != nullptr) {
        return IS_INTRESOURCE(nameW) ? FindClassByAtom(AtomOf(nameW)) : FindClass(Utf8(nameW));
    }
    return std::nullopt;
}

// Drops everything kept under this id without sending a message. It must run on the owning thread,
// since it cleans the timers and posts of the calling thread's queue.
void Discard(uint32_t id) {
    RemoveWindowRecord(id);
    EraseLocal(id);
    ForgetSurface(id);
    ForgetMenu(id);
    ForgetSystemMenu(id);
    ThreadQueue::Current().ForgetWindow(id);
}

// Finds the class, inserts the shared record to get an id, stores the local part with the
// procedure, then sends WM_NCCREATE and WM_CREATE. Either message can stop the creation, and the
// window is shown only after both succeed.
HWND Create(DWORD exStyle, LPCSTR classA, LPCWSTR classW, LPCSTR nameA, LPCWSTR nameW, DWORD style,
            int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
            LPVOID param) {
    auto cls = ClassOf(classA, classW);
    if (!cls) {
        return nullptr;
    }
    if (parent != nullptr && !FindWindowRecord(Id(parent))) {
        return nullptr;
    }
    auto& queue = ThreadQueue::Current();
    if (!queue.EnsureEndpoint()) {
        return nullptr; // a window nobody could send to
    }
    WindowRecord record;
    record.pid = ::getpid();
    record.tid = CurrentThreadId();
    record.pidStart = SelfStartTime();
    record.parent = parent == nullptr ? 0 : Id(parent);
    // The window starts hidden, so both creation messages run before it is visible; ShowWindow at
    // the end makes the change.
    record.style = style & ~static_cast<DWORD>(WS_VISIBLE);
    record.exStyle = exStyle;
    record.state =
        ((style & WS_DISABLED) ? kStateDisabled : 0) | ((style & WS_MINIMIZE) ? kStateIconic : 0);
    // A default x also sets y to 0, whatever the caller gave.
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    // A default width replaces the height too: a 1920 by 1080 screen gives 1440 by 810.
    if (width == CW_USEDEFAULT) {
        width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
    record.x = x;
    record.y = y;
    record.cx = std::max(0, width);
    record.cy = std::max(0, height);
    // For a child window the menu argument is the control's id. The record keeps 32 bits of it,
    // while the local part below keeps the full width.
    record.controlId =
        (style & WS_CHILD) ? static_cast<int32_t>(reinterpret_cast<intptr_t>(menu)) : 0;
    record.SetClassName(cls->name);
    record.SetCaption(nameW != nullptr ? Utf8(nameW) : Utf8(nameA));
    uint32_t id = InsertWindowRecord(record);
    if (id == 0) {
        return nullptr;
    }
    LocalWindow local;
    local.id = id;
    local.tid = record.tid;
    local.proc = cls->proc;
    local.unicode = cls->unicode;
    local.instance = instance;
    local.background = cls->background;
    local.controlId = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    local.extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    // Has to come before the first CallLocalProc, which is given only the id.
    PutLocal(local);

    HWND hwnd = Hwnd(id);
    LPARAM create;
    // Both structures live on this stack frame, so the pointer is good only while the two creation
    // messages run. They carry the caller's style, WS_VISIBLE included, and the width and height
    // before negative values were raised to 0.
    CREATESTRUCTA csA{
        param, instance, menu,   parent, height, width, y, x, static_cast<LONG>(style),
        nameA, classA,   exStyle};
    CREATESTRUCTW csW{
        param, instance, menu,   parent, height, width, y, x, static_cast<LONG>(style),
        nameW, classW,   exStyle};
    create = (nameW != nullptr || classW != nullptr) ? reinterpret_cast<LPARAM>(&csW)
                                                     : reinterpret_cast<LPARAM>(&csA);
    // A window refused at this stage is dropped without WM_DESTROY or WM_NCDESTROY. A -1 from
    // WM_CREATE goes through DestroyWindow instead, so the procedure gets both and can free what
    // it set up.
    if (CallLocalProc(id, WM_NCCREATE, 0, create) == 0) {
        Discard(id);
        return nullptr;
    }
    if (CallLocalProc(id, WM_CREATE, 0, create) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return hwnd;
}

LRESULT DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode) {
    if (CurrentCharset() != Charset::Unknown) {
        unicode = CurrentCharset() == Charset::Wide; // the SendMessage variant decides
    }
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        return DefaultSysCommand(hwnd, wParam, lParam);
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ERASEBKGND:
        return DefaultErase(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Begin and end without drawing mark the window as painted. Otherwise Peek would return
        // WM_PAINT again and again, as it stays pending until then.
        if (BeginPaint(hwnd, &ps) != nullptr) {
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Edits and lists get the window colour, the rest the 3D face. The text background and the
        // returned brush use the same colour, so text blends into the filled area.
        bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_SETTEXT: {
        std::string text = unicode ? Utf8(reinterpret_cast<LPCWSTR>(lParam))
                                   : Utf8(reinterpret_cast<LPCSTR>(lParam));
        return ModifyWindowRecord(Id(hwnd), [&](WindowRecord& r) { r.SetCaption(text); }) ? TRUE
                                                                                          : FALSE;
    }
    case WM_GETTEXT:
        if (unicode) {
            return GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
        }
        return GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return unicode ? GetWindowTextLengthW(hwnd) : GetWindowTextLengthA(hwnd);
    default:
        return 0;
    }
}

} // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    if (className == nullptr) {
        return nullptr;
    }
    return Create(exStyle, className, nullptr, windowName, nullptr, style, x, y, width, height,
                  parent, menu, instance, param);
}

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    if (className == nullptr) {
        return nullptr;
    }
    // A missing name reaches the creation messages as an empty string and not as null.
    static const WCHAR empty[1] = {0};
    return Create(exStyle, nullptr, className, nullptr, windowName ? windowName : empty, style, x,
                  y, width, height, parent, menu, instance, param);
}

HWND WINAPI CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu,
                           instance, param);
}

HWND WINAPI CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param) {
    return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu,
                           instance, param);
}

// The procedure gets WM_DESTROY before the children go and WM_NCDESTROY after them, and the
// records are dropped last so that both messages can still be delivered.
BOOL WINAPI DestroyWindow(HWND hwnd) {
    uint32_t id = Id(hwnd);
    auto record = FindWindowRecord(id);
    if (!record || !OwnedByThisThread(*record)) {
        return FALSE; // only the owning thread may destroy a window
    }
    bool already = false;
    // Set before any message is sent: a procedure that calls DestroyWindow again while handling
    // WM_DESTROY gets TRUE at once instead of starting a second round.
    UpdateLocal(id, [&](LocalWindow& w) {
        already = w.destroying;
        w.destroying = true;
    });
    if (already) {
        return TRUE;
    }
    CallLocalProc(id, WM_DESTROY, 0, 0);
    for (const auto& child : AllWindowRecords()) {
        // Children of other threads are passed over, as DestroyWindow would refuse them here.
        if (child.parent == id && OwnedByThisThread(child)) {
            DestroyWindow(Hwnd(child.id));
        }
    }
    CallLocalProc(id, WM_NCDESTROY, 0, 0);
    Discard(id);
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefProc(hwnd, msg, wParam, lParam, false);
}

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefProc(hwnd, msg, wParam, lParam, true);
}

// The message goes to proc unchanged, with no conversion of strings, and a null proc gives 0.
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc == nullptr ? 0 : proc(hwnd, msg, wParam, lParam);
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc == nullptr ? 0 : proc(hwnd, msg, wParam, lParam);
}
