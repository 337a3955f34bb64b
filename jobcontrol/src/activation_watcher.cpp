/*
 * Spends the thread's whole life in InitInstance, waiting on the application's stop and activation
 * events and raising a window for each activation. Since the loop runs there, the thread never
 * reaches its base class's message loop, and returning FALSE is its only way out.
 */
#include "activation_watcher.h"

#include "tsncp_app.h"

IMPLEMENT_DYNCREATE(CActivationWatcher, CWinThread)

BOOL CActivationWatcher::InitInstance() {
    auto* app = dynamic_cast<CTsncpApp*>(AfxGetApp());
    if (app == nullptr || app->m_pStopEvent == nullptr || app->m_pActivationEvent == nullptr) {
        return FALSE;
    }
    const HANDLE events[2] = {*app->m_pStopEvent, *app->m_pActivationEvent};
    for (;;) {
        const DWORD got = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        // With both events signalled the wait reports the lower index, so stop wins over
        // activation; a failed wait also ends the thread instead of spinning.
        if (got == WAIT_OBJECT_0 || got == WAIT_FAILED) {
            return FALSE;
        }
        if (got != WAIT_OBJECT_0 + 1) {
            continue;
        }
        // Only the handle is read here; the window belongs to the main thread.
        HWND main = app->MainWindowHandle();
        if (main == nullptr || !IsWindow(main)) {
            MessageBeep(0);
            continue;
        }
        // An open modal dialog is the popup here, so it gets the foreground rather than the frame
        // it blocks.
        HWND popup = GetLastActivePopup(main);
        HWND target = popup != nullptr ? popup : main;
        if (IsIconic(target)) {
            ShowWindow(target, SW_RESTORE);
        }
        SetForegroundWindow(target);
        OnIdle(0);
    }
}
