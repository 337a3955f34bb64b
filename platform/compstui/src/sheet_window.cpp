// The sheet's window: a modal frame over its owner with the tab control, the
// page area and the OK, Cancel, Apply and Help buttons; tab changes, the
// buttons and PSM_CHANGED as a property sheet handles them.
#include "dialog_units.h"
#include "sheet.h"

#include "commctrl.h"
#include "wingdi.h"
#include "winkernel.h"

#include <algorithm>
#include <mutex>

namespace tscompstui {
namespace {

// Builds the modal sheet window, runs its own message loop and turns user actions into page
// notifications. Run has Layout create and size the controls, activates the first page, then
// passes each message through Route until ended_ is set. Message receives what the window gets:
// buttons lead to Apply or Cancel, tab changes to KillActive and then Activate, and PSM_CHANGED to
// UpdateButtons. End records the outcome that Run returns, and current_ ties the tab selection to
// the page being shown.
constexpr const char16_t* kSheetClass = u"TsPropertySheet";
constexpr int kMargin = 7; // dialog units around the tabs and the buttons
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

LRESULT CALLBACK SheetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Layout passes its Sheet as the creation parameter. It is stored here so that later messages
    // reach that object; messages arriving before it is stored get the default handling.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* sheet = reinterpret_cast<Sheet*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (sheet == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return sheet->Message(hwnd, msg, wParam, lParam);
}

void RegisterSheetClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = SheetProc;
        wc.lpszClassName = reinterpret_cast<LPCWSTR>(kSheetClass);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        RegisterClassW(&wc);
    });
}

// COMCTL32.DLL's classes for this process (the tab control); the module stays
// loaded for the process, as the programs keep it.
bool EnsureCommonControls() {
    // The static runs the load once and also remembers a failure, so after a failed load each
    // later sheet fails in Layout as well.
    static HMODULE comctl = [] {
        HMODULE m = LoadLibraryA("COMCTL32.DLL");
        if (m != nullptr) {
            if (auto init =
                    reinterpret_cast<void(WINAPI*)()>(GetProcAddress(m, MAKEINTRESOURCEA(17)))) {
                init();
            }
        }
        return m;
    }();
    return comctl != nullptr;
}

// The id travels in the menu parameter, which for a child window is its control id. WM_COMMAND
// brings it back in the low word of wParam, and GetDlgItem finds the button by it.
HWND Button(HWND sheet, const char16_t* text, int id, RECT r, bool isDefault, HFONT font) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : 0);
    HWND button =
        CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"BUTTON"), reinterpret_cast<LPCWSTR>(text),
                        style, r.left, r.top, r.right - r.left, r.bottom - r.top, sheet,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return button;
}

} // namespace

