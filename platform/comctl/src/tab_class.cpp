// The tab control's messages: the tabs as items, the current tab, hit tests,
// the display area, and the change of tab by mouse or arrow keys with
// TCN_SELCHANGING (refusable) and TCN_SELCHANGE to the parent.
#include "control_classes.h"
#include "control_state.h"
#include "control_text.h"
#include "tab_control.h"

#include "ts_root.h"
#include "wingdi.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace tscomctl {
namespace {

// Holds one TabStrip per tab window in a map behind a mutex and answers the tab messages from it.
// The handlers read or change a strip in short locked steps, then notify the parent, measure or
// invalidate with the lock released. User input goes through ChangeTo, which asks the parent
// first; the TCM_ messages change the strip directly and send no notification. The current and
// focus indexes are adjusted with each insertion and deletion so that they stay on the same tabs,
// and are -1 when there are none.
std::mutex mutex;
std::map<HWND, TabStrip>& Strips() {
    static std::map<HWND, TabStrip> strips; // goes with the module when it is unloaded
    return strips;
}

// Runs fn on the strip with the lock held, creating an empty strip for a window not seen before.
// The mutex isn't recursive: fn must not call WithStrip or TabsOf, nor send a message that could
// come back to the tab. The result is returned by value, so no reference to the strip outlives the
// lock.
template <typename Fn> auto WithStrip(HWND tab, Fn fn) {
    std::lock_guard lock(mutex);
    return fn(Strips()[tab]);
}

// NotifyParent fills in the header. The answer is the parent's, or 0 without a parent, which
// counts as consent to TCN_SELCHANGING.
LRESULT Notify(HWND tab, UINT code) {
    NMHDR header{};
    return NotifyParent(tab, code, &header);
}

// A change of tab as the user makes it: the parent may keep the current one.
void ChangeTo(HWND tab, int index) {
    int count = WithStrip(tab, [](TabStrip& s) { return static_cast<int>(s.items.size()); });
    int current = WithStrip(tab, [](TabStrip& s) { return s.current; });
    // Callers pass unchecked indexes and rely on this test: -1 from a click beside the tabs, or
    // one step past either end from the arrow keys. Choosing the current tab again sends nothing.
    if (index < 0 || index >= count || index == current) {
        return;
    }
    // Sent with the lock released, because a parent typically asks for TCM_GETCURSEL in reply,
    // which takes the same mutex. At this point the strip still has the old tab; by TCN_SELCHANGE
    // it has the new one.
    if (Notify(tab, TCN_SELCHANGING) != 0) {
        return;
    }
    WithStrip(tab, [&](TabStrip& s) {
        s.current = index;
        s.focus = index;
        return 0;
    });
    InvalidateRect(tab, nullptr, TRUE);
    Notify(tab, TCN_SELCHANGE);
}

int HitTest(HWND tab, POINT at) {
    // Works on a copy, so the tabs are measured without holding the lock.
    TabStrip strip = TabsOf(tab);
    auto rects = TabRects(tab, strip);
    for (size_t i = 0; i < rects.size(); ++i) {
        if (PtInRect(&rects[i], at)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Gives a copy of the item, or nothing for an index out of range, so callers can read it after the
// lock is gone.
std::optional<TabItem> ItemAt(HWND tab, int index) {
    return WithStrip(tab, [&](TabStrip& s) -> std::optional<TabItem> {
        if (index < 0 || index >= static_cast<int>(s.items.size())) {
            return std::nullopt;
        }
        return s.items[static_cast<size_t>(index)];
    });
}

// TCITEMA and TCITEMW differ only in the type of pszText.
LRESULT SetItem(HWND tab, int index, const TCITEMW* item, bool wide, bool insert) {
    if (item == nullptr) {
        // Insertion reports failure as -1, since 0 is a valid index there; setting reports FALSE.
        return insert ? -1 : FALSE;
    }
    TabItem value;
    // Setting starts from the stored item, so fields the mask leaves out keep their values;
    // inserting starts from a default item.
    if (!insert) {
        auto known = ItemAt(tab, index);
        if (!known) {
            return FALSE;
        }
        value = *known;
    }
    if (item->mask & TCIF_TEXT) {
        const void* text = item->pszText;
        value.text = wide ? TextIn(static_cast<const char16_t*>(text))
                          : TextIn(static_cast<const char*>(text));
    }
    if (item->mask & TCIF_PARAM) {
        value.param = item->lParam;
    }
    if (item->mask & TCIF_IMAGE) {
        value.image = item->iImage;
    }
    if (item->mask & TCIF_STATE) {
        // Only bits in dwStateMask change: state 0101 with mask 0011 and new bits 0010 becomes
        // 0110.
        value.state = (value.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
    }
    LRESULT result = WithStrip(tab, [&](TabStrip& s) -> LRESULT {
        auto count = static_cast<int>(s.items.size());
        if (!insert) {
            s.items[static_cast<size_t>(index)] = value;
            return TRUE;
        }
        if (index < 0) {
            return -1;
        }
        // An index past the end appends: 10 in a strip of three becomes 3, and 3 is what the
        // caller gets back.
        index = std::min(index, count);
        s.items.insert(s.items.begin() + index, value);
        // The first tab inserted becomes current. Later ones push the index along so the same tab
        // stays current: with tab 1 current, inserting at 1 makes it 2, while inserting at 2
        // leaves it alone.
        if (s.current < 0) {
            s.current = 0;
        } else if (s.current >= index) {
            ++s.current;
        }
        if (s.focus < 0) {
            s.focus = s.current;
        } else if (s.focus >= index) {
            ++s.focus;
        }
        return index;
    });
    InvalidateRect(tab, nullptr, TRUE);
    return result;
}

LRESULT GetItem(HWND tab, int index, TCITEMW* item, bool wide) {
    if (item == nullptr) {
        return FALSE;
    }
    auto known = ItemAt(tab, index);
    if (!known) {
        return FALSE;
    }
    const TabItem& value = *known;
    // A cchTextMax of 0 must not get through: the narrow branch subtracts 1 and turns the result
    // into a size_t, which would become huge.
    if ((item->mask & TCIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
        if (wide) {
            TextToBuffer(value.text, reinterpret_cast<char16_t*>(item->pszText), item->cchTextMax);
        } else {
            // Cut at cchTextMax - 1 bytes even inside a character, as the tab
            // control always has; TextToBuffer would stop short of it.
            auto room = static_cast<size_t>(item->cchTextMax - 1);
            // With cchTextMax 5, "Settings" is cut to the 4 bytes "Sett", leaving the fifth for
            // the terminator.
            std::string text = tsroot::Narrow(value.text).substr(0, room);
            auto* out = reinterpret_cast<char*>(item->pszText);
            std::copy(text.begin(), text.end(), out);
            out[text.size()] = 0;
        }
    }
    if (item->mask & TCIF_PARAM) {
        item->lParam = value.param;
    }
    if (item->mask & TCIF_IMAGE) {
        item->iImage = value.image;
    }
    if (item->mask & TCIF_STATE) {
        // Only the state bits the caller asked for are returned; the others read as 0.
        item->dwState = value.state & item->dwStateMask;
    }
    return TRUE;
}

LRESULT DeleteItem(HWND tab, int index) {
    BOOL done = WithStrip(tab, [&](TabStrip& s) {
        if (index < 0 || index >= static_cast<int>(s.items.size())) {
            return FALSE;
        }
        s.items.erase(s.items.begin() + index);
        // Runs after the erase, so the size is already the new one. With three tabs and the last
        // current, deleting it gives min(2, 1) = 1, its left neighbour; deleting tab 0 instead
        // moves 2 down to 1. If a middle tab is current and deleted, the index stays and now means
        // the tab that followed.
        auto fix = [&](int& i) {
            if (i == index) {
                i = s.items.empty() ? -1 : std::min(index, static_cast<int>(s.items.size()) - 1);
            } else if (i > index) {
                --i;
            }
        };
        fix(s.current);
        fix(s.focus);
        return TRUE;
    });
    InvalidateRect(tab, nullptr, TRUE);
    return done;
}

// Between the window's rectangle and its display area (larger: the other way).
void AdjustRect(HWND tab, BOOL larger, RECT* rc) {
    // For a row height of 20, the window rectangle 0, 0, 200, 100 becomes the display area 4, 26,
    // 196, 96; with larger set, the same amounts are applied outwards and lead back.
    int row = TabRowHeight(tab, TabsOf(tab));
    int sign = larger ? -1 : 1;
    rc->left += sign * 4;
    rc->top += sign * (row + 6);
    rc->right -= sign * 4;
    rc->bottom -= sign * 4;
}

} // namespace

// Returns a whole copy of the strip, so that painting and measuring can take their time without
// the lock; later changes don't show in it.
TabStrip TabsOf(HWND tab) {
    return WithStrip(tab, [](TabStrip& s) { return s; });
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        PaintTabs(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return TRUE; // the paint fills everything
    case WM_SETFONT:
        WithStrip(hwnd, [&](TabStrip& s) {
            s.font = reinterpret_cast<HFONT>(wParam);
            return 0;
        });
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(WithStrip(hwnd, [](TabStrip& s) { return s.font; }));
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between controls, and WM_KEYDOWN
        // wouldn't see them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        int hit = HitTest(
            hwnd, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        // TCS_FOCUSNEVER only keeps the focus where it is; the click still changes the tab.
        if (!(GetWindowLongA(hwnd, GWL_STYLE) & TCS_FOCUSNEVER)) {
            SetFocus(hwnd);
        }
        ChangeTo(hwnd, hit);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            int current = WithStrip(hwnd, [](TabStrip& s) { return s.current; });
            // The ends don't wrap: left from tab 0 asks for -1, which ChangeTo drops. With no
            // current tab, right asks for tab 0.
            ChangeTo(hwnd, current + (wParam == VK_LEFT ? -1 : 1));
        }
        return 0;
    case TCM_GETITEMCOUNT:
        return WithStrip(hwnd, [](TabStrip& s) { return static_cast<LRESULT>(s.items.size()); });
    case TCM_INSERTITEMA:
    case TCM_INSERTITEMW:
    case TCM_SETITEMA:
    case TCM_SETITEMW:
        return SetItem(hwnd, static_cast<int>(wParam), reinterpret_cast<const TCITEMW*>(lParam),
                       msg == TCM_INSERTITEMW || msg == TCM_SETITEMW,
                       msg == TCM_INSERTITEMA || msg == TCM_INSERTITEMW);
    case TCM_GETITEMA:
    case TCM_GETITEMW:
        return GetItem(hwnd, static_cast<int>(wParam), reinterpret_cast<TCITEMW*>(lParam),
                       msg == TCM_GETITEMW);
    case TCM_DELETEITEM:
        return DeleteItem(hwnd, static_cast<int>(wParam));
    case TCM_DELETEALLITEMS:
        WithStrip(hwnd, [](TabStrip& s) {
            s.items.clear();
            s.current = -1;
            s.focus = -1;
            return 0;
        });
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
        return WithStrip(hwnd, [](TabStrip& s) { return s.current; });
    case TCM_GETCURFOCUS:
        return WithStrip(hwnd, [](TabStrip& s) { return s.focus; });
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        auto index = static_cast<int>(wParam);
        // The parent isn't asked or told, unlike with ChangeTo. An index out of range leaves the
        // strip alone and gives -1, which is also the answer when no tab was current before.
        LRESULT old = WithStrip(hwnd, [&](TabStrip& s) -> LRESULT {
            if (index < 0 || index >= static_cast<int>(s.items.size())) {
                return -1;
            }
            int previous = s.current;
            s.current = index;
            s.focus = index;
            return previous;
        });
        InvalidateRect(hwnd, nullptr, TRUE);
        return msg == TCM_SETCURSEL ? old : 0;
    }
    case TCM_GETITEMRECT: {
        auto rects = TabRects(hwnd, TabsOf(hwnd));
        if (wParam >= rects.size() || lParam == 0) {
            return FALSE;
        }
        *reinterpret_cast<RECT*>(lParam) = rects[wParam];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (info == nullptr) {
            return -1;
        }
        int hit = HitTest(hwnd, info->pt);
        info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return hit;
    }
    case TCM_ADJUSTRECT:
        if (lParam != 0) {
            AdjustRect(hwnd, static_cast<BOOL>(wParam), reinterpret_cast<RECT*>(lParam));
        }
        return 0;
    case WM_NCDESTROY: {
        // Locks directly instead of using WithStrip, whose lookup would create a strip for the
        // window that is going away.
        std::lock_guard lock(mutex);
        Strips().erase(hwnd);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void RegisterTabClass() {
    RegisterControlClass(WC_TABCONTROLW, TabProc);
}

} // namespace tscomctl
