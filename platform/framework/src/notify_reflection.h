// WM_NOTIFY handed back by a parent to the framework object of the control
// that sent it (a tooltip's question goes to its toolbar), through the
// control's OnChildNotify; a control whose map has WM_REFLECT_BASE + the
// message takes it there.
#pragma once

#include "fw_wnd.h"

// TRUE when the control took the notice; *result is then the parent's answer.
BOOL AfxReflectNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
// The control's map entry for WM_REFLECT_BASE + msg, run; FALSE without one.
BOOL AfxReflectToMap(CWnd* control, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
