// InitCommonControls: the classes of the common controls for this process.
#include "commctrl.h"
#include "control_classes.h"

#include <mutex>

extern "C" void WINAPI InitCommonControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        tscomctl::RegisterStatusBarClass();
        tscomctl::RegisterListViewClasses();
        tscomctl::RegisterToolbarClasses();
        tscomctl::RegisterTabClass();
        tscomctl::RegisterUpDownClass();
    });
}
