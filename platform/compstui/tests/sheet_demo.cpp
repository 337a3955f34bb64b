// The caller of the sheet host in its own process, as the spooler calls a UI
// DLL: an owner window, then CommonPropertySheetUIW of compstui.dll with the
// test module's sheet function; logs what the call answered.
//   sheet_demo <mode>   (the sheet function's lParam)
#include "compstui.h"
#include "sheet_log.h"

#include "winkernel.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    LPARAM mode = argc > 1 ? std::atol(argv[1]) : 0;
    HMODULE host = LoadLibraryA("compstui.dll");
    HMODULE pages = LoadLibraryA("C:\\SHEETPG.DLL");
    if (host == nullptr || pages == nullptr) {
        sheettest::Log("demo: modules missing");
        return 1;
    }
    auto sheet = reinterpret_cast<decltype(&CommonPropertySheetUIW)>(
        GetProcAddress(host, "CommonPropertySheetUIW"));
    auto function = reinterpret_cast<PFNPROPSHEETUI>(GetProcAddress(pages, "TestSheetUI"));
    if (sheet == nullptr || function == nullptr) {
        sheettest::Log("demo: entry points missing");
        return 1;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SheetOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowA("SheetOwner", "Sheet Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               640, 480, nullptr, nullptr, nullptr, nullptr);
    DWORD result = 99;
    LONG answer = sheet(owner, function, mode, &result);
    sheettest::Log("returned " + std::to_string(answer) + " result " + std::to_string(result) +
                   " owner enabled " + std::to_string(IsWindowEnabled(owner)));
    DestroyWindow(owner);
    FreeLibrary(pages);
    FreeLibrary(host);
    return 0;
}
