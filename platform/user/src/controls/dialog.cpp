// Dialogs from the templates of a resource module: the dialog window and its
// controls in dialog units of the template's font, WM_INITDIALOG, the dialog
// procedure with DWLP_MSGRESULT, modal loops with the owner disabled.
#include "controls.h"

#include "local_windows.h"
#include "text_draw.h"
#include "ts_res.h"
#include "user_internal.h"
#include "winkernel.h"
#include "wingdi.h"
#include "winres.h"

#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

// Builds dialogs from resource templates and runs them. Create turns a template into a hidden
// window with its controls, sends WM_INITDIALOG and then shows it; RunModal wraps that in a
// message loop that lasts until EndDialog marks the dialog as ended. Messages reach DefDlg, which
// asks the caller's dialog procedure first and falls back to default handling. Base units, font,
// default button and result sit in a table keyed by window, filled by Create and emptied at
// WM_NCDESTROY, so calls on a window outside that span find no state.
constexpr DWORD kErrorCannotFindClass = 1407; // ERROR_CANNOT_FIND_WND_CLASS

struct DialogState {
    // These base units stay in force when the template names no font or the font can't be
    // measured.
    int baseX = 8;
    int baseY = 16;
    HFONT font = nullptr;
    int defaultId = 0;
    // Set by EndDialog and polled by RunModal before it waits for each message.
    bool ended = false;
    INT_PTR result = 0;
};

// Guards the table below. It is not recursive, so it must be released before a message is sent or
// a window call is made that could come back into DefDlg.
std::mutex mutex;
std::map<uint32_t, DialogState>& States() {
    static auto* states = new std::map<uint32_t, DialogState>; // outlives thread-exit clean-up
    return *states;
}

// Hands out a copy, so callers can read it without the lock; a change has to go through States()
// under the lock. Empty once WM_NCDESTROY has removed the entry.
std::optional<DialogState> StateOf(HWND hwnd) {
    std::lock_guard lock(mutex);
    auto it = States().find(Id(hwnd));
    if (it == States().end()) {
        return std::nullopt;
    }
    return it->second;
}

// Messages whose answer is the dialog procedure's own return value.
bool AnswersDirectly(UINT msg) {
    // The WM_CTLCOLOR* messages are numbered consecutively, so one range test covers them. Their
    // answer is a brush handle, which would be lost if DWLP_MSGRESULT were returned instead.
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG ||
           msg == WM_QUERYDRAGICON || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
           msg == WM_CHARTOITEM;
}

// The base units of a font: the average width of the letters and the line height.
void BaseUnits(HFONT font, int* x, int* y) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        return;
    }
    // The old object goes back in before the DC is deleted, so the font is no longer selected
    // anywhere when its owner deletes it.
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = MeasureLine(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", true);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The sample has 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. A width of 338 gives 13, then 14 / 2 = 7. An empty measurement
    // leaves the caller's values alone.
    if (size.cx > 0 && size.cy > 0) {
        *x = static_cast<int>((size.cx / 26 + 1) / 2);
        *y = static_cast<int>(size.cy);
    }
}

// Horizontal dialog units are quarters of the base width and vertical ones eighths of the base
// height, hence the divisors 4 and 8 at the calls. The division truncates: 50 units at base 7 give
// 350 / 4 = 87 pixels.
int Scale(int units, int base, int divisor) {
    return units * base / divisor;
}

