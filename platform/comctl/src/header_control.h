// The header class (SysHeader32) of the common controls.
#pragma once

#include "winuser.h"

namespace tscomctl {

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The height of a header: a line of the dialog font and its edges.
inline constexpr int kHeaderHeight = 20;
// How near a divider the pointer must be to drag it.
inline constexpr int kDividerGrip = 3;

} // namespace tscomctl
