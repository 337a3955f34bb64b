// Property pages as the sheet host takes them: the page description, the
// notifications a page gets as WM_NOTIFY (its answer in DWL_MSGRESULT), and
// the messages a page sends to its sheet (the page's parent).
#pragma once

#include "commctrl_tab.h" // NMHDR, and the messages of the sheet's tabs (IDC_PROPSHEET_TABS)
#include "winuser.h"

struct PROPSHEETPAGEW;
typedef UINT(CALLBACK* LPFNPSPCALLBACKW)(HWND hwnd, UINT uMsg, PROPSHEETPAGEW* ppsp);

// A page: a dialog template of hInstance, its dialog procedure and a value
// for it. The host copies dwSize bytes (a caller may append its own data)
// and hands the page a pointer to the copy as WM_INITDIALOG's lParam.
struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        const void* pResource;
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
};
typedef PROPSHEETPAGEW* LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;

#define PSP_DEFAULT 0x0000
#define PSP_DLGINDIRECT 0x0001
#define PSP_USEHICON 0x0002
#define PSP_USEICONID 0x0004
#define PSP_USETITLE 0x0008
#define PSP_HASHELP 0x0020
#define PSP_USECALLBACK 0x0080

// The page callback (PSP_USECALLBACK): PSPCB_CREATE just before the page's
// dialog is made (0 refuses the page), PSPCB_RELEASE when the sheet goes.
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// Notifications to a page (PSHNOTIFY). PSN_KILLACTIVE: TRUE keeps the page;
// PSN_APPLY (lParam TRUE for OK, FALSE for Apply): a PSNRET_ value.
#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3) // lParam TRUE when the close box closed the sheet
#define PSN_HELP (PSN_FIRST - 5)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1              // the sheet stays open on this page
#define PSNRET_INVALID_NOCHANGEPAGE 2 // the sheet stays open on its current page

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};
typedef PSHNOTIFY* LPPSHNOTIFY;

// Messages to the sheet.
#define PSM_CHANGED (WM_USER + 104)   // wParam: the page; enables Apply
#define PSM_UNCHANGED (WM_USER + 109) // wParam: the page
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

// The sheet's own controls.
#ifndef IDHELP
#define IDHELP 9
#endif
#define ID_APPLY_NOW 0x3021
#define IDC_PROPSHEET_TABS 0x3020
