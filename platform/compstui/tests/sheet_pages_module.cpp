// A test module with three property pages, written as a UI DLL writes its
// sheet function: it adds its pages at INIT, names the sheet at
// GET_INFO_HEADER, keeps the result of SET_RESULT, and logs every reason and
// every notification its pages get (sheet_log.h).
//
// lParam of the sheet call: kNormal shows the pages; kFailInit refuses INIT;
// kBadPages offers pages the host must refuse and no good one.
#include "compstui.h"
#include "sheet_log.h"

#include "winkernel.h"

#include <string>

namespace {

using sheettest::Log;

// Supplies the sheet function that the host calls with a reason, and the dialog procedure behind
// its three pages. Init saves the host's handle and callback in two globals, adds the pages
// through them, and OnNotify later uses them to report a result. PageProc stores the page number
// in DWLP_USER at WM_INITDIALOG, and the notification code reads it to tell the pages apart. A
// result travels from page 3 to the host and back into TestSheetUI as SET_RESULT, which keeps it
// for DESTROY. The tests compare the log text literally, so its wording and order matter.
constexpr LPARAM kFailInit = 1;
constexpr LPARAM kBadPages = 2;

// Set in Init and overwritten by the next sheet, so the module serves one sheet at a time.
HANDLE g_sheet = nullptr;
PFNCOMPROPSHEET g_callback = nullptr;

std::string Page(HWND page) {
    return "page " + std::to_string(GetWindowLongPtrW(page, DWLP_USER));
}

// The return value of a dialog procedure says just that the message was handled; the sheet reads
// the real answer from DWLP_MSGRESULT, so both are needed.
INT_PTR Answer(HWND page, LONG_PTR result) {
    SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR OnNotify(HWND page, const PSHNOTIFY& note) {
    LONG_PTR n = GetWindowLongPtrW(page, DWLP_USER);
    switch (note.hdr.code) {
    case PSN_SETACTIVE:
        Log(Page(page) + " SETACTIVE");
        return Answer(page, 0);
    case PSN_KILLACTIVE: {
        // Control 201 belongs to page 2; testing n first keeps the other pages from being asked
        // for it.
        bool keep = n == 2 && IsDlgButtonChecked(page, 201) == BST_CHECKED;
        Log(Page(page) + " KILLACTIVE keep=" + std::to_string(keep));
        return Answer(page, keep ? TRUE : FALSE);
    }
    case PSN_APPLY: {
        bool refuse = n == 2 && IsDlgButtonChecked(page, 202) == BST_CHECKED;
        Log(Page(page) + " APPLY ok=" + std::to_string(note.lParam) + " -> " +
            (refuse ? "INVALID" : "NOERROR"));
        // Page 3 alone reports, so a full round of applies gives one SET_RESULT, and a round
        // stopped at page 2 gives none.
        if (!refuse && n == 3) {
            g_callback(g_sheet, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
        }
        return Answer(page, refuse ? PSNRET_INVALID : PSNRET_NOERROR);
    }
    case PSN_RESET:
        Log(Page(page) + " RESET close=" + std::to_string(note.lParam));
        return FALSE;
    case PSN_HELP:
        Log(Page(page) + " HELP");
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        // Has to come before the first use of Page, and before the text is set below: that sends
        // EN_CHANGE back into this procedure, which logs the number.
        SetWindowLongPtrW(page, DWLP_USER, description->lParam);
        Log(Page(page) + " INITDIALOG");
        if (description->lParam == 1) {
            // The low word is the upper limit and the high word the lower one, so the range is 1
            // to 99.
            SendDlgItemMessageW(page, 102, WM_USER + 101, 0, MAKELONG(99, 1)); // UDM_SETRANGE
            SendDlgItemMessageW(page, 102, WM_USER + 103, 0, MAKELONG(3, 0));  // UDM_SETPOS
        }
        if (description->lParam == 3) {
            SetDlgItemTextA(page, 301, "4"); // a change made while the page is made
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == 301 && HIWORD(wParam) == EN_CHANGE) {
            Log(Page(page) + " CHANGED");
            // Tells the sheet which page has unsaved changes, which enables its Apply button.
            SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        }
        return TRUE;
    case WM_NOTIFY:
        // The cast holds for other notifications too, since they all start with the NMHDR that
        // OnNotify switches on; lParam is read for APPLY and RESET alone.
        return OnNotify(page, *reinterpret_cast<const PSHNOTIFY*>(lParam));
    default:
        return FALSE;
    }
}

UINT CALLBACK QualityCallback(HWND, UINT msg, PROPSHEETPAGEW* page) {
    Log(std::string(msg == PSPCB_CREATE    ? "CREATE "
                    : msg == PSPCB_RELEASE ? "RELEASE "
                                           : "? ") +
        std::to_string(page->lParam));
    // For PSPCB_CREATE a zero here would keep the page from being made.
    return 1;
}

HINSTANCE Self() {
    return GetModuleHandleA("C:\\SHEETPG.DLL");
}

PROPSHEETPAGEW Describe(int n) {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = n == 2 ? PSP_DEFAULT : PSP_HASHELP;
    page.hInstance = Self();
    // The template is a resource number in pointer form: page 1 uses 101, page 3 uses 103.
    page.pszTemplate = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(100 + n));
    page.pfnDlgProc = PageProc;
    page.lParam = n;
    if (n == 3) {
        page.dwFlags |= PSP_USECALLBACK;
        page.pfnCallback = QualityCallback;
    }
    return page;
}

LONG Init(PROPSHEETUI_INFO* info, LPARAM mode) {
    Log("INIT " + std::to_string(mode));
    // Returns before the globals and UserData are set, so the DESTROY that follows still reports
    // user=0.
    if (mode == kFailInit) {
        return -1;
    }
    g_sheet = info->hComPropSheet;
    g_callback = info->pfnComPropSheet;
    if (mode == kBadPages) {
        PROPSHEETPAGEW missing = Describe(1);
        missing.pszTemplate = reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(999));
        PROPSHEETPAGEW noProc = Describe(2);
        noProc.pfnDlgProc = nullptr;
        for (auto* page : {&missing, &noProc}) {
            // Clears the old error, so the logged code comes from this add and not from an earlier
            // one.
            SetLastError(0);
            LONG_PTR added =
                g_callback(g_sheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(page), 0);
            Log("ADD " + std::to_string(added != 0) + " error " + std::to_string(GetLastError()));
        }
    } else {
        for (int n = 1; n <= 3; ++n) {
            PROPSHEETPAGEW page = Describe(n);
            if (g_callback(g_sheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page),
                           0) == 0) {
                return -1;
            }
        }
    }
    info->UserData = 77;
    // Stays 0 unless SET_RESULT replaces it, which is why a cancelled sheet reports 0.
    info->Result = 0;
    return 1;
}

} // namespace

// The meaning of lParam depends on the reason: the caller's mode at INIT, a pointer to a record at
// GET_INFO_HEADER and SET_RESULT, and a plain flag at DESTROY that is 1 after OK and 0 after
// Cancel or a failure.
extern "C" LONG WINAPI TestSheetUI(PROPSHEETUI_INFO* info, LPARAM lParam) {
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        return Init(info, lParam);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
        Log("GET_INFO_HEADER");
        header->Flags = PSUIHDRF_PROPTITLE;
        header->pTitle = reinterpret_cast<LPCWSTR>(u"Test Printer");
        header->hInst = Self();
        header->IconID = IDI_CPSUI_PRINTER;
        return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
        const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        Log("SET_RESULT " + std::to_string(result->Result));
        // Keeps the result in the info record, where DESTROY finds it; after an OK the caller sees
        // the same value, 1, in its own result.
        info->Result = static_cast<ULONG_PTR>(result->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        Log("DESTROY ok=" + std::to_string(lParam) + " result=" + std::to_string(info->Result) +
            " user=" + std::to_string(info->UserData));
        return 1;
    default:
        return -1;
    }
}