// Works outwards: largest page, tab control, buttons, client area, window frame. A false return
// may leave window_ and font_ set; the destructor releases them.
bool Sheet::Layout(HWND owner, const std::u16string& caption) {
    RegisterSheetClass();
    if (!EnsureCommonControls()) {
        return false;
    }
    font_ = TemplateFont(8, u"MS Sans Serif");
    BaseUnits units = FontBaseUnits(font_);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME;
    // The 100 by 100 size is provisional. The final size depends on the tab control, which needs
    // this window as its parent first.
    window_ = CreateWindowExW(exStyle, reinterpret_cast<LPCWSTR>(kSheetClass),
                              reinterpret_cast<LPCWSTR>(caption.c_str()), style, 0, 0, 100, 100,
                              owner, nullptr, nullptr, this);
    if (window_ == nullptr) {
        return false;
    }
    tabs_ = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(WC_TABCONTROLW), nullptr,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 100, 100,
                            window_, reinterpret_cast<HMENU>(IDC_PROPSHEET_TABS), nullptr, nullptr);
    if (tabs_ == nullptr) {
        return false;
    }
    // The font has to be set before TCM_ADJUSTRECT below, because the height of the tab row
    // depends on it.
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SIZE area{0, 0};
    for (size_t i = 0; i < pages_.size(); ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(pages_[i].title.c_str()));
        SendMessageW(tabs_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        // Width and height are maximised separately: pages of 300x200 and 250x240 give an area of
        // 300x240, so each page fits.
        area.cx = std::max(area.cx, pages_[i].pixels.cx);
        area.cy = std::max(area.cy, pages_[i].pixels.cy);
    }
    const int marginX = UnitsToX(kMargin, units);
    const int marginY = UnitsToY(kMargin, units);
    RECT tabRect{0, 0, area.cx, area.cy};
    // TRUE grows the page area to the whole control, so left and top usually turn negative. With
    // base units of 6 by 13 the margins are 10 and 11; a result starting at (-4, -24) is then
    // shifted by 14 and 35 to start at (10, 11).
    SendMessageW(tabs_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
    OffsetRect(&tabRect, marginX - tabRect.left, marginY - tabRect.top);
    pageArea_ = tabRect; // the display area, in the sheet's client coordinates
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pageArea_));
    // Children lie in creation order, so a page made later would lie under a
    // tab control that covered it: the control is only its row of tabs, and
    // the sheet draws the frame around the pages.
    // The tabs stand on the line 4 pixels above the display area.
    frame_ = RECT{tabRect.left, pageArea_.top - 4, tabRect.right, tabRect.bottom};
    // The extra pixel makes the control cover the top line of frame_, so the row of tabs joins the
    // frame. WS_CLIPCHILDREN on the sheet keeps WM_PAINT from drawing the edge over it.
    MoveWindow(tabs_, tabRect.left, tabRect.top, tabRect.right - tabRect.left,
               frame_.top + 1 - tabRect.top, FALSE);

    // OK, Cancel, Apply, Help from the left, ending at the tabs' right edge.
    const int bw = UnitsToX(kButtonWidth, units);
    const int bh = UnitsToY(kButtonHeight, units);
    const int gap = UnitsToX(kButtonGap, units);
    const int buttonsTop = tabRect.bottom + UnitsToY(kButtonGap, units);
    // Narrow pages must not squeeze the buttons. With a horizontal base unit of 6, a button is 75
    // wide, a gap 6 and a margin 10, so the client area is at least 300 + 18 + 20 = 338 pixels
    // wide.
    const int clientWidth = std::max<int>(tabRect.right + marginX, 4 * bw + 3 * gap + 2 * marginX);
    const int clientHeight = buttonsTop + bh + marginY;
    struct Spec {
        const char16_t* text;
        int id;
    };
    const Spec specs[] = {
        {u"OK", IDOK}, {u"Cancel", IDCANCEL}, {u"&Apply", ID_APPLY_NOW}, {u"Help", IDHELP}};
    int x = clientWidth - marginX - 4 * bw - 3 * gap;
    for (const auto& s : specs) {
        Button(window_, s.text, s.id, RECT{x, buttonsTop, x + bw, buttonsTop + bh}, s.id == IDOK,
               font_);
        x += bw + gap;
    }
    EnableWindow(GetDlgItem(window_, ID_APPLY_NOW), FALSE);

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A hidden or absent owner gives no useful position, so the sheet is centred on the screen.
    // The clamp to 0 below keeps the caption reachable when the sheet is larger than what it is
    // centred over.
    if (owner != nullptr && IsWindowVisible(owner)) {
        GetWindowRect(owner, &over);
    }
    int left = std::max(0, (over.left + over.right - width) / 2);
    int top = std::max(0, (over.top + over.bottom - height) / 2);
    MoveWindow(window_, left, top, width, height, FALSE);
    return true;
}

SheetOutcome Sheet::Run(HWND owner, const std::u16string& caption, HICON icon) {
    // Set before anything else, so AddPage refuses from here on. Growing pages_ would invalidate
    // the SheetPage references and creating_ held while page code runs.
    shown_ = true;
    // An owner that was already disabled must stay so afterwards; only one disabled here is
    // enabled again.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (!Layout(owner, caption)) {
        return outcome_;
    }
    if (icon != nullptr) {
        SetClassLongPtrW(window_, GCL_HICON, reinterpret_cast<LONG_PTR>(icon));
    }
    // Done while the owner is still enabled, so this early return has nothing to restore. outcome_
    // still holds its initial error value.
    if (!Activate(0)) {
        return outcome_; // the first page could not be made
    }
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(window_, SW_SHOW);
    SetFocus(tabs_);
    while (!ended_) {
        MSG m;
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(static_cast<int>(m.wParam)); // the caller's loop sees it too
            // A quit message ends the sheet without PSN_RESET, but settings applied earlier still
            // count as CPSUI_OK.
            End(applied_ ? CPSUI_OK : CPSUI_CANCEL, false);
            break;
        }
        Route(m);
    }
    // The owner is enabled before the sheet is destroyed; otherwise Windows could not activate it
    // and would pick another window.
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(window_);
    window_ = nullptr;
    return outcome_;
}

