/*
 * Answers the spooler's calls for document and printer properties, either with a property sheet
 * run by compstui.dll or, without DM_PROMPT, by filling the output directly. The exports pack
 * their arguments into a header that travels through the sheet or the session. Inside, a positive
 * result is success, zero a cancel and a negative one a failure; each export translates that into
 * its own return values.
 */
#include "document_properties.h"

#include "settings_save.h"
#include "ui_session.h"

namespace nqgdiui {
namespace {

constexpr LONG DRIVER_DEVMODE_SIZE = static_cast<LONG>(PDM_TOTAL_SIZE);
constexpr DWORD ADVANCED_MODE = 0x10 | DM_PROMPT | DM_COPY; // DM_ADVANCED, DM_PROMPT, DM_COPY
constexpr LONG SHEET_FAILED = -1;

} // namespace

// The library is loaded for this one call and released once the sheet has closed. A missing
// library and a missing entry point both give -1 and leave *result alone.
LONG CallCommonPropertySheetUI(HWND window, PFNPROPSHEETUI sheet, LPARAM lParam, DWORD* result) {
    HMODULE host = LoadLibraryA("compstui.dll");
    if (host == nullptr)
        return SHEET_FAILED;
    auto call = reinterpret_cast<PFN_CommonPropertySheetUIW>(
        GetProcAddress(host, "CommonPropertySheetUIW"));
    const LONG r = call != nullptr ? call(window, sheet, lParam, result) : SHEET_FAILED;
    FreeLibrary(host);
    return r;
}

LONG DocumentPropertiesNoUi(DOCUMENTPROPERTYHEADER* h) {
    h->cbOut = DRIVER_DEVMODE_SIZE;
    if (h->fMode == 0 || h->pdmOut == nullptr)
        return DRIVER_DEVMODE_SIZE;
    UiSession* s = CreateUiSession(h->hPrinter, h->pdmIn);
    if (s == nullptr)
        return SHEET_FAILED;
    // The session only borrows the caller's header, for the copy and the save, and gives it up
    // before it is destroyed.
    s->documentHeader = h;
    // Only an output that was filled is marked and saved.
    if (CopySessionOutput(*s, DM_UPDATE | DM_COPY))
        SaveSessionSettings(*s, h->pdmOut);
    s->documentHeader = nullptr;
    DestroyUiSession(s);
    return 1;
}

LONG DocumentPropertiesCommon(HWND window, DOCUMENTPROPERTYHEADER* header) {
    LONG r;
    if (header->fMode & DM_PROMPT) {
        DWORD result = 0;
        r = CallCommonPropertySheetUI(window, DrvDocumentPropertySheets,
                                      reinterpret_cast<LPARAM>(header), &result);
    } else {
        r = DocumentPropertiesNoUi(header);
    }
    if (r > 0)
        return IDOK;
    if (r == 0)
        return IDCANCEL;
    return r;
}

} // namespace nqgdiui

using namespace nqgdiui;

extern "C" {

LONG WINAPI DrvDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pdmOut,
                                  PDEVMODEW pdmIn, DWORD fMode) {
    // A size query has to be answered here, since DocumentPropertiesCommon turns every positive
    // result, a size included, into IDOK.
    if (fMode == 0 || pdmOut == nullptr)
        return DRIVER_DEVMODE_SIZE;
    DOCUMENTPROPERTYHEADER header{28, 0, hPrinter, pDeviceName, pdmIn, pdmOut, 0, fMode};
    return DocumentPropertiesCommon(hWnd, &header);
}

LONG WINAPI DrvAdvancedDocumentProperties(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                          PDEVMODEW pdmOut, PDEVMODEW pdmIn) {
    if (pdmOut == nullptr)
        return DRIVER_DEVMODE_SIZE;
    DOCUMENTPROPERTYHEADER header{28, 0, hPrinter, pDeviceName, pdmIn, pdmOut, 0, ADVANCED_MODE};
    // Cancel and failure both come back as 0.
    return DocumentPropertiesCommon(hWnd, &header) == IDOK ? 1 : 0;
}

BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter) {
    DWORD one = 1;
    DEVICEPROPERTYHEADER header{12, 0, hPrinter, nullptr};
    // Writing a value is the test for administrative rights on the queue; if it fails, the sheet
    // still opens, with DPS_NOPERMISSION set.
    if (SetPrinterDataW(hPrinter, const_cast<LPWSTR>(u"Permission"), REG_DWORD,
                        reinterpret_cast<LPBYTE>(&one), sizeof one) != ERROR_SUCCESS)
        header.Flags |= DPS_NOPERMISSION;
    DWORD result = 0;
    const LONG r = CallCommonPropertySheetUI(hWnd, DrvDevicePropertySheets,
                                             reinterpret_cast<LPARAM>(&header), &result);
    // Only a sheet that ran counts; -1 is a failure.
    return r > 0 ? TRUE : FALSE;
}

} // extern "C"
