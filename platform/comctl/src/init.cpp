// InitCommonControls: the classes of the common controls for this process.
#include "commctrl.h"
#include "status_bar.h"

#include <mutex>

extern "C" void WINAPI InitCommonControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = tscomctl::StatusBarProc;
        wc.lpszClassName = reinterpret_cast<LPCWSTR>(STATUSCLASSNAMEW);
        RegisterClassW(&wc);
    });
}
