// The sheet functions of the document and the device sheet: the reasons
// the property-sheet host calls them with.
#include "devmode_storage.h"
#include "document_properties.h"
#include "process_state.h"
#include "property_pages.h"
#include "resource_strings.h"
#include "settings_save.h"
#include "sheet_records.h"
#include "ui_messages.h"
#include "ui_session.h"

namespace nqgdiui {
namespace {

constexpr LONG SHEET_FAILED = -1;
// InitDocumentSheet compares fMode with this whole value, so a mode with one extra bit set does
// not count as the spooler's own prompt.
constexpr DWORD PROMPT_COPY_IN_OUT = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
constexpr DWORD NO_PERMISSION = 0x20; // DM_NOPERMISSION
constexpr WORD DOCUMENT_HEADER_FLAGS = PSUIHDRF_NORESETBUTTON | PSUIHDRF_PROPTITLE;
constexpr WORD DEVICE_HEADER_FLAGS = PSUIHDRF_PROPTITLE;

using PFN_InitCommonControls = void(WINAPI*)();

// UserData carries the session from one host call to the next: a successful init stores the
// pointer, while destroy and a failed init set it back to 0. Null here tells the entry points to
// answer SHEET_FAILED.
UiSession* SessionOf(const PROPSHEETUI_INFO& info) {
    auto* s = reinterpret_cast<UiSession*>(info.UserData);
    return IsValidUiSession(s) ? s : nullptr;
}

// COMCTL32's InitCommonControls by its ordinal; the library stays with the
// session.
bool InitCommonControls(UiSession& s) {
    s.commonControls = LoadLibraryA("COMCTL32.DLL");
    if (s.commonControls == nullptr)
        return false;
    auto init = reinterpret_cast<PFN_InitCommonControls>(
        GetProcAddress(s.commonControls, MAKEINTRESOURCEA(17)));
    if (init == nullptr)
        return false;
    init();
    return true;
}

// The host receives the template by number and looks for it in the session's resource library, so
// PrepareSheet must have run first.
bool AddPage(PROPSHEETUI_INFO& info, UiSession& s, int templateId, DLGPROC proc,
             LPFNPSPCALLBACKW callback) {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_HASHELP | (callback != nullptr ? PSP_USECALLBACK : 0);
    page.hInstance = s.resourceLibrary;
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = proc;
    // The session travels with the page; QualityPageCallback reads it back from this same lParam.
    page.lParam = reinterpret_cast<LPARAM>(&s);
    page.pfnCallback = callback;
    return info.pfnComPropSheet(info.hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                reinterpret_cast<LPARAM>(&page), 0) != 0;
}

// What both sheets do before their pages are added.
bool PrepareSheet(PROPSHEETUI_INFO& info, UiSession& s) {
    s.resourceLibrary = LoadResourceLibrary(s.tables->resourceLibrary);
    if (s.resourceLibrary == nullptr)
        return false;
    // Kept because ApplySettings later reports CPSUI_OK to the host through this function and
    // handle.
    s.sheetCallback = info.pfnComPropSheet;
    s.sheetHandle = info.hComPropSheet;
    return true;
}

// Common way out of a failed init. UserData goes to 0 before the session is destroyed, so the host
// record holds no stale pointer. Callers pass null when no session was created.
LONG Failed(PROPSHEETUI_INFO& info, UiSession* s) {
    info.Result = 0;
    info.UserData = 0;
    DestroyUiSession(s);
    return SHEET_FAILED;
}

// Builds the session, then the library, then the pages, and publishes the session in UserData as
// the last step. A failure anywhere before that goes through Failed, which takes down what was
// built.
LONG InitDocumentSheet(PROPSHEETUI_INFO& info, DOCUMENTPROPERTYHEADER* h) {
    DWORD flag = 0;
    ReadDevFlag(h->hPrinter, &flag);
    // The printer's stored defaults alone, for a prompt of the spooler's own
    // (a caller without a titled window) while they hold.
    const bool storedOnly =
        h->fMode == PROMPT_COPY_IN_OUT && flag == 1 && IsOwnerTitleMatch(GetActiveWindow(), "");
    UiSession* s = CreateUiSession(h->hPrinter, storedOnly ? nullptr : h->pdmIn);
    if (s == nullptr)
        return Failed(info, nullptr);
    // Without permission the sheet still opens, but the quality page disables its controls.
    s->mayChange = (h->fMode & NO_PERMISSION) == 0;
    if (!PrepareSheet(info, *s))
        return Failed(info, s);
    if (s->working.dmPrivate.dwFlags & PDM_FLAG_REMOTE)
        CleanRemoteLeftovers(s->resourceLibrary);
    // The chain stops at the first failure, and its order is also the order in which the pages are
    // added: paper, files, quality.
    if (!InitCommonControls(*s) ||
        !AddPage(info, *s, PAPER_PAGE_TEMPLATE, PaperPageProc, nullptr) ||
        !AddPage(info, *s, FILES_PAGE_TEMPLATE, FilesPageProc, nullptr) ||
        !AddPage(info, *s, QUALITY_PAGE_TEMPLATE, QualityPageProc, QualityPageCallback))
        return Failed(info, s);
    // Attached once the pages exist. CopySessionOutput and ApplySettings reach the caller's
    // buffers through this header.
    s->documentHeader = h;
    info.UserData = reinterpret_cast<ULONG_PTR>(s);
    info.Result = 0;
    return 1;
}

// Leaves documentHeader unset, and ApplySettings takes a session without that header as a
// device-level apply.
LONG InitDeviceSheet(PROPSHEETUI_INFO& info, const DEVICEPROPERTYHEADER* h) {
    UiSession* s = CreateUiSession(h->hPrinter, nullptr);
    if (s == nullptr)
        return Failed(info, nullptr);
    s->mayChange = (h->Flags & DPS_NOPERMISSION) == 0;
    if (!PrepareSheet(info, *s) || !InitCommonControls(*s) ||
        !AddPage(info, *s, ABOUT_PAGE_TEMPLATE, AboutPageProc, nullptr))
        return Failed(info, s);
    info.UserData = reinterpret_cast<ULONG_PTR>(s);
    info.Result = 0;
    return 1;
}

LONG FillInfoHeader(UiSession& s, LPARAM lParam, LPWSTR title, WORD flags) {
    auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
    if (header == nullptr)
        return SHEET_FAILED;
    header->Flags = flags;
    // The printer's name is preferred; the driver's name stands in when the header brings none.
    header->pTitle = title != nullptr ? title : s.driverName;
    header->hInst = ThisModule();
    header->IconID = IDI_CPSUI_PRINTER;
    return 1;
}

} // namespace

} // namespace nqgdiui

