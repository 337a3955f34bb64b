// The status bar: a strip along the bottom of its parent's client area, cut
// into panes by their right edges (-1: to the end), each with a text drawn
// in a sunken frame (SBT_NOBORDERS: none, SBT_POPOUT: raised).
#include "status_bar.h"
#include "control_classes.h"

#include "commctrl.h"
#include "ts_root.h"
#include "wingdi.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tscomctl {
namespace {

// Keeps the panes of each status bar in a map keyed by window and guarded by one mutex. The
// messages that change panes write them under the lock and invalidate the bar; the paint then
// works from a copy. An entry appears the first time a window is looked up and goes with
// WM_NCDESTROY. The mutex isn't recursive, so nothing that could send a message back to a bar may
// run while it is held.
constexpr size_t kMaxParts = 256;

struct Pane {
    int right = -1;
    std::u16string text;
    UINT style = 0;
};

// Starts with one pane reaching to the end, so a bar that never gets SB_SETPARTS can still show
// text in part 0.
struct Bar {
    std::vector<Pane> panes{Pane{}};
};

std::mutex mutex;
std::map<HWND, Bar>& Bars() {
    static std::map<HWND, Bar> bars; // goes with the module when it is unloaded
    return bars;
}

// Keeps the bar along the bottom of its parent's client area.
void Dock(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    RECT rc;
    if (parent != nullptr && GetClientRect(parent, &rc)) {
        MoveWindow(hwnd, 0, rc.bottom - kStatusHeight, rc.right, kStatusHeight, TRUE);
    }
}

// A pane begins at the right edge of the one before it: edges 100, 200 and -1 in a bar 300 wide
// give 0 to 100, 100 to 200 and 200 to 300. The top 2 pixels stay free as a gap above the frames.
RECT PaneRect(HWND hwnd, const std::vector<Pane>& panes, size_t i) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    LONG left = i == 0 ? 0 : panes[i - 1].right;
    LONG right = panes[i].right < 0 ? rc.right : panes[i].right;
    return RECT{left, 2, right, rc.bottom};
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_3DFACE));
    std::vector<Pane> panes;
    {
        // The copy lets the lock go before WM_GETFONT is sent: a parent that answered by sending
        // the bar a message would otherwise deadlock on the mutex.
        std::lock_guard lock(mutex);
        panes = Bars()[hwnd].panes;
    }
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd), WM_GETFONT, 0, 0))) {
        SelectObject(dc, font);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < panes.size(); ++i) {
        RECT pane = PaneRect(hwnd, panes, i);
        if (!(panes[i].style & SBT_NOBORDERS)) {
            DrawEdge(dc, &pane, (panes[i].style & SBT_POPOUT) ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
        }
        // The text is inset from the frame by 3 pixels at the sides and 1 above and below, so it
        // doesn't run over the edges.
        RECT text = pane;
        InflateRect(&text, -3, -1);
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(panes[i].text.c_str()), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    EndPaint(hwnd, &ps);
}

// Returns the length in UTF-16 units without the terminator; a zero buffer asks for the length
// alone. The message carries no buffer size, so the caller must have room for the whole text and
// its terminator.
LRESULT CopyText(const std::u16string& text, LPARAM buffer, bool wide) {
    if (buffer != 0) {
        if (wide) {
            std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(buffer));
            reinterpret_cast<char16_t*>(buffer)[text.size()] = 0;
        } else {
            std::string narrow = tsroot::Narrow(text);
            std::copy(narrow.begin(), narrow.end(), reinterpret_cast<char*>(buffer));
            reinterpret_cast<char*>(buffer)[narrow.size()] = 0;
        }
    }
    return static_cast<LRESULT>(text.size());
}

} // namespace

LRESULT CALLBACK StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        Dock(hwnd);
        return 0;
    case WM_SIZE:
        // The size in the message isn't read; the place is worked out anew from the parent, so a
        // WM_SIZE that the parent merely passes on is enough to dock the bar again.
        Dock(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case SB_SETPARTS: {
        // Needs at least one pane and an array with wParam edges. The upper limit of 256 matches
        // SB_SETTEXT, whose pane number is a single byte.
        if (wParam == 0 || wParam > kMaxParts || lParam == 0) {
            return FALSE;
        }
        const auto* edges = reinterpret_cast<const int*>(lParam);
        {
            std::lock_guard lock(mutex);
            auto& panes = Bars()[hwnd].panes;
            // Panes that remain keep their text and style; added ones start empty, and those
            // beyond the new count are lost with their text.
            panes.resize(wParam);
            for (size_t i = 0; i < wParam; ++i) {
                panes[i].right = edges[i];
            }
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETPARTS: {
        std::lock_guard lock(mutex);
        const auto& panes = Bars()[hwnd].panes;
        auto* edges = reinterpret_cast<int*>(lParam);
        // Copies no more edges than the caller has room for, but the answer is the full count, so
        // a null array is a way to ask how many panes there are.
        for (size_t i = 0; edges != nullptr && i < panes.size() && i < wParam; ++i) {
            edges[i] = panes[i].right;
        }
        return static_cast<LRESULT>(panes.size());
    }
    case SB_SETTEXTA:
    case SB_SETTEXTW: {
        // wParam packs two values: 0x0201 means pane 1 with style 0x0200. A null text pointer
        // empties the pane.
        size_t part = wParam & 0xFF;
        std::u16string text;
        if (lParam != 0) {
            text = msg == SB_SETTEXTW ? std::u16string(reinterpret_cast<const char16_t*>(lParam))
                                      : tsroot::Widen(reinterpret_cast<const char*>(lParam));
        }
        {
            std::lock_guard lock(mutex);
            auto& panes = Bars()[hwnd].panes;
            if (part >= panes.size()) {
                // Left before the invalidation, as nothing has changed.
                return FALSE;
            }
            panes[part].text = text;
            panes[part].style = static_cast<UINT>(wParam & 0xFF00);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTW:
    case SB_GETTEXTLENGTHA:
    case SB_GETTEXTLENGTHW: {
        std::u16string text;
        UINT style = 0;
        {
            std::lock_guard lock(mutex);
            auto& panes = Bars()[hwnd].panes;
            if (wParam >= panes.size()) {
                return 0;
            }
            text = panes[wParam].text;
            style = panes[wParam].style;
        }
        bool lengthOnly = msg == SB_GETTEXTLENGTHA || msg == SB_GETTEXTLENGTHW;
        // The length messages pass no buffer, so the wide flag matters only when text is really
        // copied.
        LRESULT length = CopyText(text, lengthOnly ? 0 : lParam, msg == SB_GETTEXTW);
        // The low word holds the length and the high word the style that SB_SETTEXT stored.
        return MAKELONG(static_cast<WORD>(length), static_cast<WORD>(style));
    }
    case SB_GETRECT: {
        std::lock_guard lock(mutex);
        // Refers to the stored panes without copying, so the lock must be held until the rectangle
        // is worked out.
        const auto& panes = Bars()[hwnd].panes;
        if (wParam >= panes.size() || lParam == 0) {
            return FALSE;
        }
        *reinterpret_cast<RECT*>(lParam) = PaneRect(hwnd, panes, wParam);
        return TRUE;
    }
    case WM_NCDESTROY: {
        std::lock_guard lock(mutex);
        // Without this a later window given the same handle would take over the old panes.
        Bars().erase(hwnd);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tscomctl

void tscomctl::RegisterStatusBarClass() {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StatusBarProc;
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(STATUSCLASSNAMEW);
    RegisterClassW(&wc);
}
