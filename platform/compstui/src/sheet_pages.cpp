// The pages of a sheet: a copy of each caller's description with its
// template's caption and size, the page dialog made when it is first shown
// (after PSPCB_CREATE) as a child of the sheet, and the notifications.
#include "dialog_units.h"
#include "sheet.h"

#include "ts_res.h"
#include "wingdi.h"
#include "winkernel.h"

#include <cstring>

namespace tscompstui {
namespace {

constexpr DWORD kMaxDescription = 64 * 1024; // a page's description with the caller's own data

// What makes a dialog a window of its own; a page is a child of the sheet.
constexpr DWORD kTopLevelStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME;

} // namespace

bool Sheet::AddPage(const PROPSHEETPAGEW* page) {
    if (shown_) {
        SetLastError(ERROR_INVALID_PARAMETER); // pages come before the sheet is shown
        return false;
    }
    if (page == nullptr || page->dwSize < sizeof(PROPSHEETPAGEW) ||
        page->dwSize > kMaxDescription || page->pfnDlgProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (page->dwFlags & PSP_DLGINDIRECT) {
        SetLastError(ERROR_NOT_SUPPORTED); // pages come from the templates of a module
        return false;
    }
    auto tmpl = tsres::LoadDialogTemplate(page->hInstance, tsres::ResIdFromW(page->pszTemplate));
    if (!tmpl) {
        return false; // the loader said why
    }
    SheetPage added;
    added.description.resize(page->dwSize);
    std::memcpy(added.description.data(), page, page->dwSize);
    added.title = tmpl->caption;
    BaseUnits units;
    if (tmpl->fontSize != 0) {
        HFONT font = TemplateFont(tmpl->fontSize, tmpl->fontFace);
        units = FontBaseUnits(font);
        DeleteObject(font);
    }
    added.pixels = SIZE{UnitsToX(tmpl->cx, units), UnitsToY(tmpl->cy, units)};
    pages_.push_back(std::move(added));
    return true;
}

bool Sheet::CreatePage(SheetPage& page) {
    PROPSHEETPAGEW* d = page.Description();
    if ((d->dwFlags & PSP_USECALLBACK) && d->pfnCallback != nullptr &&
        d->pfnCallback(nullptr, PSPCB_CREATE, d) == 0) {
        return false; // the page's owner refused it
    }
    creating_ = &page; // a change its WM_INITDIALOG reports is the page's
    HWND hwnd = CreateDialogParamW(d->hInstance, d->pszTemplate, window_, d->pfnDlgProc,
                                   reinterpret_cast<LPARAM>(d));
    creating_ = nullptr;
    if (hwnd == nullptr) {
        return false;
    }
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    SetWindowLongA(hwnd, GWL_STYLE,
                   (style & ~static_cast<LONG>(kTopLevelStyles | WS_VISIBLE)) | WS_CHILD);
    SetWindowLongA(hwnd, GWL_EXSTYLE, 0);
    MoveWindow(hwnd, pageArea_.left, pageArea_.top, pageArea_.right - pageArea_.left,
               pageArea_.bottom - pageArea_.top, FALSE);
    page.hwnd = hwnd;
    return true;
}

LRESULT Sheet::Notify(SheetPage& page, UINT code, LPARAM lParam) {
    if (page.hwnd == nullptr) {
        return 0;
    }
    PSHNOTIFY note{};
    note.hdr = NMHDR{window_, 0, code};
    note.lParam = lParam;
    return SendMessageW(page.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

Sheet::~Sheet() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    // Every page's owner hears once that its page is gone, made or not.
    for (auto& page : pages_) {
        PROPSHEETPAGEW* d = page.Description();
        if ((d->dwFlags & PSP_USECALLBACK) && d->pfnCallback != nullptr) {
            d->pfnCallback(nullptr, PSPCB_RELEASE, d);
        }
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

} // namespace tscompstui
