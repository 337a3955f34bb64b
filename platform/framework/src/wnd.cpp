// CWnd: the window procedure of every framework window, the map from window
// handles to objects, and destruction deferred to the outermost handler.
#include <mutex>
#include <vector>
#include <unordered_map>

#include "control_text.h"
#include "fw_app.h"
#include "fw_controls.h"
#include "fw_doc.h"
#include "fw_gdi.h"
#include "fw_menu.h"
#include "fw_wnd.h"
#include "notify_reflection.h"
#include "temporary_objects.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

constexpr char kFrameworkClass[] = "TsFrameworkWnd";

// The map is shared by all threads, so Bind, Unbind and FromHandlePermanent each hold the mutex
// for their access.
struct Handles {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> objects;
};

Handles& TheHandles() {
    // Not deleted, so a CWnd of static lifetime can still unbind itself while the process exits.
    static Handles* handles = new Handles;
    return *handles;
}

// The object whose window is being created on this thread. AfxWndProc clears it when it claims the
// new handle, and CreateEx reads that as its answer.
thread_local CWnd* creating = nullptr;
// AfxWndProc calls in progress on this thread; nested messages raise it above 1.
thread_local int handlerDepth = 0;
// Windows whose destruction waits for the outermost handler of this thread.
thread_local std::vector<HWND> pendingDestroy;

void Bind(HWND hwnd, CWnd* wnd) {
    std::lock_guard lock(TheHandles().mutex);
    TheHandles().objects[hwnd] = wnd;
}

void Unbind(HWND hwnd) {
    std::lock_guard lock(TheHandles().mutex);
    TheHandles().objects.erase(hwnd);
}

// Fails if the name is already registered. Without CS_DBLCLKS, windows of the class would get no
// double-click messages.
bool RegisterFrameworkClass(const char* name) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

// A temporary object names its window but is not bound to it.
void AttachTemporary(CWnd& wnd, HWND hwnd) {
    wnd.m_hWnd = hwnd;
}
void ReleaseTemporary(CWnd& wnd) {
    // Cleared because ~CWnd destroys the window whose handle it still holds, and this window
    // belongs to someone else.
    wnd.m_hWnd = nullptr;
}

// A temporary of the control class of the window's class, so that the
// framework's habit of casting GetDlgItem's answer to its control class
// (CComboBox*) holds for the standard controls.
std::unique_ptr<CWnd> NewTemporaryFor(HWND hwnd) {
    char name[64] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    const CString cls(name);
    if (cls.CompareNoCase("BUTTON") == 0) {
        return std::make_unique<CButton>();
    }
    if (cls.CompareNoCase("STATIC") == 0) {
        return std::make_unique<CStatic>();
    }
    if (cls.CompareNoCase("EDIT") == 0) {
        return std::make_unique<CEdit>();
    }
    if (cls.CompareNoCase("COMBOBOX") == 0) {
        return std::make_unique<CComboBox>();
    }
    if (cls.CompareNoCase("SCROLLBAR") == 0) {
        return std::make_unique<CScrollBar>();
    }
    return std::make_unique<CWnd>();
}

void DestroyPending() {
    while (!pendingDestroy.empty()) {
        HWND hwnd = pendingDestroy.back();
        // The handle leaves the list before its window goes: destruction sends messages through
        // AfxWndProc, which can add or erase entries and run this loop again when the depth
        // returns to zero.
        pendingDestroy.pop_back();
        ::DestroyWindow(hwnd);
    }
}

} // namespace

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // Binding on the first message lets creation handlers already run through the object with a
    // valid m_hWnd. Clearing the pointer at once keeps another unknown window from claiming the
    // same object.
    if (wnd == nullptr && creating != nullptr) {
        wnd = creating;
        creating = nullptr;
        wnd->m_hWnd = hwnd;
        Bind(hwnd, wnd);
    }
    if (wnd == nullptr) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    ++handlerDepth;
    LRESULT result = wnd->WindowProc(msg, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. The object is unbound and reset before
    // PostNcDestroy, which may delete it, so nothing after that call may touch wnd.
    if (msg == WM_NCDESTROY) {
        Unbind(hwnd);
        wnd->m_hWnd = nullptr;
        wnd->m_pfnSuper = nullptr;
        // The window is gone: a later window of the same object can again be
        // destroyed from inside a handler, and no stale handle waits.
        wnd->m_bDestroyPending = FALSE;
        std::erase(pendingDestroy, hwnd);
        wnd->PostNcDestroy(); // a frame deletes itself here
    }
    // A handler at depth 1 that calls DestroyWindow therefore returns with its window still alive;
    // the window is destroyed here once the depth has dropped to 0.
    if (--handlerDepth == 0) {
        DestroyPending();
    }
    return result;
}