using namespace nqgdiui;

extern "C" {

// Without a host record, lParam itself is the document header and the request is answered with no
// sheet. With one, the header comes from lParamInit, and lParam means something different for each
// reason.
LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(
        pPSUIInfo != nullptr ? pPSUIInfo->lParamInit : lParam);
    if (header == nullptr)
        return SHEET_FAILED;
    if (pPSUIInfo == nullptr)
        return DocumentPropertiesNoUi(header);
    PROPSHEETUI_INFO& info = *pPSUIInfo;
    // Init has to be handled before SessionOf, since UserData holds no session yet.
    if (info.Reason == PROPSHEETUI_REASON_INIT)
        return InitDocumentSheet(info, header);
    UiSession* s = SessionOf(info);
    if (s == nullptr)
        return SHEET_FAILED;
    switch (info.Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return FillInfoHeader(*s, lParam, header->pszPrinterName, DOCUMENT_HEADER_FLAGS);
    case PROPSHEETUI_REASON_SET_RESULT: {
        auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        if (result == nullptr)
            return SHEET_FAILED;
        // Only an output that was filled is marked and saved.
        if (result->Result == CPSUI_OK && CopySessionOutput(*s, DM_UPDATE | DM_COPY))
            SaveSessionSettings(*s, header->pdmOut);
        // The user's answer goes back to the host even when nothing was copied or the save failed.
        info.Result = static_cast<ULONG_PTR>(result->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
        // The header came from the caller through lParamInit, so the session lets go of it before
        // it is torn down.
        s->documentHeader = nullptr;
        DestroyUiSession(s);
        info.UserData = 0;
        return 1;
    default:
        return SHEET_FAILED;
    }
}

// Needs a host record in every case, as a device sheet has no variant without a UI.
LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) {
    if (pPSUIInfo == nullptr)
        return SHEET_FAILED;
    PROPSHEETUI_INFO& info = *pPSUIInfo;
    auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info.lParamInit);
    if (header == nullptr)
        return SHEET_FAILED;
    if (info.Reason == PROPSHEETUI_REASON_INIT)
        return InitDeviceSheet(info, header);
    UiSession* s = SessionOf(info);
    if (s == nullptr)
        return SHEET_FAILED;
    switch (info.Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return FillInfoHeader(*s, lParam, header->pszPrinterName, DEVICE_HEADER_FLAGS);
    // There is no output DEVMODE to fill at device level, so nothing is copied or saved here.
    case PROPSHEETUI_REASON_SET_RESULT:
        return 1;
    case PROPSHEETUI_REASON_DESTROY:
        DestroyUiSession(s);
        info.UserData = 0;
        return 1;
    default:
        return SHEET_FAILED;
    }
}

} // extern "C"
