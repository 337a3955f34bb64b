/*
 * Runs a framework thread object on a Win32 thread: the entry function calls InitInstance, then
 * Run, which alternates idle work with message pumping until WM_QUIT and returns ExitInstance's
 * value as the exit code. AfxBeginThread builds the object from its runtime class and starts it.
 */
#include "fw_app.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

DWORD WINAPI ThreadEntry(LPVOID parameter) {
    auto* thread = static_cast<CWinThread*>(parameter);
    if (!thread->InitInstance()) {
        return static_cast<DWORD>(thread->ExitInstance());
    }
    return static_cast<DWORD>(thread->Run());
}

} // namespace

CWinThread::~CWinThread() {
    if (m_hThread != nullptr) {
        CloseHandle(m_hThread);
    }
}

BOOL CWinThread::CreateThread() {
    m_hThread = ::CreateThread(nullptr, 0, ThreadEntry, this, 0, &m_nThreadID);
    return m_hThread != nullptr;
}

BOOL CWinThread::OnIdle(LONG) {
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    MSG msg;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
        return FALSE;
    }
    if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
    // Climbs from the target window through its parents, so a dialog can filter keys meant for its
    // controls. The climb ends at a non-child window, whose GetParent would give its owner.
    for (HWND h = msg->hwnd; h != nullptr; h = GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) {
            return TRUE;
        }
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) {
            break;
        }
    }
    return FALSE;
}

int CWinThread::Run() {
    for (;;) {
        MSG peek;
        LONG idle = 0;
        // While the queue is empty OnIdle gets 0, 1, 2 and so on until it returns FALSE; then
        // GetMessageA waits.
        while (!PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
        }
        if (!PumpMessage()) {
            return ExitInstance();
        }
    }
}

CWinThread* AfxBeginThread(const CRuntimeClass* cls, int priority) {
    CObject* object = cls != nullptr ? cls->CreateObject() : nullptr;
    auto* thread = dynamic_cast<CWinThread*>(object);
    if (thread == nullptr) {
        delete object;
        return nullptr;
    }
    if (!thread->CreateThread()) {
        delete thread;
        return nullptr;
    }
    SetThreadPriority(thread->m_hThread, priority);
    return thread;
}
