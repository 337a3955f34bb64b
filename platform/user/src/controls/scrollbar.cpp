// SCROLLBAR controls and the scroll values of a window's own bars, which the
// frame draws beside the client area. A click on an arrow, on the track
// beside the thumb, or a drag of the thumb tells the parent WM_HSCROLL
// (WM_VSCROLL) and then SB_ENDSCROLL; the position changes only when the
// parent sets it, as on Windows.
#include "controls.h"

#include "user_internal.h"
#include "wingdi.h"

#include <algorithm>
#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

// Keeps the range, page and position of each scroll bar and draws and operates the control form.
// Values are stored per window and bar, so a window's horizontal and vertical bars and a control's
// own are separate entries. The Set functions all go through ApplyScrollInfo, which keeps the
// position within range; painting and hit testing derive the same layout from those values. Mouse
// input only sends messages to the parent, which must call a Set function to move the thumb.
struct ScrollState {
    int min = 0;
    int max = 100;
    int pos = 0;
    UINT page = 0;
    int trackPos = 0;
    bool dragging = false;

    // The highest position: a page shows the last nPage positions at once.
    int Top() const {
        // With a range of 0 to 100 and a page of 10, the highest position is 100 - 10 + 1 = 91. A
        // page of 0 or 1 leaves it at 100, and one larger than the range gives the lowest
        // position.
        const int hi = std::max(min, max);
        return page > 1 ? std::max(std::min(min, max), hi - static_cast<int>(page) + 1) : hi;
    }
    // The range may be given in reverse, so the lower bound is the smaller end. Top() is never
    // below it, which std::clamp requires.
    void Clamp() { pos = std::clamp(pos, std::min(min, max), Top()); }
};

// Not recursive, so it must be released before the parent is told anything: its handler usually
// calls SetScrollPos or GetScrollInfo, which lock it again.
std::mutex mutex;
std::map<std::pair<uint32_t, int>, ScrollState>& States() {
    static auto* states = new std::map<std::pair<uint32_t, int>, ScrollState>;
    return *states;
}

// Returns a copy; a bar that was never set up starts with the default range 0 to 100.
ScrollState Get(HWND hwnd, int bar) {
    std::lock_guard lock(mutex);
    return States()[{Id(hwnd), bar}];
}

bool Vertical(HWND hwnd) {
    return (GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

// The track's length and where the thumb starts along it, in pixels.
struct Layout {
    int length = 0; // the whole bar
    int arrow = 0;  // each arrow's length
    int thumb = 0;  // the thumb's start
    int thumbLength = 0;
};

// For a horizontal bar of 200 by 16 pixels, range 0 to 100, no page and position 50, arrows and
// thumb are 16 long, the track is 200 - 32 - 16 = 152, and the thumb starts at 16 + 50 * 152 / 100
// = 92.
Layout LayoutIn(const RECT& rc, bool vertical, const ScrollState& s) {
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    Layout l;
    l.length = vertical ? height : width;
    // Arrows are square, but shrink to half the bar each when it is too short for both.
    l.arrow = std::min(vertical ? width : height, l.length / 2);
    l.thumbLength = l.arrow;
    // The pixels the thumb's start can travel, so its own length is taken off as well; zero when
    // there is no room.
    int track = std::max(0, l.length - 2 * l.arrow - l.thumbLength);
    // At least 1, so that a range with equal ends doesn't divide by zero.
    int range = std::max(1, s.Top() - std::min(s.min, s.max));
    l.thumb = l.arrow + static_cast<int>(static_cast<long long>(s.pos - s.min) * track / range);
    return l;
}

Layout LayoutOf(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return LayoutIn(rc, Vertical(hwnd), Get(hwnd, SB_CTL));
}

// Arrows and thumb raised on the track, within area of dc.
void DrawBar(HDC dc, const RECT& area, bool vertical, const ScrollState& s) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_SCROLLBAR));
    Layout l = LayoutIn(area, vertical, s);
    auto part = [&](int from, int length) {
        return vertical ? RECT{area.left, area.top + from, area.right, area.top + from + length}
                        : RECT{area.left + from, area.top, area.left + from + length, area.bottom};
    };
    for (RECT r :
         {part(0, l.arrow), part(l.length - l.arrow, l.arrow), part(l.thumb, l.thumbLength)}) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    }
}

