// Records and constants of the printer-driver UI interface that the UI DLL
// implements and the spooler stand-in does not declare (yet).
#pragma once

#include <windows.h>

#include "compstui.h"

struct DOCUMENTPROPERTYHEADER {
    WORD cbSize; // 28 on the Windows layout this record describes
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    PDEVMODEW pdmIn;
    PDEVMODEW pdmOut;
    DWORD cbOut;
    DWORD fMode;
};
typedef DOCUMENTPROPERTYHEADER* PDOCUMENTPROPERTYHEADER;

struct DEVICEPROPERTYHEADER {
    WORD cbSize; // 12 on the Windows layout
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
};
typedef DEVICEPROPERTYHEADER* PDEVICEPROPERTYHEADER;
#define DPS_NOPERMISSION 0x0001

struct DRIVER_UPGRADE_INFO_1W {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
};

#ifndef PRINTER_EVENT_INITIALIZE
#define PRINTER_EVENT_CONFIGURATION_CHANGE 0
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#endif

// A sheet function as CommonPropertySheetUIW calls it.
typedef LONG(WINAPI* PFN_CommonPropertySheetUIW)(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI,
                                                 LPARAM lParam, LPDWORD pResult);
