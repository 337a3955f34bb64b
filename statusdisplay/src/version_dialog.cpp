/*
 * Fills the version dialog's controls once, when the dialog starts; the first text goes into two
 * controls, the second into one.
 */
#include "version_dialog.h"

#include "version_texts.h"

BOOL CVersionDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const VersionTexts texts = ReadVersionTexts();
    SetDlgItemTextA(m_hWnd, 200, texts.oemVersion.c_str());
    SetDlgItemTextA(m_hWnd, 1013, texts.oemVersion.c_str());
    SetDlgItemTextA(m_hWnd, 1012, texts.nqzVersion.c_str());
    return TRUE;
}
