// A small program for the process tests. Writes what it was given to the Windows path in
// its first argument, then exits with the code in the second ("x5": through ExitProcess(5)),
// or sleeps for "sleep".
#include <cstdlib>
#include <string>

#include "winkernel.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        return 100;
    }
    STARTUPINFOA si{};
    GetStartupInfoA(&si);
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string report = std::string("cmd=") + GetCommandLineA() + "\n";
    report += "show=" +
              ((si.dwFlags & STARTF_USESHOWWINDOW) ? std::to_string(si.wShowWindow)
                                                   : std::string("none")) +
              "\n";
    report += std::string("module=") + module + "\n";
    report += "args=";
    for (int i = 1; i < argc; ++i) {
        report += std::string(i > 1 ? "|" : "") + argv[i];
    }
    report += "\n";
    HANDLE f = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        return 101;
    }
    DWORD n = 0;
    WriteFile(f, report.data(), static_cast<DWORD>(report.size()), &n, nullptr);
    CloseHandle(f);
    if (argv[2][0] == 'x') {
        ExitProcess(static_cast<UINT>(std::atoi(argv[2] + 1)));
    }
    if (std::string(argv[2]) == "sleep") {
        Sleep(30000);
    }
    return std::atoi(argv[2]);
}