// The left and right scroll codes have the same values as the up and down ones, so one set serves
// both directions. The message carries just 16 bits of the position: 70000 arrives as 4464, and
// the parent needs GetScrollInfo for the full value.
void Tell(HWND hwnd, WORD code, int pos) {
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) {
        SendMessageW(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
    }
}

// The position the thumb's start at pixel p stands for.
int PositionAt(HWND hwnd, int p) {
    Layout l = LayoutOf(hwnd);
    ScrollState s = Get(hwnd, SB_CTL);
    int track = std::max(1, l.length - 2 * l.arrow - l.thumbLength);
    // Takes the thumb to be centred on p and keeps it on the track. In a 200 pixel bar with arrows
    // and thumb of 16, range 0 to 100 and no page, p = 100 gives 100 - 16 - 8 = 76, and 76 * 100 /
    // 152 = 50.
    int offset = std::clamp(p - l.arrow - l.thumbLength / 2, 0, track);
    return s.min + static_cast<int>(static_cast<long long>(offset) * (s.max - s.min) / track);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    // No background fill is needed, since DrawBar covers the whole area with the track colour
    // first.
    PrepareControlDc(hwnd, dc, WM_CTLCOLORSCROLLBAR, false);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawBar(dc, rc, Vertical(hwnd), Get(hwnd, SB_CTL));
    EndPaint(hwnd, &ps);
}

} // namespace

namespace tsuser::detail {

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Read as signed, because during a captured drag the mouse can be left of or above the control
    // and the coordinate negative. Only the mouse messages use it.
    int along =
        Vertical(hwnd) ? static_cast<SHORT>(HIWORD(lParam)) : static_cast<SHORT>(LOWORD(lParam));
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    // A quick second click arrives as a double click and must scroll like the first.
    case WM_LBUTTONDBLCLK: {
        Layout l = LayoutOf(hwnd);
        if (along < l.arrow) {
            Tell(hwnd, SB_LINELEFT, 0);
        } else if (along >= l.length - l.arrow) {
            Tell(hwnd, SB_LINERIGHT, 0);
        } else if (along < l.thumb) {
            Tell(hwnd, SB_PAGELEFT, 0);
        } else if (along >= l.thumb + l.thumbLength) {
            Tell(hwnd, SB_PAGERIGHT, 0);
        } else {
            // A press on the thumb starts a drag and tells the parent nothing yet; SB_ENDSCROLL
            // follows when the button is released. The capture keeps mouse messages coming while
            // the pointer is outside the bar.
            std::lock_guard lock(mutex);
            States()[{Id(hwnd), SB_CTL}].dragging = true;
            SetCapture(hwnd);
            return 0;
        }
        Tell(hwnd, SB_ENDSCROLL, 0);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (Get(hwnd, SB_CTL).dragging) {
            const int at = PositionAt(hwnd, along);
            {
                // Stored before the parent is told, so that its SB_THUMBTRACK handler can read the
                // full position with SIF_TRACKPOS. The lock ends with this block because that
                // handler locks it again.
                std::lock_guard lock(mutex);
                States()[{Id(hwnd), SB_CTL}].trackPos = at;
            }
            Tell(hwnd, SB_THUMBTRACK, at);
        }
        return 0;
    case WM_LBUTTONUP:
        if (Get(hwnd, SB_CTL).dragging) {
            {
                std::lock_guard lock(mutex);
                // Cleared first, so mouse moves that arrive while the parent handles the messages
                // below no longer count as dragging.
                States()[{Id(hwnd), SB_CTL}].dragging = false;
            }
            ReleaseCapture();
            Tell(hwnd, SB_THUMBPOSITION, PositionAt(hwnd, along));
            Tell(hwnd, SB_ENDSCROLL, 0);
        }
        return 0;
    case SBM_SETPOS:
        // Like the function it calls, this answers with the position before the change.
        return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
        return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
        return SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam),
                              FALSE);
    case SBM_GETRANGE:
        return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wParam),
                              reinterpret_cast<int*>(lParam));
    case WM_NCDESTROY: {
        std::lock_guard lock(mutex);
        States().erase({Id(hwnd), SB_CTL});
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void DrawWindowScrollBar(HWND hwnd, int bar, HDC dc, const RECT& area) {
    // The direction comes from bar and not from the style, because SBS_VERT has its meaning only
    // for scroll bar controls.
    DrawBar(dc, area, bar == SB_VERT, Get(hwnd, bar));
}

} // namespace tsuser::detail

