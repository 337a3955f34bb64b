// The property-sheet host (compstui.dll). CommonPropertySheetUIW calls the
// caller's sheet function with PROPSHEETUI_REASON_INIT (the function adds
// its pages through pfnComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW), then
// PROPSHEETUI_REASON_GET_INFO_HEADER (caption and icon), shows the modal
// sheet with its owner disabled, hands a page's CPSFUNC_SET_RESULT on as
// PROPSHEETUI_REASON_SET_RESULT, gives *pResult the Result the function left
// and ends with PROPSHEETUI_REASON_DESTROY (lParam TRUE when OK closed the
// sheet). The answer: CPSUI_OK when settings were applied (OK or Apply),
// CPSUI_CANCEL otherwise, ERR_CPSUI_GETLASTERROR when no sheet could be shown.
#pragma once

#include "prsht.h"

typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1,
                                            LPARAM lParam2);

struct PROPSHEETUI_INFO {
    WORD cbSize;
    WORD Version;
    WORD Flags;
    WORD Reason;
    HANDLE hComPropSheet;
    PFNCOMPROPSHEET pfnComPropSheet;
    LPARAM lParamInit;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
typedef PROPSHEETUI_INFO* PPROPSHEETUI_INFO;

#define PROPSHEETUI_INFO_VERSION 0x0100
#define PSUIINFO_UNICODE 0x0001

typedef LONG(CALLBACK* PFNPROPSHEETUI)(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);

#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3

struct PROPSHEETUI_INFO_HEADER {
    WORD cbSize;
    WORD Flags;
    LPCWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    union {
        HICON hIcon;
        ULONG_PTR IconID;
    };
};
typedef PROPSHEETUI_INFO_HEADER* PPROPSHEETUI_INFO_HEADER;

#define PSUIHDRF_NORESETBUTTON 0x0002
#define PSUIHDRF_PROPTITLE 0x0004 // the caption is the title and " Properties"
#define PSUIHDRF_USEHICON 0x0008  // hIcon, else IconID of hInst

#define IDI_CPSUI_PRINTER 64082

struct SETRESULT_INFO {
    WORD cbSize;
    WORD wReserved;
    HANDLE hSetResult;
    LRESULT Result;
};
typedef SETRESULT_INFO* PSETRESULT_INFO;

// pfnComPropSheet functions. ADD_PROPSHEETPAGEW: lParam1 the PROPSHEETPAGEW,
// answers the page's handle or 0 (only before the sheet is shown).
// SET_RESULT: lParam1 the handle the result is for, lParam2 the result.
#define CPSFUNC_ADD_PROPSHEETPAGEW 1
#define CPSFUNC_SET_RESULT 9

#define CPSUI_CANCEL 0
#define CPSUI_OK 1

#define ERR_CPSUI_GETLASTERROR (-1)

extern "C" LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI,
                                              LPARAM lParam, LPDWORD pResult);
