// Window and client rectangles, moving and sizing, and the relations between
// windows (child, dialog item, next sibling). The rectangles live in the
// desktop's table, so any process reads and moves any window.
#include "frame_metrics.h"
#include "painting.h"
#include "user_internal.h"

#include <algorithm>

using namespace tsuser::detail;

namespace tsuser::detail {

// Client coordinates start at 0, 0, and a frame larger than the window gives an empty area, not a
// negative one. A 100 by 20 window with thick frame and caption has the client rectangle {0, 0,
// 92, 0}, as its frame takes 27 rows.
RECT ClientRectOf(const WindowRecord& r) {
    auto f = InsetsFor(r.style, r.exStyle, r.menuBar != 0);
    RECT rc{0, 0, std::max(0, r.cx - f.left - f.right), std::max(0, r.cy - f.top - f.bottom)};
    return rc;
}

// The screen position of the window's top-left corner.
POINT ScreenOrigin(uint32_t id) {
    // A child's position is relative to its parent's client area, so each step up adds the
    // parent's left and top insets. A child at (10, 10) in a captioned, thick-framed window at
    // (100, 50) lies at (10 + 4 + 100, 10 + 23 + 50) = (114, 83).
    POINT p{0, 0};
    // The limit ends the walk even if the parent links form a loop.
    for (int depth = 0; depth < 64 && id != 0; ++depth) {
        auto r = FindWindowRecord(id);
        if (!r) {
            break;
        }
        p.x += r->x;
        p.y += r->y;
        // Only a child is placed relative to its parent. Any other window already has screen
        // coordinates, and its parent field names its owner.
        if (r->parent == 0 || !(r->style & WS_CHILD)) {
            break;
        }
        auto parent = FindWindowRecord(r->parent);
        if (!parent) {
            break;
        }
        auto f = InsetsFor(parent->style, parent->exStyle, parent->menuBar != 0);
        p.x += f.left;
        p.y += f.top;
        id = r->parent;
    }
    return p;
}

// An unknown window gives (0, 0), so callers that must report failure look the window up first.
POINT ClientOrigin(uint32_t id) {
    POINT p = ScreenOrigin(id);
    if (auto r = FindWindowRecord(id)) {
        auto f = InsetsFor(r->style, r->exStyle, r->menuBar != 0);
        p.x += f.left;
        p.y += f.top;
    }
    return p;
}

} // namespace tsuser::detail

namespace {

// Moves and sizes a window and tells it; a size change invalidates it.
bool Place(HWND hwnd, std::optional<POINT> pos, std::optional<SIZE> size, bool repaint) {
    uint32_t id = Id(hwnd);
    bool moved = false;
    bool sized = false;
    WindowRecord after;
    // The callback only changes the record and notes what differed. Messages go out afterwards,
    // from the copy in after, so their handlers already find the new rectangle in the table.
    bool found = ModifyWindowRecord(id, [&](WindowRecord& r) {
        if (pos && (pos->x != r.x || pos->y != r.y)) {
            r.x = pos->x;
            r.y = pos->y;
            moved = true;
        }
        if (size && (size->cx != r.cx || size->cy != r.cy)) {
            r.cx = std::max<LONG>(0, size->cx);
            r.cy = std::max<LONG>(0, size->cy);
            sized = true;
        }
        after = r;
    });
    if (!found) {
        return false;
    }
    RECT client = ClientRectOf(after);
    if (sized) {
        // WM_SIZE carries the client size, not the window size: width in the low word, height in
        // the high word.
        NotifyWindow(after, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
    if (moved) {
        POINT origin = ClientOrigin(id);
        NotifyWindow(after, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if ((sized || moved) && repaint) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return true;
}

} // namespace

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r || rect == nullptr) {
        return FALSE;
    }
    POINT p = ScreenOrigin(r->id);
    *rect = RECT{p.x, p.y, p.x + r->cx, p.y + r->cy};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r || rect == nullptr) {
        return FALSE;
    }
    *rect = ClientRectOf(*r);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return Place(hwnd, POINT{x, y}, SIZE{width, height}, repaint != FALSE) ? TRUE : FALSE;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!FindWindowRecord(Id(hwnd))) {
        return FALSE;
    }
    // An empty optional tells Place to leave that part alone, so SWP_NOMOVE and SWP_NOSIZE ignore
    // the coordinates passed with them.
    std::optional<POINT> pos;
    std::optional<SIZE> size;
    if (!(flags & SWP_NOMOVE)) {
        pos = POINT{x, y};
    }
    if (!(flags & SWP_NOSIZE)) {
        size = SIZE{cx, cy};
    }
    // Placed before it is shown, so the window appears at its new position and size.
    Place(hwnd, pos, size, !(flags & SWP_NOREDRAW));
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowWindow(hwnd, SW_HIDE);
    }
    // Insets are worked out from the style whenever they are needed, so a changed frame has no
    // stored sizes to update.
    if (flags & SWP_FRAMECHANGED) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    if (point == nullptr || !FindWindowRecord(Id(hwnd))) {
        return FALSE;
    }
    POINT o = ClientOrigin(Id(hwnd));
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    if (point == nullptr || !FindWindowRecord(Id(hwnd))) {
        return FALSE;
    }
    POINT o = ClientOrigin(Id(hwnd));
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Shifts points by the distance between the two client origins; a null window stands for the
// screen. From a client origin at (104, 73) to the screen, each point moves by (104, 73).
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a = from == nullptr ? POINT{0, 0} : ClientOrigin(Id(from));
    POINT b = to == nullptr ? POINT{0, 0} : ClientOrigin(Id(to));
    LONG dx = a.x - b.x;
    LONG dy = a.y - b.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Each offset is cut to 16 bits, so -3 is returned as 0xFFFD and has to be read back as a
    // signed word.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Descendants at any depth count, but a window is not its own child. The climb ends at the first