// Enter and Escape are the sheet's; other keys go to the page they are for.
void Sheet::Route(MSG& m) {
    bool sheetKey = m.message == WM_KEYDOWN && (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE);
    HWND page = current_ >= 0 ? pages_[static_cast<size_t>(current_)].hwnd : nullptr;
    // The page is a dialog of its own, so Tab and mnemonics are handled among its controls. Enter
    // and Escape skip it and reach the sheet's OK and Cancel.
    if (!sheetKey && page != nullptr && (m.hwnd == page || IsChild(page, m.hwnd))) {
        if (IsDialogMessageW(page, &m)) {
            return;
        }
    } else if (IsDialogMessageW(window_, &m)) {
        return;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
}

bool Sheet::Activate(int index) {
    if (index < 0 || static_cast<size_t>(index) >= pages_.size()) {
        return false;
    }
    SheetPage& next = pages_[static_cast<size_t>(index)];
    // The page is made before anything else changes, so on failure the old page stays visible and
    // current_ stays valid.
    if (next.hwnd == nullptr && !CreatePage(next)) {
        return false;
    }
    if (current_ >= 0 && current_ != index) {
        ShowWindow(pages_[static_cast<size_t>(current_)].hwnd, SW_HIDE);
    }
    // Set before PSN_SETACTIVE, so a page asking for PSM_GETCURRENTPAGEHWND in its handler gets
    // itself. The page is notified while still hidden and can update its controls before it
    // appears.
    current_ = index;
    Notify(next, PSN_SETACTIVE, 0);
    ShowWindow(next.hwnd, SW_SHOW);
    // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so this does not lead back into
    // Activate.
    SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    UpdateButtons();
    return true;
}

// PSN_KILLACTIVE to the current page: true when the page keeps the sheet on it.
bool Sheet::KillActive() {
    if (current_ < 0) {
        return false;
    }
    return Notify(pages_[static_cast<size_t>(current_)], PSN_KILLACTIVE, 0) != 0;
}

// Pages are asked in order and the first refusal stops the round. If the second of three answers
// PSNRET_INVALID, the first has already applied, the third is not asked, and the changed marks
// stay. Pages never shown have no window, so Notify returns 0, which counts as PSNRET_NOERROR.
bool Sheet::Apply(bool ok) {
    if (KillActive()) {
        return false;
    }
    for (size_t i = 0; i < pages_.size(); ++i) {
        LRESULT answer = Notify(pages_[i], PSN_APPLY, ok ? TRUE : FALSE);
        if (answer == PSNRET_INVALID) {
            Activate(static_cast<int>(i));
            return false;
        }
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) {
            return false;
        }
    }
    applied_ = true;
    for (auto& page : pages_) {
        page.changed = false;
    }
    UpdateButtons();
    return true;
}

void Sheet::Cancel(bool byClose) {
    for (auto& page : pages_) {
        Notify(page, PSN_RESET, byClose ? TRUE : FALSE);
    }
    // Cancelling does not undo an earlier Apply, so the caller still gets CPSUI_OK in that case,
    // with closedByOk false.
    End(applied_ ? CPSUI_OK : CPSUI_CANCEL, false);
}

void Sheet::End(LONG result, bool byOk) {
    ended_ = true;
    outcome_.result = result;
    outcome_.closedByOk = byOk;
    // A sent message is handled inside GetMessageW without making it return, so a posted one is
    // needed for Run to test ended_ again.
    PostMessageW(window_, WM_NULL, 0, 0); // wakes the loop
}

void Sheet::UpdateButtons() {
    bool changed = std::any_of(pages_.begin(), pages_.end(), [](auto& p) { return p.changed; });
    EnableWindow(GetDlgItem(window_, ID_APPLY_NOW), changed ? TRUE : FALSE);
    bool help = current_ >= 0 &&
                (pages_[static_cast<size_t>(current_)].Description()->dwFlags & PSP_HASHELP);
    EnableWindow(GetDlgItem(window_, IDHELP), help ? TRUE : FALSE);
}

LRESULT Sheet::Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // BN_CLICKED is 0, so the commands IsDialogMessageW produces for Enter and Escape pass
        // too. Once ended_ is set, further clicks are ignored, so pages are not notified twice.
        if (HIWORD(wParam) != BN_CLICKED || ended_) {
            return 0;
        }
        switch (LOWORD(wParam)) {
        case IDOK:
            if (Apply(true)) {
                End(CPSUI_OK, true);
            }
            break;
        case IDCANCEL:
            Cancel(false);
            break;
        case ID_APPLY_NOW:
            Apply(false);
            break;
        case IDHELP:
            if (current_ >= 0) {
                Notify(pages_[static_cast<size_t>(current_)], PSN_HELP, 0);
            }
            break;
        default:
            break;
        }
        return 0;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm == nullptr || nm->hwndFrom != tabs_) {
            return 0;
        }
        if (nm->code == TCN_SELCHANGING) {
            // TRUE makes the tab control keep its old selection, and no TCN_SELCHANGE follows.
            return KillActive() ? TRUE : FALSE;
        }
        if (nm->code == TCN_SELCHANGE) {
            // The control has already moved its selection by now. If the new page cannot be made,
            // the selection goes back to the page still shown.
            int previous = current_;
            if (!Activate(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)))) {
                SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(previous), 0);
            }
        }
        return 0;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        for (auto& page : pages_) {
            bool known = page.hwnd != nullptr && page.hwnd == reinterpret_cast<HWND>(wParam);
            // During WM_INITDIALOG CreateDialogParamW has not returned yet, so hwnd is still null
            // and the page is recognised through creating_.
            if (known || (page.hwnd == nullptr && creating_ == &page)) {
                page.changed = msg == PSM_CHANGED;
            }
        }
        UpdateButtons();
        return 0;
    case PSM_GETCURRENTPAGEHWND:
        return current_ < 0 ? 0
                            : reinterpret_cast<LRESULT>(pages_[static_cast<size_t>(current_)].hwnd);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps)) {
            DrawEdge(dc, &frame_, EDGE_RAISED, BF_RECT);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    // IsDialogMessageW asks this when Enter is pressed; the answer makes it send IDOK.
    case DM_GETDEFID:
        return MAKELONG(IDOK, DC_HASDEFID);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_CLOSE:
        if (!ended_) {
            Cancel(true);
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tscompstui
