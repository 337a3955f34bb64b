// COMBOBOX as a drop-down list: a list of strings with item data and a
// selection. A click opens the list (CBN_DROPDOWN) as a popup window under
// the box; a click on a row selects it (CBN_SELCHANGE when it changed) and
// closes the list (CBN_CLOSEUP). Up and Down move the selection.
#include "controls.h"

#include "user_internal.h"
#include "wingdi.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <mutex>
#include <vector>

using namespace tsuser::detail;

namespace {

// Keeps the items and selection of each combo box in a map and shows them through two window
// procedures, one for the box and one for its popup list. The popup holds no data: it finds the
// box with GetParent and reads the box's state. User input goes through Choose, which notifies the
// parent, while the CB_ messages that set the selection do so silently. State is touched inside
// With, and painting and notifications happen after the lock is released. Row drawing, hit testing
// and the popup's height share this one item height, so they must change together.
constexpr int kItemHeight = 16;

struct Item {
    std::u16string text;
    LPARAM data = 0;
};

struct ComboState {
    std::vector<Item> items;
    // Either CB_ERR or a valid index into items. Paint indexes without a check of its upper bound,
    // so code that adds or removes items must adjust this too.
    int selected = CB_ERR;
    // The open popup, or null while the list is closed.
    HWND list = nullptr;
};

std::recursive_mutex mutex;
std::map<uint32_t, ComboState>& States() {
    static auto* states = new std::map<uint32_t, ComboState>; // outlives thread-exit clean-up
    return *states;
}

// Runs fn on the window's state under the lock and returns its result by value, creating an empty
// state on first use. References into the state must not be kept past the call. The mutex is
// recursive, so the same thread may enter again.
template <typename Fn> auto With(HWND hwnd, Fn fn) {
    std::lock_guard lock(mutex);
    return fn(States()[Id(hwnd)]);
}

void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

void CloseList(HWND combo) {
    // Takes the handle and clears it in one step, before the window is destroyed. A nested or
    // repeated call then finds null and does nothing, so CBN_CLOSEUP is sent once per opened list.
    HWND list = With(combo, [](ComboState& s) { return std::exchange(s.list, nullptr); });
    if (list != nullptr) {
        DestroyWindow(list);
        NotifyParent(combo, CBN_CLOSEUP);
    }
}

void OpenList(HWND combo) {
    if (With(combo, [](ComboState& s) { return s.list != nullptr; })) {
        return;
    }
    // Sent before the items are counted, so a parent that fills the list in its CBN_DROPDOWN
    // handler gets a popup of the right height.
    NotifyParent(combo, CBN_DROPDOWN);
    RECT rc;
    GetWindowRect(combo, &rc);
    int count = With(combo, [](ComboState& s) { return static_cast<int>(s.items.size()); });
    // The popup hangs from the bottom edge of the box and is as wide as the box. Three items give
    // 3 * 16 + 2 = 50 pixels; an empty list still gets one row, 18 pixels.
    HWND list = CreateWindowExW(0, u"ComboLBox", u"", WS_POPUP | WS_BORDER, rc.left, rc.bottom,
                                rc.right - rc.left, std::max(1, count) * kItemHeight + 2, combo,
                                nullptr, nullptr, nullptr);
    if (list == nullptr) {
        return;
    }
    With(combo, [&](ComboState& s) { return s.list = list; });
    // SW_SHOWNA shows the popup without activating it, so the focus can stay on the box.
    ShowWindow(list, SW_SHOWNA);
}

// Selects an item as the user does: CBN_SELCHANGE when it changed.
void Choose(HWND combo, int index) {
    bool changed = With(combo, [&](ComboState& s) {
        // An index out of range or already selected is dropped without a repaint or notification,
        // so callers may pass now + 1 or a clicked row unchecked.
        if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.selected) {
            return false;
        }
        s.selected = index;
        return true;
    });
    if (changed) {
        Redraw(combo);
        NotifyParent(combo, CBN_SELCHANGE);
    }
}

