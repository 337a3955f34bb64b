/*
 * Hands control commands to OnControl before the framework handles them, and gives derived dialogs
 * a hook for their destruction.
 */
#include "program_dialog.h"

BEGIN_MESSAGE_MAP(CProgramDialog, CDialog)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
END_MESSAGE_MAP()

BOOL CProgramDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL) {
        OnControl(id, HIWORD(wParam));
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CProgramDialog::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
    // Runs before Default, while the child controls still exist and can be read.
    OnDestroy();
    return Default(WM_DESTROY, wParam, lParam);
}

void CProgramDialog::ShowIcon(int control, UINT icon) const {
    HICON picture = icon != 0 ? LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(icon)) : nullptr;
    ::SendMessageA(Item(control), STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
}
