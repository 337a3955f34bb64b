// The header: items with a text, a width and an alignment, laid left to
// right; a press on a divider and a drag change the width of the item left
// of it, announced with HDN_BEGINTRACK, HDN_ITEMCHANGING/HDN_ITEMCHANGED and
// HDN_ENDTRACK (narrow or wide as the parent answers WM_NOTIFYFORMAT).
#include "header_control.h"

#include "commctrl.h"
#include "control_state.h"
#include "control_text.h"
#include "wingdi.h"

#include <algorithm>
#include <vector>

namespace tscomctl {
namespace {

// Keeps a row of items for each header window and runs that window's messages over it. HeaderProc
// finds the window's Header, then answers an item message through Insert, Set or Get, or drives a
// divider drag. In a drag the press stores the item and its old width, moves write the new width
// at once for display, and the release or a lost capture settles it. A width set by message or by
// a finished drag is first put to the parent, whose non-zero answer leaves the old width in force.
constexpr int kMaxItems = 1024;

struct Item {
    std::u16string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
};

struct Header {
    std::vector<Item> items;
    // -1 means no drag is running; the move, release and capture cases all test this before they
    // touch an item.
    int tracking = -1; // the item whose right divider is dragged
    // The left edge of the dragged item in client coordinates, so the new width is the pointer's x
    // minus this.
    int trackStart = 0;
    int trackOriginal = 0; // the width to go back to when the parent refuses the new one
    HFONT font = nullptr;
};

ControlStates<Header>& States() {
    static ControlStates<Header> states;
    return states;
}

// Sums the widths before index, so hidden items of width 0 add nothing. The index must not exceed
// the item count; HeaderProc checks it before calling.
int LeftOf(const Header& h, int index) {
    int x = 0;
    for (int i = 0; i < index; ++i) {
        x += h.items[static_cast<size_t>(i)].width;
    }
    return x;
}

// Copies only the fields named in the mask, so the rest of the item keeps its value or, for a new
// item, its default. A negative width becomes 0, which hides the item.
template <typename HdItem> void Take(Item& item, const HdItem& in) {
    if (in.mask & HDI_WIDTH) {
        item.width = std::max(0, in.cxy);
    }
    if (in.mask & HDI_TEXT) {
        item.text = TextIn(in.pszText);
    }
    if (in.mask & HDI_FORMAT) {
        item.fmt = in.fmt;
    }
    if (in.mask & HDI_LPARAM) {
        item.lParam = in.lParam;
    }
}

// The mirror of Take: the caller's mask chooses what is filled in. For a text the caller must also
// supply pszText and cchTextMax; the copy is cut to that size.
template <typename HdItem> void Give(const Item& item, HdItem& out) {
    if (out.mask & HDI_WIDTH) {
        out.cxy = item.width;
    }
    if (out.mask & HDI_TEXT) {
        TextToBuffer(item.text, out.pszText, out.cchTextMax);
    }
    if (out.mask & HDI_FORMAT) {
        out.fmt = item.fmt;
    }
    if (out.mask & HDI_LPARAM) {
        out.lParam = item.lParam;
    }
}

// A notice about one item with its width; TRUE when the parent refuses a change.
LRESULT NotifyItem(HWND hwnd, UINT codeA, UINT codeW, int index, int width) {
    // The two branches differ only in record type and code. The pitem record lives on this stack
    // and marks only the width as valid, so a parent must not keep the pointer or read other
    // fields from it.
    if (ParentWantsWide(hwnd)) {
        HDITEMW item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        NMHEADERW n{};
        n.iItem = index;
        n.pitem = &item;
        return NotifyParent(hwnd, codeW, &n);
    }
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    NMHEADERA n{};
    n.iItem = index;
    n.pitem = &item;
    return NotifyParent(hwnd, codeA, &n);
}

// Sets an item's width as the user or a caller asks, with the parent's consent.
void ChangeWidth(HWND hwnd, Header& h, int index, int width, int original) {
    // The drag has already written its live width into the item, so a refusal has to put the
    // original back rather than simply return.
    if (NotifyItem(hwnd, HDN_ITEMCHANGINGA, HDN_ITEMCHANGINGW, index, width) != 0) {
        h.items[static_cast<size_t>(index)].width = original;
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    h.items[static_cast<size_t>(index)].width = width;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyItem(hwnd, HDN_ITEMCHANGEDA, HDN_ITEMCHANGEDW, index, width);
}

template <typename HdItem> LRESULT Insert(HWND hwnd, Header& h, WPARAM at, LPARAM lParam) {
    const auto* in = reinterpret_cast<const HdItem*>(lParam);
    if (in == nullptr || h.items.size() >= kMaxItems) {
        return -1;
    }
    Item item;
    Take(item, *in);
    // A position past the end appends: with 3 items, 10 becomes index 3. The index really used is
    // the return value.
    const size_t index = std::min(static_cast<size_t>(at), h.items.size());
    h.items.insert(h.items.begin() + static_cast<std::ptrdiff_t>(index), item);
    InvalidateRect(hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(index);
}

template <typename HdItem> LRESULT Set(HWND hwnd, Header& h, WPARAM at, LPARAM lParam) {
    const auto* in = reinterpret_cast<const HdItem*>(lParam);
    if (in == nullptr || at >= h.items.size()) {
        return FALSE;
    }
    // The change is built on a copy, so when the parent refuses the width, the text, format and
    // lParam sent with it are dropped too. Without HDI_WIDTH the parent is not asked.
    Item changed = h.items[at];
    Take(changed, *in);
    const int index = static_cast<int>(at);
    if ((in->mask & HDI_WIDTH) &&
        NotifyItem(hwnd, HDN_ITEMCHANGINGA, HDN_ITEMCHANGINGW, index, changed.width) != 0) {
        return FALSE;
    }
    h.items[at] = changed;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (in->mask & HDI_WIDTH) {
        NotifyItem(hwnd, HDN_ITEMCHANGEDA, HDN_ITEMCHANGEDW, index, changed.width);
    }
    return TRUE;
}

template <typename HdItem> LRESULT Get(const Header& h, WPARAM at, LPARAM lParam) {
    auto* out = reinterpret_cast<HdItem*>(lParam);
    if (out == nullptr || at >= h.items.size()) {
        return FALSE;
    }
    Give(h.items[at], *out);
    return TRUE;
}

void Paint(HWND hwnd, const Header& h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    // Without a font of its own the header borrows the parent's; if that is null as well, the
    // device context keeps its default font.
    HFONT font = h.font != nullptr
                     ? h.font
                     : reinterpret_cast<HFONT>(SendMessageW(GetParent(hwnd), WM_GETFONT, 0, 0));
    if (font != nullptr) {
        SelectObject(dc, font);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int x = 0;
    for (const Item& item : h.items) {
        RECT rc{x, 0, x + item.width, client.bottom};
        // The position moves on before the hidden-item test, so rc keeps this item's left edge and
        // the next item starts at its right edge.
        x += item.width;
        if (item.width <= 0) {
            continue;
        }
        DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
        RECT text = rc;
        InflateRect(&text, -6, 0);
        const UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                           : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                        : DT_LEFT;
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(item.text.c_str()), -1, &text,
                  align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    EndPaint(hwnd, &ps);
}

// The item whose right divider lies under x, or -1.
int DividerAt(const Header& h, int x) {
    // With widths 50, 0 and 30 the dividers lie at 50, 50 and 80. A press at x = 52 is within 3 of
    // the first two, and the later index 1 is returned, so a hidden item can be dragged open
    // again.
    int right = 0;
    int found = -1;
    for (size_t i = 0; i < h.items.size(); ++i) {
        right += h.items[i].width;
        if (x >= right - kDividerGrip && x <= right + kDividerGrip) {
            found = static_cast<int>(i); // the last one wins over hidden ones before it
        }
    }
    return found;
}

} // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        States().Make(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // This shared pointer keeps the Header alive until the message returns, even if a notice sent
    // below makes the parent destroy the window and WM_NCDESTROY drops the table's entry.
    const std::shared_ptr<Header> held = States().Find(hwnd);
    Header* h = held.get();
    if (h == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // The cast to short keeps the sign: while the mouse is captured the pointer may be left of the
    // window, and 0xFFF6 must read as -10. Only the mouse cases use x.
    const int x = static_cast<short>(LOWORD(lParam));
    switch (msg) {
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(h->items.size());
    case HDM_INSERTITEMA:
        return Insert<HDITEMA>(hwnd, *h, wParam, lParam);
    case HDM_INSERTITEMW:
        return Insert<HDITEMW>(hwnd, *h, wParam, lParam);
    case HDM_SETITEMA:
        return Set<HDITEMA>(hwnd, *h, wParam, lParam);
    case HDM_SETITEMW:
        return Set<HDITEMW>(hwnd, *h, wParam, lParam);
    case HDM_GETITEMA:
        return Get<HDITEMA>(*h, wParam, lParam);
    case HDM_GETITEMW:
        return Get<HDITEMW>(*h, wParam, lParam);
    case HDM_DELETEITEM:
        if (wParam >= h->items.size()) {
            return FALSE;
        }
        h->items.erase(h->items.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case HDM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (rc == nullptr || wParam >= h->items.size()) {
            return FALSE;
        }
        RECT client;
        GetClientRect(hwnd, &client);
        const int left = LeftOf(*h, static_cast<int>(wParam));
        *rc = RECT{left, 0, left + h->items[wParam].width, client.bottom};
        return TRUE;
    }
    case WM_SETFONT:
        h->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) != 0) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(h->font);
    case WM_PAINT:
        Paint(hwnd, *h);
        return 0;
    case WM_LBUTTONDOWN: {
        const int divider = DividerAt(*h, x);
        if (divider < 0) {
            return 0;
        }
        if (NotifyItem(hwnd, HDN_BEGINTRACKA, HDN_BEGINTRACKW, divider,
                       h->items[static_cast<size_t>(divider)].width) != 0) {
            return 0; // the parent keeps the column as it is
        }
        // Tracking starts only after the parent has agreed; until then moves and releases change
        // nothing. The capture keeps the mouse messages coming when the pointer leaves the header.
        h->tracking = divider;
        h->trackStart = LeftOf(*h, divider);
        h->trackOriginal = h->items[static_cast<size_t>(divider)].width;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (h->tracking >= 0 && (wParam & MK_LBUTTON)) {
            // No notice is sent during the drag. With the item starting at 50 and the pointer at
            // 120 the width is 70; left of 50 it stays 0.
            h->items[static_cast<size_t>(h->tracking)].width = std::max(0, x - h->trackStart);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (h->tracking >= 0) {
            const int index = h->tracking;
            // Tracking must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to
            // this window at once; that case would otherwise treat the release as a cancelled drag
            // and restore the old width.
            h->tracking = -1;
            ReleaseCapture();
            const int width = std::max(0, x - h->trackStart);
            NotifyItem(hwnd, HDN_ENDTRACKA, HDN_ENDTRACKW, index, width);
            ChangeWidth(hwnd, *h, index, width, h->trackOriginal);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The capture went to another window in mid-drag, so the drag is cancelled: the old width
        // returns, and neither HDN_ENDTRACK nor a change notice is sent.
        if (h->tracking >= 0 && reinterpret_cast<HWND>(lParam) != hwnd) {
            h->items[static_cast<size_t>(h->tracking)].width = h->trackOriginal;
            h->tracking = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_NCDESTROY:
        States().Drop(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tscomctl