HWND FirstTabStop(HWND dialog) {
    for (HWND h = GetWindow(dialog, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        LONG style = GetWindowLongA(h, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            return h;
        }
    }
    return nullptr;
}

// Returns null if the template can't be loaded, the window or one of its controls can't be
// created, or the procedure destroys the dialog during WM_INITDIALOG. The font made here belongs
// to the dialog's state and is deleted at WM_NCDESTROY; the controls only borrow it.
HWND Create(HINSTANCE instance, const tsres::ResId& name, HWND owner, DLGPROC proc, LPARAM param,
            bool modal) {
    auto tmpl = tsres::LoadDialogTemplate(instance, name);
    if (!tmpl) {
        return nullptr; // the loader said why: no such template, or a damaged one
    }
    EnsureSystemClasses();
    DialogState state;
    if (tmpl->fontSize != 0) {
        std::u16string face = tmpl->fontFace.empty() ? u"MS Sans Serif" : tmpl->fontFace;
        // Converts points to pixels at 96 per inch, with 36 added to round: 8 points give 804 / 72
        // = 11. The minus sign asks for a character height rather than a cell height.
        state.font = CreateFontW(-(tmpl->fontSize * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                 FALSE, 0, 0, 0, 0, 0, reinterpret_cast<LPCWSTR>(face.c_str()));
        BaseUnits(state.font, &state.baseX, &state.baseY);
    }
    DWORD style = tmpl->style;
    // A modal dialog must be a top-level window: as a child of the owner that RunModal has just
    // disabled, it would get no mouse or keyboard input.
    if (modal) {
        style &= ~static_cast<DWORD>(WS_CHILD);
        style |= WS_POPUP;
    }
    RECT rc{0, 0, Scale(tmpl->cx, state.baseX, 4), Scale(tmpl->cy, state.baseY, 8)};
    // The template gives the size of the client area; this grows the rectangle by the frame and
    // caption. Its left and top may turn negative, so the size is taken as a difference below.
    AdjustWindowRectEx(&rc, style, FALSE, tmpl->exStyle);
    int x = Scale(tmpl->x, state.baseX, 4);
    int y = Scale(tmpl->y, state.baseY, 8);
    // A child dialog keeps its position relative to the parent. A top-level one is centred on the
    // screen if it asks for that or has no owner; otherwise the template's position counts from
    // the owner's client area and is converted to screen coordinates.
    if (!(style & WS_CHILD)) {
        if (style & DS_CENTER || owner == nullptr) {
            x = (GetSystemMetrics(SM_CXSCREEN) - (rc.right - rc.left)) / 2;
            y = (GetSystemMetrics(SM_CYSCREEN) - (rc.bottom - rc.top)) / 2;
        } else {
            POINT origin{x, y};
            ClientToScreen(owner, &origin);
            x = origin.x;
            y = origin.y;
        }
    }
    // Created without WS_VISIBLE, so that the user doesn't see the controls appear one by one or
    // change during WM_INITDIALOG; ShowWindow at the end makes it visible.
    HWND dialog =
        CreateWindowExW(tmpl->exStyle, u"#32770", reinterpret_cast<LPCWSTR>(tmpl->caption.c_str()),
                        style & ~static_cast<DWORD>(WS_VISIBLE), x, y, rc.right - rc.left,
                        rc.bottom - rc.top, owner, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        return nullptr;
    }
    {
        // The state goes in before any control exists, because the default button is recorded in
        // it while the controls are being created and WM_INITDIALOG may lead to calls that read
        // it.
        std::lock_guard lock(mutex);
        States()[Id(dialog)] = state;
    }
    // Set only once the window exists, so messages sent during its creation get default handling
    // and the procedure doesn't see them.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    for (const auto& c : tmpl->controls) {
        DWORD cstyle = c.style | WS_CHILD;
        // The id is cut to 16 bits, the width WM_COMMAND can carry: 0xFFFFFFFF becomes 0xFFFF.
        HWND control = CreateWindowExW(
            c.exStyle, reinterpret_cast<LPCWSTR>(c.className.c_str()),
            reinterpret_cast<LPCWSTR>(c.text.c_str()), cstyle, Scale(c.x, state.baseX, 4),
            Scale(c.y, state.baseY, 8), Scale(c.cx, state.baseX, 4), Scale(c.cy, state.baseY, 8),
            dialog, reinterpret_cast<HMENU>(static_cast<uintptr_t>(c.id & 0xFFFF)), instance,
            nullptr);
        // One failed control undoes the whole dialog. Destroying the window also destroys the
        // controls made so far and frees state and font; the error is set afterwards so that the
        // clean-up can't overwrite it.
        if (control == nullptr) {
            DestroyWindow(dialog);
            SetLastError(kErrorCannotFindClass);
            return nullptr;
        }
        if (state.font != nullptr) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        }
        // A non-zero textId is the number of an icon resource in the same module, and the control
        // gets the icon it names.
        if (c.textId != 0) {
            HICON icon =
                LoadIconW(instance, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(c.textId)));
            SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        }
        // The first default push button in template order wins, since a later one finds defaultId
        // already set. The class must be tested too: the same low style bits mean something else
        // elsewhere, as BS_DEFPUSHBUTTON and ES_CENTER are both 1.
        if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && c.className == u"BUTTON" &&
            StateOf(dialog)->defaultId == 0) {
            std::lock_guard lock(mutex);
            States()[Id(dialog)].defaultId = static_cast<int>(c.id & 0xFFFF);
        }
    }
    HWND first = FirstTabStop(dialog);
    // A non-zero answer leaves the focus to this code. A procedure that has set the focus itself
    // returns 0, and its choice stands.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 &&
        first != nullptr) {
        SetFocus(first);
    }
    if (!IsWindow(dialog)) {
        return nullptr; // the procedure destroyed it
    }
    // A modal dialog is shown even if its template lacks WS_VISIBLE, as the user could not
    // otherwise end it.
    if (modal || (style & WS_VISIBLE)) {
        ShowWindow(dialog, SW_SHOW);
    }
    return dialog;
}

