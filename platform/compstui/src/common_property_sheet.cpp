// CommonPropertySheetUIW and the callback it hands the caller's sheet
// function: the reasons in their order (INIT, GET_INFO_HEADER, SET_RESULT
// whenever a page sets a result, DESTROY), pages added through
// CPSFUNC_ADD_PROPSHEETPAGEW and the modal sheet in between.
#include "sheet.h"

#include "winkernel.h"
#include "winres.h"

#include <map>
#include <memory>
#include <mutex>

namespace tscompstui {
namespace {

// A running call: the caller's function and record, and its sheet.
struct Session {
    PFNPROPSHEETUI function = nullptr;
    PROPSHEETUI_INFO info{};
    std::unique_ptr<Sheet> sheet = std::make_unique<Sheet>();
};

std::mutex mutex;
std::map<HANDLE, Session*>& Sessions() {
    static std::map<HANDLE, Session*> sessions; // goes with the module
    return sessions;
}
uintptr_t nextHandle = 0x5053; // handles are numbers, never addresses

Session* Find(HANDLE handle) {
    std::lock_guard lock(mutex);
    auto it = Sessions().find(handle);
    return it == Sessions().end() ? nullptr : it->second;
}

LONG CallReason(Session& s, WORD reason, LPARAM lParam) {
    s.info.Reason = reason;
    return s.function(&s.info, lParam);
}

LONG_PTR CALLBACK ComPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
    Session* s = Find(handle);
    if (s == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (function) {
    case CPSFUNC_ADD_PROPSHEETPAGEW:
        if (!s->sheet || !s->sheet->AddPage(reinterpret_cast<const PROPSHEETPAGEW*>(lParam1))) {
            return 0;
        }
        // The page's handle: the sheet's handle with the page's number.
        return static_cast<LONG_PTR>((reinterpret_cast<uintptr_t>(handle) << 8) |
                                     s->sheet->PageCount());
    case CPSFUNC_SET_RESULT: {
        SETRESULT_INFO result{};
        result.cbSize = sizeof result;
        result.hSetResult = reinterpret_cast<HANDLE>(lParam1);
        result.Result = lParam2;
        return CallReason(*s, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result)) > 0
                   ? 1
                   : 0;
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
}

std::u16string Caption(const PROPSHEETUI_INFO_HEADER& header) {
    std::u16string caption;
    if (header.pTitle != nullptr) {
        caption = reinterpret_cast<const char16_t*>(header.pTitle);
    }
    if (header.Flags & PSUIHDRF_PROPTITLE) {
        caption += caption.empty() ? u"Properties" : u" Properties";
    }
    return caption;
}

HICON Icon(const PROPSHEETUI_INFO_HEADER& header) {
    if (header.Flags & PSUIHDRF_USEHICON) {
        return header.hIcon;
    }
    if (header.IconID == 0 || header.hInst == nullptr) {
        return nullptr;
    }
    return LoadIconW(header.hInst, reinterpret_cast<LPCWSTR>(header.IconID));
}

LONG Run(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, LPDWORD pResult) {
    Session s;
    s.function = function;
    HANDLE handle;
    {
        std::lock_guard lock(mutex);
        handle = reinterpret_cast<HANDLE>(nextHandle++);
        Sessions()[handle] = &s;
    }
    s.info.cbSize = sizeof s.info;
    s.info.Version = PROPSHEETUI_INFO_VERSION;
    s.info.Flags = PSUIINFO_UNICODE;
    s.info.hComPropSheet = handle;
    s.info.pfnComPropSheet = ComPropSheet;
    s.info.lParamInit = lParam;

    SheetOutcome outcome;
    if (CallReason(s, PROPSHEETUI_REASON_INIT, lParam) <= 0) {
        // the caller said why, or did not
    } else if (s.sheet->PageCount() == 0) {
        SetLastError(ERROR_INVALID_PARAMETER); // nothing to show
    } else {
        PROPSHEETUI_INFO_HEADER header{};
        header.cbSize = sizeof header;
        header.hWndParent = owner;
        CallReason(s, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header));
        HWND sheetOwner = header.hWndParent != nullptr ? header.hWndParent : owner;
        outcome = s.sheet->Run(sheetOwner, Caption(header), Icon(header));
    }
    DWORD error = GetLastError();
    s.sheet.reset(); // the pages' windows and their PSPCB_RELEASE, before the caller cleans up
    {
        std::lock_guard lock(mutex);
        Sessions().erase(handle);
    }
    if (pResult != nullptr) {
        *pResult = static_cast<DWORD>(s.info.Result);
    }
    CallReason(s, PROPSHEETUI_REASON_DESTROY, outcome.closedByOk ? TRUE : FALSE);
    if (outcome.result < 0) {
        SetLastError(error);
    }
    return outcome.result;
}

} // namespace
} // namespace tscompstui

extern "C" LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI,
                                              LPARAM lParam, LPDWORD pResult) {
    if (pfnPropSheetUI == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    return tscompstui::Run(hWndOwner, pfnPropSheetUI, lParam, pResult);
}
