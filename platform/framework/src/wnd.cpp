// CWnd: the window procedure of every framework window, the map from window
// handles to objects, and destruction deferred to the outermost handler.
#include <mutex>
#include <unordered_map>

#include "fw_doc.h"
#include "fw_wnd.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

constexpr char kFrameworkClass[] = "TsFrameworkWnd";

struct Handles {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> objects;
};

Handles& TheHandles() {
    static Handles* handles = new Handles;
    return *handles;
}

thread_local CWnd* creating = nullptr;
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

bool RegisterFrameworkClass(const char* name) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

void DestroyPending() {
    while (!pendingDestroy.empty()) {
        HWND hwnd = pendingDestroy.back();
        pendingDestroy.pop_back();
        ::DestroyWindow(hwnd);
    }
}

} // namespace

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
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
    if (msg == WM_NCDESTROY) {
        Unbind(hwnd);
        wnd->m_hWnd = nullptr;
        wnd->PostNcDestroy(); // a frame deletes itself here
    }
    if (--handlerDepth == 0) {
        DestroyPending();
    }
    return result;
}

CWnd::~CWnd() {
    if (m_hWnd != nullptr) {
        HWND hwnd = m_hWnd;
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
        // The framework's controls are windows of its own procedure under their usual names.
        RegisterFrameworkClass(className);
    }
    m_pParent = FromHandlePermanent(parent);
    creating = this;
    HWND hwnd =
        CreateWindowExA(exStyle, className, title, style, x, y, cx, cy, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    const bool bound = creating == nullptr;
    creating = nullptr;
    if (hwnd == nullptr) {
        // A bound object has had its WM_NCDESTROY (a frame is deleted by now).
        if (!bound) {
            m_hWnd = nullptr;
        }
        return FALSE;
    }
    return TRUE;
}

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
    char text[512] = {};
    ::GetWindowTextA(m_hWnd, text, sizeof text);
    return CString(text);
}

void CWnd::Invalidate(BOOL) {
    ++m_nRepaints;
}

CWnd* CWnd::SetFocus() {
    return FromHandlePermanent(::SetFocus(m_hWnd));
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* p = m_pParent; p != nullptr; p = p->m_pParent) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            return static_cast<CFrameWnd*>(p);
        }
    }
    return nullptr;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && OnCommand(wParam, lParam)) {
        return 0;
    }
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(msg)) {
        return (this->*(e->message))(wParam, lParam);
    }
    return Default(msg, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr);
}

LRESULT CWnd::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        DestroyWindow(); // through the framework, so a running handler is respected
        return 0;
    }
    return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}