CWnd::~CWnd() {
    if (m_hWnd != nullptr) {
        HWND hwnd = m_hWnd;
        // Unbound first, so that messages sent during the destruction no longer find this object,
        // whose derived parts are already gone.
        Unbind(hwnd);
        m_hWnd = nullptr;
        ::DestroyWindow(hwnd);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    std::lock_guard lock(TheHandles().mutex);
    auto it = TheHandles().objects.find(hwnd);
    return it == TheHandles().objects.end() ? nullptr : it->second;
}

int CWnd::HandlerDepth() {
    return handlerDepth;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, UINT id) {
    if (className == nullptr) {
        static const bool registered = RegisterFrameworkClass(kFrameworkClass);
        (void)registered;
        className = kFrameworkClass;
    } else {
        // A name no class has yet becomes a class of the framework's
        // procedure; a system or common-control class keeps its own.
        RegisterFrameworkClass(className);
    }
    // Null when there is no parent or it has no bound object. GetParent and GetParentFrame rely on
    // this link.
    m_pParent = FromHandlePermanent(parent);
    creating = this;
    HWND hwnd =
        CreateWindowExA(exStyle, className, title, style, x, y, cx, cy, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    // AfxWndProc sets creating to null when it binds the window. A system class such as BUTTON has
    // its own procedure, so creating is still set here, and SubclassWindow does the binding
    // instead.
    const bool bound = creating == nullptr;
    creating = nullptr;
    if (hwnd == nullptr) {
        // A bound object has had its WM_NCDESTROY (a frame is deleted by now).
        if (!bound) {
            m_hWnd = nullptr;
        }
        return FALSE;
    }
    if (!bound) {
        // A class of its own procedure: from now on through this object.
        SubclassWindow(hwnd);
    }
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
    return CreateEx(0, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr, id);
}

// Prefers the bound object. A temporary made here has no entry in the handle map, so messages to
// the window do not pass through it.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) {
        return nullptr;
    }
    if (CWnd* wnd = FromHandlePermanent(hwnd)) {
        return wnd;
    }
    return fwdetail::Temporaries<CWnd, HWND, &AttachTemporary, &ReleaseTemporary>::Get(
        hwnd, &NewTemporaryFor);
}

BOOL CWnd::Attach(HWND hwnd) {
    // Keeps the mapping one to one: an object has at most one window, and a window at most one
    // object.
    if (hwnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hwnd) != nullptr) {
        return FALSE;
    }
    m_hWnd = hwnd;
    Bind(hwnd, this);
    return TRUE;
}

// The window lives on without the object, whose destructor then has no handle to destroy. The
// caller takes over the handle.
HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != nullptr) {
        Unbind(hwnd);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    // Attached before the procedure is swapped, so AfxWndProc finds the object from the first
    // message it receives.
    if (!Attach(hwnd)) {
        return FALSE;
    }
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Zero means the swap failed, so the binding is taken back and the object stays unattached.
    if (old == nullptr) {
        Detach();
        return FALSE;
    }
    // If AfxWndProc were stored as its own predecessor, Default would call it again without end.
    if (old != &AfxWndProc) {
        m_pfnSuper = old;
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr) {
        return FALSE;
    }
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control != nullptr && SubclassWindow(control);
}

// Puts the earlier procedure back before unbinding. In the other order, a message in between would
// reach AfxWndProc without an object and lose the control's own behaviour.
HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

// Inside a handler this only queues the window and returns TRUE, so m_hWnd stays valid until the
// outermost handler ends. The flag keeps a second call from queuing the handle twice.
BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    if (handlerDepth > 0) {
        if (!m_bDestroyPending) {
            m_bDestroyPending = TRUE;
            pendingDestroy.push_back(m_hWnd);
        }
        return TRUE;
    }
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(m_hWnd, msg, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(m_hWnd, msg, wParam, lParam);
}

CString CWnd::GetWindowText() const {
    // Text is cut to 511 characters, since the buffer also holds the terminating zero.
    char text[512] = {};
    ::GetWindowTextA(m_hWnd, text, sizeof text);
    return CString(text);
}

void CWnd::Invalidate(BOOL erase) {
    // Counts repaint requests, not paints; the system may merge several into one WM_PAINT.
    ++m_nRepaints;
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    ++m_nRepaints;
    ::InvalidateRect(m_hWnd, rect, erase);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) {
    ++m_nRepaints;
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}

CWnd* CWnd::GetParent() const {
    return m_pParent != nullptr ? m_pParent : FromHandle(::GetParent(m_hWnd));
}

// The rectangle is passed as two points, left-top and right-bottom, hence the count of 2.
void CWnd::ClientToScreen(LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD style = GetStyle();
    // Bits are removed before others are added, so a bit in both arguments ends up set. Style 6
    // with remove 2 and add 1 gives 5.
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) {
        return FALSE;
    }
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // Windows caches frame styles; a caller changing borders or captions passes SWP_FRAMECHANGED
    // here to make them take effect.
    if (flags != 0) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A null window equals HWND_TOP, so the window goes to the top of the Z order unless flags
    // hold SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, x, y, cx,
                          cy, flags);
}

