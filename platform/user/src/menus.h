// The menus a program makes and the system menus of its windows, kept per
// process (a menu is used by the process that made it).
#pragma once

#include "winuser.h"

#include <cstdint>

namespace tsuser::detail {

// DefWindowProc's WM_SYSCOMMAND: refused (0) when the window's system menu
// has the command greyed or disabled; else close, minimise, maximise or restore.
LRESULT DefaultSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Drops the system menu of a window that is gone.
void ForgetSystemMenu(uint32_t id);

} // namespace tsuser::detail