int Insert(HWND hwnd, int at, std::u16string text) {
    bool sorted = (GetWindowLongA(hwnd, GWL_STYLE) & CBS_SORT) != 0;
    return With(hwnd, [&](ComboState& s) {
        auto n = static_cast<int>(s.items.size());
        if (sorted) {
            // upper_bound places the new text after any equal ones, so duplicates keep the order
            // they were added in. The comparison is by code unit, which puts "Z" before "a".
            auto it = std::upper_bound(s.items.begin(), s.items.end(), text,
                                       [](const std::u16string& t, const Item& i) { return t < i.text; });
            at = static_cast<int>(it - s.items.begin());
        } else if (at < 0 || at > n) {
            // Without sorting, a negative or too large position means the end; CB_ADDSTRING relies
            // on this by passing -1.
            at = n;
        }
        s.items.insert(s.items.begin() + at, Item{std::move(text), 0});
        // Keeps the same item selected: with item 2 selected, an insertion at 1 moves the
        // selection to 3. CB_ERR is below any position and stays as it is.
        if (s.selected >= at) {
            ++s.selected;
        }
        return at;
    });
}

int Find(HWND hwnd, int after, const std::u16string& text, bool exact) {
    return With(hwnd, [&](ComboState& s) {
        auto n = static_cast<int>(s.items.size());
        for (int k = 1; k <= n; ++k) {
            // The search begins after the given item, wraps round and tests that item last: with 5
            // items and after = 2 the order is 3, 4, 0, 1, 2. A negative start searches from 0 to
            // the end.
            int i = (after + k + n) % n;
            if (after < 0) {
                i = k - 1;
            }
            const auto& t = s.items[static_cast<size_t>(i)].text;
            // A prefix search needs a text at least as long as the one sought, an exact search one
            // of equal length. This also keeps t[c] in range in the loop below.
            bool match = exact ? t.size() == text.size() : t.size() >= text.size();
            for (size_t c = 0; match && c < text.size(); ++c) {
                // Only ASCII letters are compared without regard to case; other characters must be
                // identical.
                char16_t a = t[c] < 0x80 ? static_cast<char16_t>(std::tolower(t[c])) : t[c];
                char16_t b = text[c] < 0x80 ? static_cast<char16_t>(std::tolower(text[c])) : text[c];
                match = a == b;
            }
            if (match) {
                return i;
            }
        }
        return static_cast<int>(CB_ERR);
    });
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    PrepareControlDc(hwnd, dc, WM_CTLCOLOREDIT);
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT button{rc.right - 16, rc.top, rc.right, rc.bottom};
    FillRect(dc, &button, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &button, EDGE_RAISED, BF_RECT);
    std::u16string text = With(hwnd, [](ComboState& s) {
        return s.selected >= 0 ? s.items[static_cast<size_t>(s.selected)].text : std::u16string();
    });
    RECT label{rc.left + 2, rc.top, rc.right - 16, rc.bottom};
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &label,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    EndPaint(hwnd, &ps);
}

void PaintList(HWND list) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    if (dc == nullptr) {
        return;
    }
    HWND combo = GetParent(list);
    // Copies the items and selection, so the drawing below, which also sends a message to the box,
    // runs without the lock.
    auto [items, selected] = With(combo, [](ComboState& s) { return std::make_pair(s.items, s.selected); });
    RECT rc;
    GetClientRect(list, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0))) {
        SelectObject(dc, font);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        RECT row{rc.left, static_cast<LONG>(i) * kItemHeight, rc.right,
                 static_cast<LONG>(i + 1) * kItemHeight};
        bool on = static_cast<int>(i) == selected;
        if (on) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, GetSysColor(on ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        row.left += 2;
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(items[i].text.c_str()), -1, &row,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    EndPaint(list, &ps);
}

} // namespace