void CWnd::CenterWindow(CWnd* alternate) {
    CRect window;
    GetWindowRect(&window);
    CRect area(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    HWND around = alternate != nullptr ? alternate->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    const bool child = (GetStyle() & WS_CHILD) != 0;
    // A child is positioned in its parent's client coordinates, and alternate is ignored. Other
    // windows centre on the alternate or owner when it is visible and not minimised, otherwise on
    // the screen.
    if (child) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
    } else if (around != nullptr && ::IsWindowVisible(around) && !::IsIconic(around)) {
        ::GetWindowRect(around, &area);
    }
    // In an area from 0 to 800, a window 300 wide lands at 0 + (800 - 300) / 2 = 250.
    int x = area.left + (area.Width() - window.Width()) / 2;
    int y = area.top + (area.Height() - window.Height()) / 2;
    if (!child) {
        // Kept on the screen.
        const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
        const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
        // The far edges are corrected before the near ones, so an oversized window keeps its top
        // left corner visible: width 1000 on an 800 screen gives -100, then -200, then 0.
        x = x + window.Width() > cxScreen ? cxScreen - window.Width() : x;
        y = y + window.Height() > cyScreen ? cyScreen - window.Height() : y;
        x = x < 0 ? 0 : x;
        y = y < 0 ? 0 : y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    return ReadWindowText(::GetDlgItem(m_hWnd, id), text);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? font->m_hObject : nullptr),
                redraw);
}

CFont* CWnd::GetFont() const {
    // A null answer means the control uses the system font, for which no wrapper is made.
    auto font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    return font != nullptr ? CFont::FromHandle(font) : nullptr;
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    // The icon is stored in the window class, so other windows of that class share it. The
    // previous icon is returned.
    return reinterpret_cast<HICON>(::SetClassLongPtrA(m_hWnd, big ? GCL_HICON : GCL_HICONSM,
                                                      reinterpret_cast<LONG_PTR>(icon)));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc) {
    return dc != nullptr ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    if (caption == nullptr) {
        CWinApp* app = AfxGetApp();
        // An empty caption is passed when there is no application, because MessageBoxA shows
        // "Error" for a null one.
        caption = app != nullptr ? app->m_pszAppName : "";
    }
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

CWnd* CWnd::SetFocus() {
    // Null also when the window that had the focus has no bound object; no temporary is made.
    return FromHandlePermanent(::SetFocus(m_hWnd));
}

CFrameWnd* CWnd::GetParentFrame() const {
    // Starts at the parent, so a frame does not find itself, and follows m_pParent links rather
    // than window handles.
    for (CWnd* p = m_pParent; p != nullptr; p = p->m_pParent) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            return static_cast<CFrameWnd*>(p);
        }
    }
    return nullptr;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A command that OnCommand does not take goes on to the message map and finally to Default.
    if (msg == WM_COMMAND && OnCommand(wParam, lParam)) {
        return 0;
    }
    if (LRESULT result = 0; msg == WM_NOTIFY && AfxReflectNotify(wParam, lParam, &result)) {
        return result; // the control that sent it took it first
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(msg)) {
        return (this->*(e->message))(wParam, lParam);
    }
    // ---- controls: colours asked of the parent, owner drawing handed back ----
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
        // The subtraction turns the message into the colour type, such as 0x138 - 0x132 = 6 for a
        // static control. OnCtlColor adds the base back to rebuild the message.
        return reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                    FromHandle(reinterpret_cast<HWND>(lParam)),
                                                    msg - WM_CTLCOLORMSGBOX));
    }
    if (msg == WM_DRAWITEM && lParam != 0) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        LRESULT result = 0;
        CWnd* child = FromHandlePermanent(item->hwndItem);
        // The control that needs drawing is asked first; if it declines, the message goes to
        // Default.
        if (child != nullptr && child != this &&
            child->OnChildNotify(msg, wParam, lParam, &result)) {
            return result;
        }
    }
    return Default(msg, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Menus and accelerators (no control) and a control's BN_CLICKED are
    // commands; other notifications reach only the entries made for them.
    if (lParam == 0 || code == 0) {
        return OnCmdMsg(id, CN_COMMAND, nullptr);
    }
    // The map entry holds the tag combined with the notification code. EN_CHANGE (0x0300) from
    // control 5 thus matches only an entry with kControlNotifyTag | 0x0300 and id 5.
    if (const auto* e = FindEntry(GetMessageMap(), [id, code](const AFX_MSGMAP_ENTRY& x) {
            return x.nMessage == (kControlNotifyTag | code) && x.nID == id && x.command != nullptr;
        })) {
        (this->*(e->command))();
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

HBRUSH CWnd::OnCtlColor(CDC* dc, CWnd* wnd, UINT nCtlColor) {
    return reinterpret_cast<HBRUSH>(
        Default(WM_CTLCOLORMSGBOX + nCtlColor,
                reinterpret_cast<WPARAM>(dc != nullptr ? dc->m_hDC : nullptr),
                reinterpret_cast<LPARAM>(wnd != nullptr ? wnd->m_hWnd : nullptr)));
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A subclassed window passes everything, WM_CLOSE included, to its earlier procedure, so
    // standard controls keep their behaviour.
    if (m_pfnSuper != nullptr) {
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, msg, wParam, lParam);
    }
    if (msg == WM_CLOSE) {
        DestroyWindow(); // through the framework, so a running handler is respected
        return 0;
    }
    return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}
