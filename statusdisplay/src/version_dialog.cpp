#include "version_dialog.h"

#include "version_texts.h"
#include "winres.h"

INT_PTR CVersionDialog::DoModal(HWND owner) {
    return DialogBoxParamA(m_hResources, MAKEINTRESOURCEA(1100), owner, Proc,
                           reinterpret_cast<LPARAM>(this));
}

BOOL CVersionDialog::OnInitDialog(HWND dialog) {
    const VersionTexts texts = ReadVersionTexts();
    SetDlgItemTextA(dialog, 200, texts.oemVersion.c_str());
    SetDlgItemTextA(dialog, 1013, texts.oemVersion.c_str());
    SetDlgItemTextA(dialog, 1012, texts.nqzVersion.c_str());
    return TRUE;
}

INT_PTR CALLBACK CVersionDialog::Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        return reinterpret_cast<CVersionDialog*>(lParam)->OnInitDialog(dialog);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
