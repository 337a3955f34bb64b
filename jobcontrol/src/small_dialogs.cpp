/*
 * Handlers that carry values between dialog controls and the settings, the frame or the ini file.
 * The notification dialog unpacks its word when it opens and packs it again on OK, the model
 * update writes its result into the frame's flags, and the about box only displays.
 */
#include "small_dialogs.h"

#include "library_export.h"
#include "main_frame.h"
#include "resource_ids.h"

using namespace tsncp;

BOOL CJobAckDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_choice = OpenAckChoice(QueryAckSettings());
    Check(601, m_choice.minimised);
    Check(602, m_choice.beepAtEnd);
    Check(603, m_choice.bit28);
    return TRUE;
}

void CJobAckDlg::OnOK() {
    // Only the shown bits are refreshed; the rest of the word stays in the choice as it was read
    // at opening.
    m_choice.minimised = IsChecked(601);
    m_choice.beepAtEnd = IsChecked(602);
    m_choice.bit28 = IsChecked(603);
    StoreAckSettings(AckResult(m_choice));
    EndDialog(IDOK);
}

void CUpdateModelDlg::OnOK() {
    ::EnableWindow(Item(IDOK), FALSE);
    ::EnableWindow(Item(IDCANCEL), FALSE);
    m_dwModel = IdentifyPrinterModel();
    CString prefix, name;
    prefix.LoadString(kIdsModelPrefix);
    name.LoadString(ModelTextId(m_dwModel));
    AfxMessageBox(prefix + ": " + name, MB_OK | MB_ICONINFORMATION);
    if (m_pFrame != nullptr) {
        // Model 69 clears both flags, 0 leaves each as it was, and any other number sets them.
        m_pFrame->m_bModelAllowsA = ModelAllowsSettings(m_dwModel, m_pFrame->m_bModelAllowsA);
        m_pFrame->m_bModelAllowsB = ModelAllowsSettings(m_dwModel, m_pFrame->m_bModelAllowsB);
    }
    EndDialog(IDOK);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    char oem[80] = {}, squeeze[80] = {};
    GetPrivateProfileStringA("RevisionControl", "OEM_ProductVersion", "Version 1.00", oem,
                             sizeof oem, m_pszIniPath);
    GetPrivateProfileStringA("RevisionControl", "NQZ_ProductVersion", "Version 1.00", squeeze,
                             sizeof squeeze, m_pszIniPath);
    ::SetDlgItemTextA(m_hWnd, 901, oem);
    ::SetDlgItemTextA(m_hWnd, 902, squeeze);
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    // For a window 400 wide on a screen of 1024, the left edge becomes (1024 - 400) / 2 = 312.
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::SetWindowPos(m_hWnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}
