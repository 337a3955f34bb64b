// The list view's mouse and keys. A press selects (Ctrl toggles the row,
// Shift selects from the anchor); a press on a row that is already selected
// keeps the others selected until the button comes up, so they can be
// dragged together: moving the pointer out of the drag box with the button
// held sends LVN_BEGINDRAG and leaves the mouse to the parent. A double
// click sends NM_DBLCLK; every key goes to the parent as LVN_KEYDOWN first.
#include "list_view.h"

#include "control_state.h"

#include <algorithm>
#include <cstdlib>

namespace tscomctl {
namespace {

// Turns mouse and key messages into selection, focus and notifications to the parent. What must
// last from one message to the next is kept in the ListView: a left press records its point, its
// row and perhaps a postponed selection, and the move and release that follow read them while the
// mouse is captured. Whichever of drag, release or loss of capture comes first clears the pressed
// flag, so one press ends as either a click or a drag. Left, double and right presses share Press
// for the selection and Activate for the report.
POINT PointOf(LPARAM lParam) {
    // The casts to short keep the sign: with the mouse captured the pointer can be left of or
    // above the client area, and a low word of 0xFFFB has to read as -5, not 65531.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Hit tests the point anew, so the row reported is the one under the pointer now, which after a
// release need not be the row pressed. Beside the rows the item's lParam stays 0.
void Activate(ListView& lv, UINT code, POINT at, WPARAM keys) {
    NMITEMACTIVATE n{};
    n.iItem = lv.HitTest(at, nullptr, &n.iSubItem);
    n.ptAction = at;
    if (n.iItem >= 0) {
        n.lParam = lv.items[static_cast<size_t>(n.iItem)].lParam;
    }
    n.uKeyFlags = static_cast<UINT>(keys & (MK_CONTROL | MK_SHIFT));
    NotifyParent(lv.hwnd, code, &n);
}

// Selection by a press on a row (or beside every row), as the keys held say.
void Press(ListView& lv, int hit, WPARAM keys, bool mayDrag) {
    // With LVS_SINGLESEL both modifiers are dropped, so a press on a row can't reach the range or
    // toggle branches.
    const bool single = (lv.Style() & LVS_SINGLESEL) != 0;
    const bool ctrl = (keys & MK_CONTROL) && !single;
    const bool shift = (keys & MK_SHIFT) && !single;
    lv.selectOnRelease = -1;
    if (hit < 0) {
        if (!ctrl && !shift) {
            lv.SetState(-1, 0, LVIS_SELECTED);
        }
        return;
    }
    const bool wasSelected = (lv.items[static_cast<size_t>(hit)].state & LVIS_SELECTED) != 0;
    // The anchor stays put here, so further Shift presses span from the same row: anchor 2, then
    // presses on 5 and 4, give 2 to 5 and then 2 to 4. It is checked against the count since rows
    // may have gone; without a usable anchor the press counts as one without Shift.
    if (shift && lv.anchor >= 0 && lv.anchor < lv.Count()) {
        lv.SelectRange(lv.anchor, hit, ctrl);
    } else if (ctrl) {
        lv.SetState(hit, wasSelected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        lv.anchor = hit;
    } else {
        // Only WM_LBUTTONDOWN passes mayDrag, because only its release is tracked; the other
        // callers must select at once.
        if (wasSelected && mayDrag) {
            lv.selectOnRelease = hit;
        } else {
            lv.SelectOnly(hit);
        }
        lv.anchor = hit;
    }
    lv.Focus(hit);
}

} // namespace

LRESULT ListViewMouse(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam) {
    const POINT at = PointOf(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (GetFocus() != lv.hwnd) {
            SetFocus(lv.hwnd);
        }
        const int hit = lv.HitTest(at, nullptr, nullptr);
        Press(lv, hit, wParam, true);
        lv.pressed = true;
        lv.pressPoint = at;
        lv.pressItem = hit;
        SetCapture(lv.hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!lv.pressed || !(wParam & MK_LBUTTON)) {
            return 0;
        }
        // The bound is inclusive: from a press at (10,10), (12,12) is still a click and (13,10)
        // starts a drag.
        if (std::abs(at.x - lv.pressPoint.x) <= kDragBox &&
            std::abs(at.y - lv.pressPoint.y) <= kDragBox) {
            return 0;
        }
        const int item = lv.pressItem;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here, and so that the
        // later button up gives neither a selection nor NM_CLICK.
        lv.pressed = false;
        lv.selectOnRelease = -1;
        ReleaseCapture();
        // The row must still exist and be selected: a Ctrl press that has just deselected it
        // starts no drag.
        if (item >= 0 && item < lv.Count() &&
            (lv.items[static_cast<size_t>(item)].state & LVIS_SELECTED)) {
            NMLISTVIEW n{};
            n.iItem = item;
            n.ptAction = lv.pressPoint;
            n.lParam = lv.items[static_cast<size_t>(item)].lParam;
            NotifyParent(lv.hwnd, LVN_BEGINDRAG, &n);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (lv.pressed) {
            lv.pressed = false;
            ReleaseCapture();
            if (lv.selectOnRelease >= 0 && lv.selectOnRelease < lv.Count()) {
                lv.SelectOnly(lv.selectOnRelease);
            }
            lv.selectOnRelease = -1;
            Activate(lv, NM_CLICK, at, wParam);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != lv.hwnd) {
            lv.pressed = false;
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != lv.hwnd) {
            SetFocus(lv.hwnd);
        }
        // The pressed flag isn't set, so the release after a double click sends no further
        // NM_CLICK.
        Press(lv, lv.HitTest(at, nullptr, nullptr), wParam, false);
        Activate(lv, NM_DBLCLK, at, wParam);
        return 0;
    }
    case WM_RBUTTONDOWN: {
        const int hit = lv.HitTest(at, nullptr, nullptr);
        // A right press on a selected row keeps the whole selection for the parent to act on; an
        // unselected row is first selected alone, whatever keys are held.
        if (hit >= 0 && !(lv.items[static_cast<size_t>(hit)].state & LVIS_SELECTED)) {
            Press(lv, hit, 0, false);
        }
        Activate(lv, NM_RCLICK, at, wParam);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT ListViewKey(ListView& lv, WPARAM key, LPARAM lParam) {
    NMLVKEYDOWN n{};
    n.wVKey = static_cast<WORD>(key);
    n.flags = static_cast<UINT>(HIWORD(lParam));
    NotifyParent(lv.hwnd, LVN_KEYDOWN, &n);
    // Counted after the notification, since the parent may have changed the rows while handling
    // it.
    if (lv.Count() == 0) {
        return 0;
    }
    const int focus = lv.Focused();
    int target = focus;
    switch (key) {
    case VK_UP:
        target = std::max(0, focus - 1);
        break;
    case VK_DOWN:
        target = std::min(lv.Count() - 1, focus + 1);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = lv.Count() - 1;
        break;
    case VK_SPACE:
        if (focus >= 0) {
            const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
            const bool on = (lv.items[static_cast<size_t>(focus)].state & LVIS_SELECTED) != 0;
            // Space alone only switches the row on; with Ctrl it toggles. The other rows aren't
            // touched in this call.
            lv.SetState(focus, ctrl && on ? 0 : LVIS_SELECTED, LVIS_SELECTED);
            lv.anchor = focus;
        }
        return 0;
    default:
        return 0;
    }
    if (target < 0) {
        target = 0;
    }
    const bool single = (lv.Style() & LVS_SINGLESEL) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0 && !single;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0 && !single;
    // Shift stretches the selection from the anchor, a plain key moves selection and anchor along,
    // and Ctrl alone moves just the focus, so that Ctrl+Space can then toggle a distant row.
    if (shift && lv.anchor >= 0) {
        lv.SelectRange(lv.anchor, target, ctrl);
    } else if (!ctrl) {
        lv.SelectOnly(target);
        lv.anchor = target;
    }
    lv.Focus(target);
    return 0;
}

} // namespace tscomctl
