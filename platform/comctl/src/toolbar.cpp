// The toolbar's buttons and bitmaps, its layout along the top of its parent,
// clicks and tooltips. Buttons lie left to right from the top-left corner;
// a separator is kSeparatorWidth wide. A press on an enabled button sinks it
// while the pointer stays on it; the release there sends WM_COMMAND (the
// button's command, the toolbar as lParam) to the parent.
#include "toolbar.h"

#include "control_state.h"
#include "control_text.h"
#include "image_list.h"
#include "winres.h"

#include <algorithm>
#include <iterator>

namespace tscomctl {
namespace {

// Keeps one Toolbar per window in States(), made on WM_CREATE and dropped on WM_NCDESTROY, and
// routes the window's messages to helpers that read or change it. Button positions are not stored:
// ButtonRect adds up the widths when asked, and hit testing, invalidation, tips and painting go
// through it, so a new size or hidden flag takes effect at once. Changes invalidate one button or
// the whole window, and WM_PAINT redraws from the state. IndexOf turns commands into indexes;
// pressed and tipButton hold such indexes, with -1 for none.
constexpr size_t kMaxButtons = 4096;
constexpr int kMaxSide = 1024;

ControlStates<Toolbar>& States() {
    static ControlStates<Toolbar> states;
    return states;
}

// While the mouse is captured the pointer can be left of or above the toolbar. The cast to short
// keeps the sign, so 0xFFFF becomes -1 and not 65535.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Gives the toolbar the full width of the parent's client area and the height from Height(), 28
// pixels for the default button height of 22. Without a parent nothing moves.
void Dock(Toolbar& tb) {
    HWND parent = GetParent(tb.hwnd);
    RECT rc;
    if (parent != nullptr && GetClientRect(parent, &rc)) {
        MoveWindow(tb.hwnd, 0, 0, rc.right, tb.Height(), TRUE);
    }
}

// Returns the number of the new bitmap's first picture, or -1 on failure. Numbers run on across
// the bitmaps in the order they were added, and Picture resolves them the same way.
LRESULT AddBitmap(Toolbar& tb, LPARAM lParam) {
    const auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
    if (add == nullptr || add->hInst == HINST_COMMCTRL) {
        return -1; // the system's own button pictures are not kept here
    }
    // Without an instance, nID is itself a bitmap handle and stays the caller's. With one it is a
    // resource id, and the bitmap loaded here is deleted once its pixels are read.
    HBITMAP bitmap = add->hInst == nullptr ? reinterpret_cast<HBITMAP>(add->nID)
                                           : LoadBitmapA(add->hInst, MAKEINTRESOURCEA(add->nID));
    ToolbarBitmap b;
    b.pixels = ReadBitmap(bitmap, b.width, b.height);
    if (add->hInst != nullptr && bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    if (b.pixels.empty()) {
        return -1;
    }
    int first = 0;
    // With pictures 16 wide, earlier bitmaps of 160 and 40 pixels hold 10 and 2 pictures, so the
    // new one starts at 12; the 8 spare columns do not count.
    for (const ToolbarBitmap& earlier : tb.bitmaps) {
        first += earlier.width / std::max(1, static_cast<int>(tb.bitmap.cx));
    }
    tb.bitmaps.push_back(std::move(b));
    InvalidateRect(tb.hwnd, nullptr, TRUE);
    return first;
}

LRESULT Insert(Toolbar& tb, size_t at, size_t count, const TBBUTTON* in) {
    // Testing count by itself first keeps the sum from wrapping around when count is huge.
    if (in == nullptr || count > kMaxButtons || tb.buttons.size() + count > kMaxButtons) {
        return FALSE;
    }
    at = std::min(at, tb.buttons.size());
    tb.buttons.insert(tb.buttons.begin() + static_cast<std::ptrdiff_t>(at), in, in + count);
    InvalidateRect(tb.hwnd, nullptr, TRUE);
    return TRUE;
}

// Sets or clears a state bit of the button of a command.
LRESULT SetStateBit(Toolbar& tb, WPARAM command, BYTE bit, bool on) {
    const int index = tb.IndexOf(static_cast<int>(command));
    if (index < 0) {
        return FALSE;
    }
    BYTE& state = tb.buttons[static_cast<size_t>(index)].fsState;
    const BYTE old = state;
    state = on ? (state | bit) : (state & ~bit);
    if (state != old) {
        // Hiding or showing a button moves those to its right, so the whole toolbar is redrawn;
        // the other bits change only the button's own look.
        if (bit == TBSTATE_HIDDEN) {
            InvalidateRect(tb.hwnd, nullptr, TRUE);
        } else {
            tb.InvalidateButton(index);
        }
        // Disabling the button under a held press cancels the press. pressed is cleared before
        // ReleaseCapture because that sends WM_CAPTURECHANGED back to ToolbarProc, which then
        // finds nothing left to undo.
        if (bit == TBSTATE_ENABLED && !on && tb.pressed == index) {
            tb.buttons[static_cast<size_t>(index)].fsState &= ~TBSTATE_PRESSED;
            tb.pressed = -1;
            ReleaseCapture();
        }
    }
    return TRUE;
}

// Reads which as an index if TBIF_BYINDEX is set, otherwise as a command. A null structure, or one
// whose cbSize is too small for Info, gives -1, so the callers touch no fields beyond it.
template <typename Info> int InfoIndex(const Toolbar& tb, WPARAM which, const Info* info) {
    if (info == nullptr || info->cbSize < sizeof(Info)) {
        return -1;
    }
    if (info->dwMask & TBIF_BYINDEX) {
        return static_cast<int>(which) < tb.Count() ? static_cast<int>(which) : -1;
    }
    return tb.IndexOf(static_cast<int>(which));
}

// Copies only the fields named in dwMask. The button is found before TBIF_COMMAND can change its
// command, and everything is redrawn because state and style can alter the layout.
template <typename Info> LRESULT SetInfo(Toolbar& tb, WPARAM which, LPARAM lParam) {
    const auto* info = reinterpret_cast<const Info*>(lParam);
    const int index = InfoIndex(tb, which, info);
    if (index < 0) {
        return FALSE;
    }
    TBBUTTON& b = tb.buttons[static_cast<size_t>(index)];
    if (info->dwMask & TBIF_IMAGE) {
        b.iBitmap = info->iImage;
    }
    if (info->dwMask & TBIF_STATE) {
        b.fsState = info->fsState;
    }
    if (info->dwMask & TBIF_STYLE) {
        b.fsStyle = info->fsStyle;
    }
    if (info->dwMask & TBIF_LPARAM) {
        b.dwData = info->lParam;
    }
    if (info->dwMask & TBIF_COMMAND) {
        b.idCommand = info->idCommand;
    }
    InvalidateRect(tb.hwnd, nullptr, TRUE);
    return TRUE;
}

template <typename Info> LRESULT GetInfo(const Toolbar& tb, WPARAM which, LPARAM lParam) {
    auto* info = reinterpret_cast<Info*>(lParam);
    const int index = InfoIndex(tb, which, info);
    if (index < 0) {
        return -1;
    }
    const TBBUTTON& b = tb.buttons[static_cast<size_t>(index)];
    if (info->dwMask & TBIF_IMAGE) {
        info->iImage = b.iBitmap;
    }
    if (info->dwMask & TBIF_STATE) {
        info->fsState = b.fsState;
    }
    if (info->dwMask & TBIF_STYLE) {
        info->fsStyle = b.fsStyle;
    }
    if (info->dwMask & TBIF_LPARAM) {
        info->lParam = b.dwData;
    }
    if (info->dwMask & TBIF_COMMAND) {
        info->idCommand = b.idCommand;
    }
    if (info->dwMask & TBIF_SIZE) {
        // The width comes from the layout, so a hidden button reports 0 and a visible separator 8.
        const RECT rc = tb.ButtonRect(index);
        info->cx = static_cast<WORD>(rc.right - rc.left);
    }
    if (info->dwMask & TBIF_TEXT) {
        TextToBuffer(std::u16string(), info->pszText, info->cchText);
    }
    return index;
}

// The parent's text for a button's tip (TTN_NEEDTEXT), in the width it asked for.
template <typename Info> std::u16string AskTip(HWND parent, HWND tooltip, UINT code, int command) {
    // The parent can answer in three ways: write into szText, point lpszText at its own string, or
    // set hinst and a string resource id. Since szText may be filled to its last character, a
    // terminator is forced before it is read.
    Info n{};
    n.hdr = NMHDR{tooltip, static_cast<UINT_PTR>(command), code};
    n.lpszText = n.szText;
    SendMessageW(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
    if (n.hinst != nullptr && IS_INTRESOURCE(n.lpszText)) {
        char16_t text[256] = {};
        LoadStringW(n.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(n.lpszText)),
                    reinterpret_cast<LPWSTR>(text), 256);
        return text;
    }
    n.szText[std::size(n.szText) - 1] = 0;
    return n.lpszText == nullptr || IS_INTRESOURCE(n.lpszText) ? std::u16string()
                                                               : TextIn(n.lpszText);
}

std::u16string TipText(const Toolbar& tb, int command) {
    HWND parent = GetParent(tb.hwnd);
    if (parent == nullptr) {
        return {};
    }
    return ParentWantsWide(tb.hwnd)
               ? AskTip<NMTTDISPINFOW>(parent, tb.tooltip, TTN_NEEDTEXTW, command)
               : AskTip<NMTTDISPINFOA>(parent, tb.tooltip, TTN_NEEDTEXTA, command);
}

// Runs on each mouse move with no button held, but tipButton lets it ask the parent for text only
// when the pointer reaches another button. Leaving the buttons hides the tip.
void Hover(Toolbar& tb, POINT at) {
    if (tb.tooltip == nullptr) {
        return;
    }
    const int index = tb.HitTest(at);
    if (index == tb.tipButton) {
        return;
    }
    tb.tipButton = index;
    if (index < 0) {
        ShowTip(tb.tooltip, {}, POINT{});
        return;
    }
    const RECT rc = tb.ButtonRect(index);
    // The tip sits at the pointer's x, 2 pixels under the button: with the default size the button
    // ends at y 24 and the tip starts at 26.
    POINT below{at.x, rc.bottom + 2};
    ClientToScreen(tb.hwnd, &below);
    ShowTip(tb.tooltip, TipText(tb, tb.buttons[static_cast<size_t>(index)].idCommand), below);
}

LRESULT Mouse(Toolbar& tb, UINT msg, WPARAM wParam, LPARAM lParam) {
    const POINT at = PointOf(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ShowTip(tb.tooltip, {}, POINT{});
        // Forgetting the tip's button lets a later hover over the same button show its tip again.
        tb.tipButton = -1;
        const int index = tb.HitTest(at);
        if (index < 0 || !(tb.buttons[static_cast<size_t>(index)].fsState & TBSTATE_ENABLED)) {
            return 0; // a disabled button takes no click
        }
        tb.pressed = index;
        tb.pressedInside = true;
        tb.buttons[static_cast<size_t>(index)].fsState |= TBSTATE_PRESSED;
        tb.InvalidateButton(index);
        // Capture keeps the moves and the release coming here after the pointer has left the
        // toolbar.
        SetCapture(tb.hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (tb.pressed >= 0) {
            // Sliding off the button raises it but keeps the press alive, so sliding back sinks it
            // again. Only a crossing of the edge causes a redraw.
            const bool inside = tb.HitTest(at) == tb.pressed;
            if (inside != tb.pressedInside) {
                tb.pressedInside = inside;
                BYTE& state = tb.buttons[static_cast<size_t>(tb.pressed)].fsState;
                state = inside ? (state | TBSTATE_PRESSED) : (state & ~TBSTATE_PRESSED);
                tb.InvalidateButton(tb.pressed);
            }
        } else if (!(wParam & MK_LBUTTON)) {
            Hover(tb, at);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (tb.pressed < 0) {
            return 0;
        }
        const int index = tb.pressed;
        tb.pressed = -1;
        ReleaseCapture();
        TBBUTTON& b = tb.buttons[static_cast<size_t>(index)];
        b.fsState &= ~TBSTATE_PRESSED;
        tb.InvalidateButton(index);
        // A release off the button, or on one that has been disabled since the press, ends the
        // press without a command.
        if (tb.HitTest(at) != index || !(b.fsState & TBSTATE_ENABLED)) {
            return 0;
        }
        // The check is toggled before the command is sent, so a parent that asks for the button's
        // state while handling it sees the new value.
        if (b.fsStyle & TBSTYLE_CHECK) {
            b.fsState ^= TBSTATE_CHECKED;
        }
        if (HWND parent = GetParent(tb.hwnd)) {
            SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), 0),
                         reinterpret_cast<LPARAM>(tb.hwnd));
        }
        return 0;
    }
    default:
        return 0;
    }
}

// The state and its hwnd must be in place before Dock, because MoveWindow sends messages back to
// ToolbarProc. A tooltip window is made only for the TBSTYLE_TOOLTIPS style.
LRESULT Create(HWND hwnd, LPARAM lParam) {
    Toolbar& tb = States().Make(hwnd);
    tb.hwnd = hwnd;
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (cs != nullptr && (static_cast<DWORD>(cs->style) & TBSTYLE_TOOLTIPS)) {
        tb.tooltip =
            CreateWindowExW(WS_EX_TOPMOST, reinterpret_cast<LPCWSTR>(TOOLTIPS_CLASSW), nullptr,
                            WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
        tb.ownTooltip = tb.tooltip != nullptr;
    }
    Dock(tb);
    return 0;
}

} // namespace

// If several buttons share a command, the first one wins.
int Toolbar::IndexOf(int command) const {
    for (int i = 0; i < Count(); ++i) {
        if (buttons[static_cast<size_t>(i)].idCommand == command) {
            return i;
        }
    }
    return -1;
}

// Walks from the left, adding up visible widths. With the default size, a button, a separator and
// a button span x from 0 to 24, 24 to 32 and 32 to 56. A hidden button gets an empty rectangle at
// its place, and an index out of range gets all zeros.
RECT Toolbar::ButtonRect(int index) const {
    int x = 0;
    for (int i = 0; i < Count(); ++i) {
        const TBBUTTON& b = buttons[static_cast<size_t>(i)];
        if (b.fsState & TBSTATE_HIDDEN) {
            if (i == index) {
                return RECT{x, kToolbarTop, x, kToolbarTop + button.cy};
            }
            continue;
        }
        const int width = (b.fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : button.cx;
        if (i == index) {
            return RECT{x, kToolbarTop, x + width, kToolbarTop + button.cy};
        }
        x += width;
    }
    return RECT{0, 0, 0, 0};
}

// Separators and hidden buttons are never hit. PtInRect leaves out the right and bottom edges, so
// a point on the border of two buttons belongs to the right one.
int Toolbar::HitTest(POINT p) const {
    for (int i = 0; i < Count(); ++i) {
        const TBBUTTON& b = buttons[static_cast<size_t>(i)];
        const RECT rc = ButtonRect(i);
        if (!(b.fsStyle & TBSTYLE_SEP) && !(b.fsState & TBSTATE_HIDDEN) && PtInRect(&rc, p)) {
            return i;
        }
    }
    return -1;
}

// Finds the bitmap by subtracting each bitmap's picture count: with counts of 10 and 2, image 11
// becomes 1 and is the second picture of the second bitmap. Counts use the current bitmap size, so
// changing that size renumbers the pictures.
std::vector<COLORREF> Toolbar::Picture(int image) const {
    if (image < 0 || bitmap.cx <= 0 || bitmap.cy <= 0) {
        return {};
    }
    for (const ToolbarBitmap& b : bitmaps) {
        const int count = b.width / bitmap.cx;
        if (image >= count) {
            image -= count;
            continue;
        }
        // Starting from the face colour makes rows missing from a shorter bitmap blend into the
        // button.
        std::vector<COLORREF> out(static_cast<size_t>(bitmap.cx) * static_cast<size_t>(bitmap.cy),
                                  GetSysColor(COLOR_3DFACE) & 0xFFFFFF);
        for (int y = 0; y < bitmap.cy && y < b.height; ++y) {
            for (int x = 0; x < bitmap.cx; ++x) {
                out[static_cast<size_t>(y) * static_cast<size_t>(bitmap.cx) +
                    static_cast<size_t>(x)] =
                    b.pixels[static_cast<size_t>(y) * static_cast<size_t>(b.width) +
                             static_cast<size_t>(image * bitmap.cx + x)];
            }
        }
        return out;
    }
    return {};
}

void Toolbar::InvalidateButton(int index) const {
    const RECT rc = ButtonRect(index);
    InvalidateRect(hwnd, &rc, TRUE);
}

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        return Create(hwnd, lParam);
    }
    // This reference keeps the Toolbar alive until the call returns, even if a parent handling
    // WM_COMMAND destroys the window and WM_NCDESTROY drops the state meanwhile.
    const std::shared_ptr<Toolbar> held = States().Find(hwnd);
    Toolbar* tb = held.get();
    if (tb == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case TB_BUTTONSTRUCTSIZE:
        return 0; // one layout of TBBUTTON is known
    case TB_ADDBITMAP:
        return AddBitmap(*tb, lParam);
    case TB_ADDBUTTONSA:
    case TB_ADDBUTTONSW:
        return Insert(*tb, tb->buttons.size(), wParam, reinterpret_cast<const TBBUTTON*>(lParam));
    case TB_INSERTBUTTONA:
    case TB_INSERTBUTTONW:
        return Insert(*tb, wParam, 1, reinterpret_cast<const TBBUTTON*>(lParam));
    case TB_DELETEBUTTON:
        if (static_cast<int>(wParam) >= tb->Count()) {
            return FALSE;
        }
        tb->buttons.erase(tb->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Buttons after the erased one move down by one, so indexes remembered earlier no longer
        // fit.
        tb->pressed = -1;
        tb->tipButton = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TB_BUTTONCOUNT:
        return tb->Count();
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (out == nullptr || static_cast<int>(wParam) >= tb->Count()) {
            return FALSE;
        }
        *out = tb->buttons[wParam];
        return TRUE;
    }
    case TB_COMMANDTOINDEX:
        return tb->IndexOf(static_cast<int>(wParam));
    case TB_ENABLEBUTTON:
        return SetStateBit(*tb, wParam, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON:
        return SetStateBit(*tb, wParam, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON:
        return SetStateBit(*tb, wParam, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON:
        return SetStateBit(*tb, wParam, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        const int index = tb->IndexOf(static_cast<int>(wParam));
        const BYTE bit = msg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                         : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                         : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                     : TBSTATE_HIDDEN;
        return index >= 0 && (tb->buttons[static_cast<size_t>(index)].fsState & bit) != 0;
    }
    case TB_SETSTATE: {
        const int index = tb->IndexOf(static_cast<int>(wParam));
        if (index < 0) {
            return FALSE;
        }
        tb->buttons[static_cast<size_t>(index)].fsState = static_cast<BYTE>(LOWORD(lParam));
        // The whole state byte is replaced, which may hide or show the button, so the full toolbar
        // is redrawn.
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETSTATE: {
        const int index = tb->IndexOf(static_cast<int>(wParam));
        return index < 0 ? -1 : tb->buttons[static_cast<size_t>(index)].fsState;
    }
    case TB_CHANGEBITMAP: {
        const int index = tb->IndexOf(static_cast<int>(wParam));
        if (index < 0) {
            return FALSE;
        }
        tb->buttons[static_cast<size_t>(index)].iBitmap = static_cast<int>(lParam);
        tb->InvalidateButton(index);
        return TRUE;
    }
    case TB_GETBITMAP: {
        const int index = tb->IndexOf(static_cast<int>(wParam));
        return index < 0 ? -1 : tb->buttons[static_cast<size_t>(index)].iBitmap;
    }
    case TB_SETBUTTONINFOA:
        return SetInfo<TBBUTTONINFOA>(*tb, wParam, lParam);
    case TB_SETBUTTONINFOW:
        return SetInfo<TBBUTTONINFOW>(*tb, wParam, lParam);
    case TB_GETBUTTONINFOA:
        return GetInfo<TBBUTTONINFOA>(*tb, wParam, lParam);
    case TB_GETBUTTONINFOW:
        return GetInfo<TBBUTTONINFOW>(*tb, wParam, lParam);
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
        const int cx = LOWORD(lParam);
        const int cy = HIWORD(lParam);
        // Both sides must be from 1 to kMaxSide. This keeps the divisions by the bitmap width
        // valid and limits the buffer that Picture allocates.
        if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) {
            return FALSE;
        }
        (msg == TB_SETBUTTONSIZE ? tb->button : tb->bitmap) = SIZE{cx, cy};
        Dock(*tb);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETBUTTONSIZE:
        return MAKELONG(tb->button.cx, tb->button.cy);
    case TB_GETITEMRECT:
    case TB_GETRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // TB_GETRECT names the button by command, TB_GETITEMRECT by index.
        const int index =
            msg == TB_GETRECT ? tb->IndexOf(static_cast<int>(wParam)) : static_cast<int>(wParam);
        if (rc == nullptr || index < 0 || index >= tb->Count()) {
            return FALSE;
        }
        *rc = tb->ButtonRect(index);
        return TRUE;
    }
    case TB_HITTEST: {
        const auto* p = reinterpret_cast<const POINT*>(lParam);
        return p == nullptr ? -1 : tb->HitTest(*p);
    }
    case TB_AUTOSIZE:
        Dock(*tb);
        return 0;
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(tb->tooltip);
    case TB_SETTOOLTIPS:
        tb->tooltip = reinterpret_cast<HWND>(wParam);
        return 0;
    case WM_SIZE:
        return 0;
    case WM_PAINT:
        PaintToolbar(*tb);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        return Mouse(*tb, msg, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the press without sending a command. When
        // the toolbar releases the capture itself, pressed is already -1 and this does nothing.
        if (tb->pressed >= 0 && reinterpret_cast<HWND>(lParam) != hwnd) {
            tb->buttons[static_cast<size_t>(tb->pressed)].fsState &= ~TBSTATE_PRESSED;
            tb->InvalidateButton(tb->pressed);
            tb->pressed = -1;
        }
        return 0;
    case WM_DESTROY:
        if (tb->ownTooltip && IsWindow(tb->tooltip)) {
            DestroyWindow(tb->tooltip);
        }
        tb->tooltip = nullptr;
        return 0;
    case WM_NCDESTROY:
        // The state goes only here, as the messages up to WM_NCDESTROY still look it up.
        States().Drop(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tscomctl
