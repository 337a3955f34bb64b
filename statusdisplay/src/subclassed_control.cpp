/*
 * Puts one static window procedure in front of a standard control's own and routes messages to the
 * object found by window handle in a map. Create fills the map before it swaps the procedure, so
 * the first routed message already finds its object. The entry goes away with the window or with
 * the object, whichever ends first.
 */
#include "subclassed_control.h"

#include <map>

namespace {

// The objects of this thread's subclassed controls by window (one UI thread).
std::map<HWND, SubclassedControl*>& Objects() {
    static std::map<HWND, SubclassedControl*> objects;
    return objects;
}

} // namespace

SubclassedControl::~SubclassedControl() {
    if (m_hWnd != nullptr) {
        Objects().erase(m_hWnd);
        // An object that ends before its window hands the class procedure back, so later messages
        // do not reach a dead object.
        if (IsWindow(m_hWnd))
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_classProc));
    }
}

bool SubclassedControl::Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect,
                               HWND parent, int id) {
    m_hWnd = CreateWindowExA(0, className, text, style, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (m_hWnd == nullptr)
        return false;
    Objects()[m_hWnd] = this;
    m_classProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    return m_classProc != nullptr;
}

LRESULT SubclassedControl::Default(UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(m_classProc, m_hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK SubclassedControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = Objects().find(hwnd);
    if (it == Objects().end())
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    SubclassedControl* control = it->second;
    if (msg == WM_NCDESTROY) {
        // The class procedure runs first because Default still needs m_hWnd; clearing it
        // afterwards leaves the destructor nothing to undo.
        const LRESULT result = control->Default(msg, wParam, lParam);
        Objects().erase(hwnd);
        control->m_hWnd = nullptr;
        return result;
    }
    return control->WindowProc(msg, wParam, lParam);
}
