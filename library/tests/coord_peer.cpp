// A program that stands in for the control program or the status display:
// it loads NQTSLIB.DLL by name, registers a window in its slot and writes
// what it is told to <root>/coord-peer.log, one line each:
//   start <command line> show=<n>, registered <window>, notice <code> <value>
//   <jobId> <fileName> <title> and the record's fields, none (a notice without an unread message).
// Environment: COORD_PEER_SLOT (0), COORD_PEER_REGISTER_DELAY_MS,
// COORD_PEER_BUSY_MS (a wait without messages right after registering),
// COORD_PEER_IGNORE (answers notices without fetching them),
// COORD_PEER_PAUSE_ON_NOTICE (calls PausePrinter(slot) inside its first notice).
// WM_TSCLOSEIFIDLE ends it.
#include "job_record.h"
#include "nqtslib.h"
#include "ts_root.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

decltype(&TSLibGetMsg) g_getMsg = nullptr;
decltype(&PausePrinter) g_pause = nullptr;
DWORD g_box = 0;
bool g_ignore = false;

unsigned long EnvNumber(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtoul(text, nullptr, 10) : 0;
}

void Report(const std::string& line) {
    std::ofstream(tsroot::RootDir() / "coord-peer.log", std::ios::app) << line << std::endl;
}

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TSJOBNOTIFY) {
        if (g_ignore) {
            Report("ignored");
            return 1;
        }
        LibMessage notice{};
        if (g_getMsg(&notice, g_box) == 0) {
            Report("none");
            return 1;
        }
        Report("notice " + std::to_string(notice.code) + " " + std::to_string(notice.value) + " " +
               std::to_string(notice.record.jobId) + " " +
               std::string(notice.record.fileName, strnlen(notice.record.fileName, 14)) + " " +
               std::string(notice.record.title, strnlen(notice.record.title, 64)) +
               " cap=" + std::to_string(notice.record.printerCap) +
               " res=" + std::to_string(notice.record.resolutionCode) +
               " opt1=" + std::to_string(notice.record.jobOption1) +
               " opt2=" + std::to_string(notice.record.jobOption2) +
               " density=" + std::to_string(notice.record.densityLevel) +
               " source=" + std::to_string(notice.record.jobSource));
        if (g_pause != nullptr) {
            auto pause = g_pause;
            g_pause = nullptr;
            pause(g_box);
            Report("paused");
        }
        return 0;
    }
    if (msg == WM_TSCLOSEIFIDLE) {
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

int main() {
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    Report(std::string("start ") + GetCommandLineA() +
           " show=" + std::to_string(startup.wShowWindow));
    HMODULE library = LoadLibraryA("NQTSLIB.DLL");
    if (library == nullptr) {
        Report("no library");
        return 1;
    }
    auto setHandle = reinterpret_cast<decltype(&SetHandle)>(GetProcAddress(library, "SetHandle"));
    g_getMsg = reinterpret_cast<decltype(&TSLibGetMsg)>(GetProcAddress(library, "TSLibGetMsg"));
    if (setHandle == nullptr || g_getMsg == nullptr) {
        Report("no exports");
        return 1;
    }
    auto slot = static_cast<DWORD>(EnvNumber("COORD_PEER_SLOT"));
    g_box = slot;
    g_ignore = EnvNumber("COORD_PEER_IGNORE") != 0;
    if (EnvNumber("COORD_PEER_PAUSE_ON_NOTICE") != 0) {
        g_pause =
            reinterpret_cast<decltype(&PausePrinter)>(GetProcAddress(library, "PausePrinter"));
    }

    WNDCLASSA wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = "CoordPeer";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("CoordPeer", "coord peer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    Sleep(EnvNumber("COORD_PEER_REGISTER_DELAY_MS"));
    setHandle(window, slot);
    Report("registered " + std::to_string(reinterpret_cast<uintptr_t>(window)));
    Sleep(EnvNumber("COORD_PEER_BUSY_MS"));

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    FreeLibrary(library);
    return 0;
}
