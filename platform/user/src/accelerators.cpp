// TranslateAccelerator: a key message that matches an entry of a table from
// the resources becomes WM_COMMAND with HIWORD 1, sent to the window.
#include "ts_res.h"
#include "winuser.h"

namespace {

// Matches one keyboard message against an accelerator table. Both exported functions pass straight
// to Translate, which sorts the message into key-down or character, reads the modifier keys and
// stops at the first entry that fits. The result is 1 once the command is sent and 0 otherwise,
// also for a null window, a null message or a table that isn't found.
int Translate(HWND hwnd, HACCEL table, const MSG* msg) {
    if (hwnd == nullptr || msg == nullptr) {
        return 0;
    }
    auto entries = tsres::AcceleratorsOf(table);
    if (!entries) {
        return 0;
    }
    bool virtualKey = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!virtualKey && !character) {
        return 0;
    }
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0 || (msg->lParam & (1 << 29)) != 0;
    for (const auto& a : *entries) {
        bool isVirtual = (a.flags & tsres::kAccelVirtKey) != 0;
        if (isVirtual != virtualKey || a.key != (msg->wParam & 0xFFFF)) {
            continue;
        }
        bool wantAlt = (a.flags & tsres::kAccelAlt) != 0;
        if (wantAlt != alt) {
            continue;
        }
        // Shift and Ctrl must match exactly, so a virtual-key entry for Ctrl+S does not fire on
        // Ctrl+Shift+S. Character entries skip this test.
        if (isVirtual && (((a.flags & tsres::kAccelShift) != 0) != shift ||
                          ((a.flags & tsres::kAccelControl) != 0) != control)) {
            continue;
        }
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

} // namespace

int WINAPI TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
    return Translate(hwnd, table, msg);
}

int WINAPI TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
    return Translate(hwnd, table, msg);
}
