// The status bar class of the common controls.
#pragma once

#include "winuser.h"

namespace tscomctl {

LRESULT CALLBACK StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The bar's height: a line of the dialog font and its edges.
inline constexpr int kStatusHeight = 20;

} // namespace tscomctl
