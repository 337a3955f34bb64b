// NqTest.exe: the test-page program.
#include "win_main.h"

int main() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    // wShowWindow holds a meaningful value only when STARTF_USESHOWWINDOW is set; otherwise
    // SW_SHOWDEFAULT is passed on.
    const int show =
        (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    return nqtest::TestPageWinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), show);
}
