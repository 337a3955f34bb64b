// The program's three dialogs, all from NqTestRc.dll: the waiting notice
// (102), the print question (103) and the printing notice (104). Each shows
// the window caption (string 6201) and its text in control 215.
#pragma once

#include <windows.h>

namespace nqtest {

// The resource DLL the dialog procedures take their texts from.
void SetDialogResources(HINSTANCE resources);

INT_PTR CALLBACK WaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Where a dialog of this size goes: 102 and 104 centred on the screen, 103
// 30 pixels left of the right edge and 30 above the vertical centre.
POINT DialogPlace(int dialogId, int width, int height, int screenWidth, int screenHeight);

} // namespace nqtest

// The program's exports, by name: the printing notice and the print question
// (OK ends it with 1, Cancel with 0).
extern "C" INT_PTR CALLBACK TSTPMessageBox(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" INT_PTR CALLBACK TSTPMessage2Box(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
