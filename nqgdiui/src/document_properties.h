// The document-level exports, the device-level properties and the call of
// the common property sheet.
#pragma once

#include <windows.h>

#include "driver_ui_records.h"

namespace nqgdiui {

// Takes the four arguments of PFN_CommonPropertySheetUIW: `sheet` is the callback that gets
// `lParam`, and `result` is the out value, apart from the returned LONG.
LONG CallCommonPropertySheetUI(HWND window, PFNPROPSHEETUI sheet, LPARAM lParam, DWORD* result);
LONG DocumentPropertiesNoUi(DOCUMENTPROPERTYHEADER* header);
LONG DocumentPropertiesCommon(HWND window, DOCUMENTPROPERTYHEADER* header);

} // namespace nqgdiui

extern "C" {
// C linkage keeps C++ mangling off these names, because Windows looks up a driver UI DLL's entry
// points by name.
LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam);
LONG WINAPI DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pdmOut,
                                  PDEVMODEW pdmIn, DWORD fMode);
LONG WINAPI DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                          PDEVMODEW pdmOut, PDEVMODEW pdmIn);
BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter);
}
