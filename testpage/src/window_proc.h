// The test-page window: the class "TSTPClass", its procedure, and the steps
// it runs once it exists: the page on the screen, the print question, the
// print, the end.
#pragma once

#include <windows.h>

namespace nqtest {

inline constexpr UINT kShowPageMessage = 8002;
inline constexpr WPARAM kShowPageCode = 6978;

LRESULT CALLBACK TestPageWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the class: no class style, the program's icon 101, the arrow
// cursor, the white stock brush, no menu.
bool RegisterTestPageClass(HINSTANCE instance);

// The overlapped window of the size table, centred on the screen, shown.
HWND CreateTestPageWindow(HINSTANCE instance, int showCommand);

// Draws the page into the window's DC (filled white first) or a printer's.
void DrawTestPage(HDC hdc, bool toPrinter);

// Asks whether to print (dialog 103) and prints on OK, under the printing notice.
void PrintTestPage(HWND hwnd);
void RunPrintSequence(HWND hwnd);

} // namespace nqtest
