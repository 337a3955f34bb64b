// The other process of the cross-process tests.
//   user_peer serve <caption>   a window that answers the messages of peer_protocol.h
//   user_peer msgbox            shows one Yes/No box and exits with the answer
#include "peer_protocol.h"
#include "ts_user.h"
#include "winkernel.h"
#include "winres.h"

#include <cstdio>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

// Plays the second process: main picks a mode from the arguments, and what the mode returns
// becomes the exit code. The serve and keys modes each create one window and pump until a quit
// message, giving 0 once the window is destroyed, 3 when the 30 s timer fires and 2 when setup
// fails. PeerProc answers the protocol messages and gathers in g_seen which window messages
// arrived. In keys mode the hook and the window procedure write to one log.
WPARAM g_seen = 0;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto target = reinterpret_cast<HWND>(lParam);
    switch (msg) {
    case kPing:
        return static_cast<LRESULT>(wParam + 1000);
    case kPingBack:
        // The first sender is still waiting for this handler while the nested send runs. The added
        // 1 shows that the answer passed through here.
        return SendMessageA(target, kPing, wParam, 0) + 1;
    case kDie:
        // SIGKILL cannot be caught, so no clean-up runs and the sender gets no answer.
        std::raise(SIGKILL);
        return 0;
    case kReport: {
        // The message bits have gathered since the start, while the state bits are read at this
        // moment.
        WPARAM bits = g_seen;
        bits |= IsIconic(hwnd) ? kSeesIconic : 0;
        bits |= IsWindowVisible(hwnd) ? kSeesVisible : 0;
        bits |= GetForegroundWindow() == hwnd ? kSeesForeground : 0;
        PostMessageA(target, kResult, bits, 0);
        return 0;
    }
    case kSendLater: {
        // The pause gives the other side time to begin its own send, so that the two cross.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        LRESULT r = SendMessageA(target, kPing, wParam, 0);
        PostMessageA(target, kResult, static_cast<WPARAM>(r), 0);
        return 0;
    }
    case WM_SHOWWINDOW:
        g_seen |= kGotShowWindow;
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // Losing activation later does not clear the bit.
            g_seen |= kGotActivate;
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

int Serve(const char* caption) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = kPeerClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
    if (RegisterClassA(&wc) == 0 ||
        CreateWindowA(kPeerClass, caption, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                      nullptr, nullptr) == nullptr) {
        return 2;
    }
    // Never outlive a test that forgot us.
    SetTimer(nullptr, 0, 30000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(3); });
    MSG m;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; either ends the loop.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        DispatchMessageA(&m);
    }
    return static_cast<int>(m.wParam);
}

// A window whose loop runs a keyboard hook and an accelerator table and logs
// what they and the window saw.
FILE* g_log = nullptr;
HHOOK g_hook = nullptr;

LRESULT CALLBACK LoggingHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        std::fprintf(g_log, "hook vk=%02X data=%08X ctrl=%04X shift=%04X\n",
                     static_cast<unsigned>(wParam), static_cast<unsigned>(lParam),
                     static_cast<unsigned>(static_cast<uint16_t>(GetAsyncKeyState(VK_CONTROL))),
                     static_cast<unsigned>(static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT))));
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

LRESULT CALLBACK KeysProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        std::fprintf(g_log, "command %u from %u\n", LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CHAR:
        std::fprintf(g_log, "char %c\n", static_cast<char>(wParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        std::fprintf(g_log, "double %d,%d\n", LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_LBUTTONUP:
        std::fprintf(g_log, "up %d,%d\n", LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

int Keys(const char* caption, const char* module, const char* log) {
    g_log = std::fopen(log, "w");
    if (g_log == nullptr) {
        return 2;
    }
    // Unbuffered, because the test reads the log while this process is still running.
    std::setvbuf(g_log, nullptr, _IONBF, 0);
    HMODULE resources = LoadLibraryA(module);
    HACCEL table = LoadAcceleratorsA(resources, "KEYS");
    WNDCLASSA wc{};
    wc.lpfnWndProc = KeysProc;
    wc.lpszClassName = "PeerKeys";
    HWND hwnd = nullptr;
    if (table == nullptr || RegisterClassA(&wc) == 0 ||
        (hwnd = CreateWindowA("PeerKeys", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              100, nullptr, nullptr, nullptr, nullptr)) == nullptr) {
        return 2;
    }
    g_hook = SetWindowsHookExA(WH_KEYBOARD, LoggingHook, nullptr, 0);
    SetTimer(nullptr, 0, 30000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(3); });
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        // Accelerators come first: a key they take must not be translated as well, or Ctrl+P would
        // give both a command and a character.
        if (!TranslateAcceleratorA(hwnd, table, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return static_cast<int>(m.wParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) {
        return Serve(argv[2]);
    }
    if (argc == 5 && std::strcmp(argv[1], "keys") == 0) {
        return Keys(argv[2], argv[3], argv[4]);
    }
    if (argc == 2 && std::strcmp(argv[1], "msgbox") == 0) {
        // The exit code is the button's id, such as IDYES.
        return MessageBoxA(nullptr, "Printer is busy. Do you want to wait?", "Peer", MB_YESNO);
    }
    // Arguments that fit no mode; the value differs from the 0, 2 and 3 of the loops.
    return 100;
}
