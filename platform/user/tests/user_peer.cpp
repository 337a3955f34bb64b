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

WPARAM g_seen = 0;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto target = reinterpret_cast<HWND>(lParam);
    switch (msg) {
    case kPing:
        return static_cast<LRESULT>(wParam + 1000);
    case kPingBack:
        return SendMessageA(target, kPing, wParam, 0) + 1;
    case kDie:
        std::raise(SIGKILL);
        return 0;
    case kReport: {
        WPARAM bits = g_seen;
        bits |= IsIconic(hwnd) ? kSeesIconic : 0;
        bits |= IsWindowVisible(hwnd) ? kSeesVisible : 0;
        bits |= GetForegroundWindow() == hwnd ? kSeesForeground : 0;
        PostMessageA(target, kResult, bits, 0);
        return 0;
    }
    case kSendLater: {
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
        if (!TranslateAcceleratorA(hwnd, table, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return static_cast<int>(m.wParam);
}

// The demo dialog: a paper group of two radio buttons, a combo box of paper
// names, an edit for copies, a scroll bar for the darkness; it logs what it
// is told and, at OK, what it holds.
INT_PTR CALLBACK DemoDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        for (const char* name : {"Letter", "Legal", "A4", "B5"}) {
            SendDlgItemMessageA(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendDlgItemMessageA(dialog, 1003, CB_SETCURSEL, 0, 0);
        SendDlgItemMessageA(dialog, 1004, EM_LIMITTEXT, 3, 0);
        CheckRadioButton(dialog, 1001, 1002, 1001);
        SetScrollRange(GetDlgItem(dialog, 1005), SB_CTL, 0, 10, FALSE);
        std::fprintf(g_log, "init %ld\n", static_cast<long>(lParam));
        return TRUE;
    case WM_COMMAND: {
        WORD id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        if (id == 1003 && code == CBN_SELCHANGE) {
            char text[32] = {};
            auto sel = SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0);
            SendDlgItemMessageA(dialog, 1003, CB_GETLBTEXT, static_cast<WPARAM>(sel),
                                reinterpret_cast<LPARAM>(text));
            std::fprintf(g_log, "paper %ld %s\n", static_cast<long>(sel), text);
        } else if (id == 1004 && code == EN_CHANGE) {
            char text[16] = {};
            GetDlgItemTextA(dialog, 1004, text, sizeof text);
            std::fprintf(g_log, "copies \"%s\"\n", text);
        } else if ((id == 1001 || id == 1002) && code == BN_CLICKED) {
            std::fprintf(g_log, "clicked %u\n", id);
        } else if (id == IDOK || id == IDCANCEL) {
            BOOL ok = FALSE;
            UINT copies = GetDlgItemInt(dialog, 1004, &ok, FALSE);
            std::fprintf(g_log, "end %u a4=%u copies=%u darkness=%d\n", id,
                         IsDlgButtonChecked(dialog, 1002), ok ? copies : 0,
                         GetScrollPos(GetDlgItem(dialog, 1005), SB_CTL));
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    case WM_HSCROLL: {
        HWND bar = reinterpret_cast<HWND>(lParam);
        int pos = GetScrollPos(bar, SB_CTL);
        if (LOWORD(wParam) == SB_LINERIGHT) {
            SetScrollPos(bar, SB_CTL, pos + 1, TRUE);
        } else if (LOWORD(wParam) == SB_LINELEFT) {
            SetScrollPos(bar, SB_CTL, pos - 1, TRUE);
        }
        if (LOWORD(wParam) != SB_ENDSCROLL) {
            std::fprintf(g_log, "scroll %u to %d\n", LOWORD(wParam), GetScrollPos(bar, SB_CTL));
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

int Dialog(const char* module, const char* log) {
    g_log = std::fopen(log, "w");
    if (g_log == nullptr) {
        return 2;
    }
    std::setvbuf(g_log, nullptr, _IONBF, 0);
    HMODULE resources = LoadLibraryA(module);
    SetTimer(nullptr, 0, 30000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(3); });
    INT_PTR result = DialogBoxParamA(resources, MAKEINTRESOURCEA(100), nullptr, DemoDialogProc, 42);
    std::fprintf(g_log, "result %ld\n", static_cast<long>(result));
    return static_cast<int>(result);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) {
        return Serve(argv[2]);
    }
    if (argc == 4 && std::strcmp(argv[1], "dialog") == 0) {
        return Dialog(argv[2], argv[3]);
    }
    if (argc == 5 && std::strcmp(argv[1], "keys") == 0) {
        return Keys(argv[2], argv[3], argv[4]);
    }
    if (argc == 2 && std::strcmp(argv[1], "msgbox") == 0) {
        return MessageBoxA(nullptr, "Printer is busy. Do you want to wait?", "Peer", MB_YESNO);
    }
    return 100;
}