namespace {

struct Positions {
    int before;
    int after;
};

// The body of SetScrollInfo, SetScrollPos and SetScrollRange: the values
// info's mask names, clamped, then a repaint on redraw. The positions before
// and after are read under the same lock as the change.
Positions ApplyScrollInfo(HWND hwnd, int bar, const SCROLLINFO& info, BOOL redraw) {
    Positions p{};
    {
        std::lock_guard lock(mutex);
        auto& s = States()[{Id(hwnd), bar}];
        p.before = s.pos;
        if (info.fMask & SIF_RANGE) {
            s.min = info.nMin;
            s.max = info.nMax;
        }
        if (info.fMask & SIF_PAGE) {
            s.page = info.nPage;
        }
        if (info.fMask & SIF_POS) {
            s.pos = info.nPos;
        }
        // Done once after all fields are in, so a new position is judged by the new range and
        // page. A change of range alone can also move the position: setting 0 to 50 while it is 80
        // brings it to 50.
        s.Clamp();
        p.after = s.pos;
    }
    if (redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return p;
}

} // namespace

int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    // Without the window test, the lookup would create an entry for a handle that no longer
    // exists.
    if (!IsWindow(hwnd) || info == nullptr) {
        return 0;
    }
    // Returns the position after clamping, which may differ from the one asked for; SetScrollPos
    // returns the one before.
    return ApplyScrollInfo(hwnd, bar, *info, redraw).after;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!IsWindow(hwnd) || info == nullptr) {
        return FALSE;
    }
    ScrollState s = Get(hwnd, bar);
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE) {
        info->nPage = s.page;
    }
    if (info->fMask & SIF_POS) {
        info->nPos = s.pos;
    }
    if (info->fMask & SIF_TRACKPOS) {
        // Differs from nPos only during a thumb drag, when the position itself waits for the
        // parent to set it.
        info->nTrackPos = s.dragging ? s.trackPos : s.pos;
    }
    return TRUE;
}

int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (!IsWindow(hwnd)) {
        return 0;
    }
    SCROLLINFO info{};
    info.fMask = SIF_POS;
    info.nPos = pos;
    return ApplyScrollInfo(hwnd, bar, info, redraw).before;
}

int WINAPI GetScrollPos(HWND hwnd, int bar) {
    return IsWindow(hwnd) ? Get(hwnd, bar).pos : 0;
}

BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    SCROLLINFO info{};
    // Only the range is named in the mask, so the page stays as it was and the position changes
    // only if it falls outside.
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    ApplyScrollInfo(hwnd, bar, info, redraw);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    // Both ends come from one copy, so they belong together even if another thread changes the
    // range meanwhile.
    ScrollState s = Get(hwnd, bar);
    if (minPos != nullptr) {
        *minPos = s.min;
    }
    if (maxPos != nullptr) {
        *maxPos = s.max;
    }
    return TRUE;
}