namespace tsuser::detail {

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        PaintList(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        HWND combo = GetParent(hwnd);
        // Turns the vertical position into a row: y = 35 gives 35 / 16 = 2. A row past the last
        // item changes nothing, but the list still closes.
        int row = static_cast<SHORT>(HIWORD(lParam)) / kItemHeight;
        // The selection is updated and CBN_SELCHANGE sent before the list closes. The box's handle
        // was fetched first, because CloseList destroys this window.
        Choose(combo, row);
        NotifyParent(combo, CBN_SELENDOK);
        CloseList(combo);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT font = 0;
    if (FontMessage(hwnd, msg, wParam, &font)) {
        return font;
    }
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (With(hwnd, [](ComboState& s) { return s.list != nullptr; })) {
            CloseList(hwnd);
        } else {
            OpenList(hwnd);
        }
        return 0;
    case WM_KEYDOWN: {
        int now = With(hwnd, [](ComboState& s) { return s.selected; });
        if (wParam == VK_DOWN) {
            // With nothing selected, now is -1, so Down picks item 0; Up does too, through the
            // max. Past the last item, Choose ignores the move.
            Choose(hwnd, now + 1);
        } else if (wParam == VK_UP) {
            Choose(hwnd, std::max(0, now - 1));
        }
        return 0;
    }
    case WM_SETFOCUS:
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case CB_ADDSTRING:
        Redraw(hwnd);
        return Insert(hwnd, -1, StringParam(lParam));
    case CB_INSERTSTRING:
        Redraw(hwnd);
        return Insert(hwnd, static_cast<int>(wParam), StringParam(lParam));
    case CB_DELETESTRING:
        Redraw(hwnd);
        return With(hwnd, [&](ComboState& s) -> LRESULT {
            auto i = static_cast<size_t>(wParam);
            if (i >= s.items.size()) {
                return CB_ERR;
            }
            s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(i));
            if (s.selected == static_cast<int>(i)) {
                // Deleting the selected item clears the selection; deleting one before it shifts
                // the index down, so with 3 selected, removing item 1 leaves 2. The result is the
                // number of items left.
                s.selected = CB_ERR;
            } else if (s.selected > static_cast<int>(i)) {
                --s.selected;
            }
            return static_cast<LRESULT>(s.items.size());
        });
    case CB_RESETCONTENT:
        With(hwnd, [](ComboState& s) {
            s.items.clear();
            s.selected = CB_ERR;
            return 0;
        });
        Redraw(hwnd);
        return 0;
    case CB_GETCOUNT:
        return With(hwnd, [](ComboState& s) { return static_cast<LRESULT>(s.items.size()); });
    case CB_GETCURSEL:
        return With(hwnd, [](ComboState& s) { return static_cast<LRESULT>(s.selected); });
    case CB_SETCURSEL: {
        LRESULT r = With(hwnd, [&](ComboState& s) -> LRESULT {
            auto i = static_cast<int>(wParam);
            // An index out of range, -1 included, clears the selection and returns CB_ERR. No
            // CBN_SELCHANGE is sent.
            s.selected = i >= 0 && i < static_cast<int>(s.items.size()) ? i : CB_ERR;
            return s.selected;
        });
        Redraw(hwnd);
        return r;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
        // The optional tells an index out of range from an item whose text is empty. The text is
        // copied, so CopyOut runs after the lock is released.
        auto text = With(hwnd, [&](ComboState& s) -> std::optional<std::u16string> {
            if (wParam >= s.items.size()) {
                return std::nullopt;
            }
            return s.items[wParam].text;
        });
        if (!text) {
            return CB_ERR;
        }
        return msg == CB_GETLBTEXTLEN ? static_cast<LRESULT>(text->size()) : CopyOut(*text, lParam, 0);
    }
    case CB_GETITEMDATA:
        return With(hwnd, [&](ComboState& s) -> LRESULT {
            return wParam < s.items.size() ? s.items[wParam].data : CB_ERR;
        });
    case CB_SETITEMDATA:
        return With(hwnd, [&](ComboState& s) -> LRESULT {
            if (wParam >= s.items.size()) {
                return CB_ERR;
            }
            s.items[wParam].data = lParam;
            return TRUE;
        });
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return Find(hwnd, static_cast<int>(wParam), StringParam(lParam), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        // Matches by prefix and, unlike Choose, selects without notifying the parent. If nothing
        // matches, the selection stays.
        int i = Find(hwnd, static_cast<int>(wParam), StringParam(lParam), false);
        if (i != CB_ERR) {
            With(hwnd, [&](ComboState& s) { return s.selected = i; });
            Redraw(hwnd);
        }
        return i;
    }
    case CB_SHOWDROPDOWN:
        if (wParam) {
            OpenList(hwnd);
        } else {
            CloseList(hwnd);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return With(hwnd, [](ComboState& s) { return s.list != nullptr ? TRUE : FALSE; });
    case CB_GETITEMHEIGHT:
        return kItemHeight;
    case CB_SETITEMHEIGHT:
        return 0;
    case WM_DESTROY:
        // Must run while the state still exists, as the popup's handle is stored there.
        // WM_NCDESTROY arrives later and erases the entry.
        CloseList(hwnd);
        return 0;
    case WM_NCDESTROY: {
        std::lock_guard lock(mutex);
        States().erase(Id(hwnd));
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tsuser::detail