// Returns the value given to EndDialog, -1 if Create returned no dialog, and 0 if the window
// vanished or the loop was told to quit.
INT_PTR RunModal(HINSTANCE instance, const tsres::ResId& name, HWND owner, DLGPROC proc,
                 LPARAM param) {
    // Remembered so that an owner which was already disabled, for example by an outer modal
    // dialog, is not enabled when this one ends.
    bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    HWND dialog = Create(instance, name, owner, proc, param, true);
    if (dialog == nullptr) {
        if (ownerWasEnabled) {
            EnableWindow(owner, TRUE);
        }
        return -1;
    }
    INT_PTR result = 0;
    for (;;) {
        // Checked before waiting, so a dialog ended during WM_INITDIALOG returns without needing
        // another message.
        auto state = StateOf(dialog);
        if (!state || !IsWindow(dialog)) {
            break;
        }
        if (state->ended) {
            result = state->result;
            break;
        }
        MSG m;
        // The null window takes messages for every window of the thread, so the others keep
        // painting while the dialog is up.
        BOOL got = GetMessageW(&m, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(static_cast<int>(m.wParam)); // the outer loop sees it too
            break;
        }
        if (!IsDialogMessageW(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // The owner is enabled before the dialog goes away; a disabled window can't be activated, and
    // activation would pass to some other window.
    if (ownerWasEnabled) {
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(dialog);
    return result;
}

// The dialog procedure sees each message first. A non-zero return means it handled the message,
// and the answer is then DWLP_MSGRESULT, or the return value itself for the messages in
// AnswersDirectly. Zero leads to the defaults below.
LRESULT DefDlg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
    if (proc != nullptr) {
        // Cleared before the call, so a procedure that sets no result answers 0 and not what an
        // earlier message left there.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hwnd, msg, wParam, lParam);
        if (handled != 0) {
            return AnswersDirectly(msg) ? handled : GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
        }
    }
    switch (msg) {
    case WM_INITDIALOG:
        return 0;
    // Closing doesn't destroy the window: it is turned into a Cancel command, and the procedure
    // decides. The command is sent even if the dialog has no Cancel button.
    case WM_CLOSE:
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    // The id is in the low word and DC_HASDEFID in the high word. With no default the answer is 0,
    // and the Enter handling of IsDialogMessage then falls back to IDOK.
    case DM_GETDEFID: {
        auto state = StateOf(hwnd);
        return state && state->defaultId != 0 ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        std::lock_guard lock(mutex);
        States()[Id(hwnd)].defaultId = static_cast<int>(wParam);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        // The dialog's background is the brush its procedure gives for WM_CTLCOLORDLG.
        auto dc = reinterpret_cast<HDC>(wParam);
        // Sent to the dialog itself, so it comes back through DefDlg and reaches the procedure,
        // whose returned brush is passed on directly.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, brush != nullptr ? brush : GetSysColorBrush(COLOR_3DFACE));
        return TRUE;
    }
    case WM_GETFONT: {
        auto state = StateOf(hwnd);
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    }
    // The controls are already gone by now, so nothing in the dialog still uses the font. The
    // entry is removed under the lock and the font deleted after it is released.
    case WM_NCDESTROY: {
        HFONT font = nullptr;
        {
            std::lock_guard lock(mutex);
            auto it = States().find(Id(hwnd));
            if (it != States().end()) {
                font = it->second.font;
                States().erase(it);
            }
        }
        if (font != nullptr) {
            DeleteObject(font);
        }
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace

namespace tsuser::detail {

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlg(hwnd, msg, wParam, lParam);
}

} // namespace tsuser::detail

LRESULT WINAPI DefDlgProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlg(hwnd, msg, wParam, lParam);
}

LRESULT WINAPI DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlg(hwnd, msg, wParam, lParam);
}

// The modeless form returns as soon as the dialog is set up. The caller's own message loop must
// pass messages to IsDialogMessage if Tab, Enter and Escape are to work.
HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return Create(instance, tsres::ResIdFromA(name), owner, proc, param, false);
}

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return Create(instance, tsres::ResIdFromW(name), owner, proc, param, false);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return RunModal(instance, tsres::ResIdFromA(name), owner, proc, param);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return RunModal(instance, tsres::ResIdFromW(name), owner, proc, param);
}

// Only marks the dialog as ended and hides it; RunModal destroys the window after leaving its
// loop. The result must be stored before the message is posted, so that the loop finds it on
// waking. Returns FALSE for a window without dialog state.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    {
        std::lock_guard lock(mutex);
        auto it = States().find(Id(dialog));
        if (it == States().end()) {
            return FALSE;
        }
        it->second.ended = true;
        it->second.result = result;
    }
    ShowWindow(dialog, SW_HIDE);
    PostMessageW(dialog, WM_NULL, 0, 0); // wakes the modal loop
    return TRUE;
}

// Converts dialog units to pixels in place. With base units 8 by 16, the rectangle (4, 8, 40, 16)
// becomes (8, 16, 80, 32).
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    auto state = StateOf(dialog);
    if (!state || rect == nullptr) {
        return FALSE;
    }
    rect->left = Scale(rect->left, state->baseX, 4);
    rect->right = Scale(rect->right, state->baseX, 4);
    rect->top = Scale(rect->top, state->baseY, 8);
    rect->bottom = Scale(rect->bottom, state->baseY, 8);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits() {
    // Fixed values that match the defaults in DialogState. A dialog with its own font may use
    // others, which MapDialogRect takes into account.
    return MAKELONG(8, 16);
}
