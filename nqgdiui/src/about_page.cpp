// Dialog 1700: the device sheet's only page, and the about dialog of the
// paper page. Shows the product version of NQGDI.INI.
#include "devmode_defaults.h"
#include "page_state.h"
#include "property_pages.h"

namespace nqgdiui {
namespace {

constexpr int VERSION_TEXT = 4034;
constexpr int VERSION_DETAIL = 4035;

void ShowVersion(HWND page) {
    char ini[MAX_PATH];
    NqgdiIniPath(ini);
    char version[160] = {};
    GetPrivateProfileStringA("RevisionControl", "OEM_ProductVersion", "Version 1.00", version,
                             sizeof version, ini);
    SetDlgItemTextA(page, VERSION_TEXT, version);
    SetDlgItemTextA(page, VERSION_DETAIL, version);
}

// A page gets its PROPSHEETPAGEW; the about dialog opened from the paper
// page gets nothing and takes its owner page's session.
UiSession* SessionOf(HWND dialog, LPARAM lParam) {
    if (lParam != 0)
        return SessionFromPage(lParam);
    PageState* owner = PageOf(GetParent(dialog));
    if (owner == nullptr)
        owner = PageOf(GetWindow(dialog, GW_OWNER));
    return owner != nullptr ? owner->session : nullptr;
}

} // namespace

INT_PTR CALLBACK AboutPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        PageState* p = CreatePageState(page, SessionOf(page, lParam));
        // The device sheet has no OK of its own.
        if (lParam != 0 && p != nullptr && p->session->documentHeader == nullptr)
            ShowWindow(GetDlgItem(page, IDOK), SW_HIDE);
        ShowVersion(page);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(page, LOWORD(wParam));
        return TRUE;
    case WM_CTLCOLORDLG: {
        INT_PTR answer = 0;
        return AnswerPageColour(page, msg, wParam, &answer) ? answer : FALSE;
    }
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lParam);
        if (n == nullptr)
            return FALSE;
        if (n->code == PSN_HELP)
            ShowOptionsHelp(page);
        return n->code == PSN_RESET ? FALSE : TRUE;
    }
    case WM_DESTROY:
        DestroyPageState(page);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace nqgdiui
