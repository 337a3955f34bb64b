// A stand-in for the status display and the test-page program, which the
// control program starts: it writes "<file name>|<command line>|<show>" into
// C:\LAUNCHED.<process id> and shows a window with the caption the real program
// has (NQTPSD.EXE: string 0xE000 of NQTPSDRC.DLL beside it; any other name:
// the test page's), until it is closed or a minute has passed.
#include <chrono>
#include <ctime>
#include <cstring>
#include <string>

#include "windows.h"

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main() {
    char module[260] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    const std::string path = module;
    const std::string name = FileName(path);
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    std::string caption = "Corvantis RL-Q4X00 TEST";
    if (lstrcmpiA(name.c_str(), "NQTPSD.EXE") == 0) {
        const std::string dir = path.substr(0, path.size() - name.size());
        char title[256] = {};
        if (HMODULE res =
                LoadLibraryExA((dir + "NQTPSDRC.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
            LoadStringA(res, 0xE000, title, sizeof title);
            FreeLibrary(res);
        }
        caption = title;
    }
    const std::string logName = "C:\\LAUNCHED." + std::to_string(GetCurrentProcessId());
    HANDLE log = CreateFileA(logName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
        const std::string line =
            name + "|" + GetCommandLineA() + "|" + std::to_string(startup.wShowWindow) + "\r\n";
        DWORD written = 0;
        WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(log);
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "StandInProgram";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "StandInProgram", caption.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                  200, 100, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, startup.wShowWindow);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                return 0;
            }
            DispatchMessageA(&msg);
        }
        struct timespec pause {
            0, 5000000
        };
        nanosleep(&pause, nullptr);
    }
    return 0;
}