// window without WS_CHILD, so being owned is not enough.
BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
    uint32_t want = Id(parent);
    uint32_t id = Id(hwnd);
    for (int depth = 0; depth < 64; ++depth) {
        auto r = FindWindowRecord(id);
        if (!r || !(r->style & WS_CHILD) || r->parent == 0) {
            return FALSE;
        }
        if (r->parent == want) {
            return TRUE;
        }
        id = r->parent;
    }
    return FALSE;
}

// Searches direct children only. When several share an id, the first in table order is returned.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    uint32_t parent = Id(dialog);
    for (const auto& r : AllWindowRecords()) {
        if (r.parent == parent && (r.style & WS_CHILD) && r.controlId == id) {
            return Hwnd(r.id);
        }
    }
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    // Gives 0 for an unknown window and for one that isn't a child, the same as a child whose id
    // is 0.
    return r && (r->style & WS_CHILD) ? r->controlId : 0;
}

HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
    auto self = FindWindowRecord(Id(hwnd));
    if (!self) {
        return nullptr;
    }
    // Taken once, so that the child list and the neighbours are worked out from the same snapshot.
    auto all = AllWindowRecords(); // creation order: the Z order of siblings, top first
    auto children = [&](uint32_t parent) {
        std::vector<uint32_t> ids;
        for (const auto& r : all) {
            if (r.parent == parent && (r.style & WS_CHILD)) {
                ids.push_back(r.id);
            }
        }
        return ids;
    };
    if (cmd == GW_CHILD) {
        auto ids = children(self->id);
        return ids.empty() ? nullptr : Hwnd(ids.front());
    }
    if (cmd == GW_OWNER) {
        // The parent field serves two purposes: the parent of a child, the owner of any other
        // window.
        return (self->style & WS_CHILD) ? nullptr : Hwnd(self->parent);
    }
    if (!(self->style & WS_CHILD)) {
        return nullptr;
    }
    auto ids = children(self->parent);
    auto it = std::find(ids.begin(), ids.end(), self->id);
    switch (cmd) {
    case GW_HWNDFIRST:
        return Hwnd(ids.front());
    case GW_HWNDLAST:
        return Hwnd(ids.back());
    case GW_HWNDNEXT:
        return it + 1 == ids.end() ? nullptr : Hwnd(*(it + 1));
    case GW_HWNDPREV:
        return it == ids.begin() ? nullptr : Hwnd(*(it - 1));
    default:
        return nullptr;
    }
}
