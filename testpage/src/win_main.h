// The program's entry: start-up, the window and its message loop.
#pragma once

#include <windows.h>

namespace nqtest {

int WINAPI TestPageWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

} // namespace nqtest
