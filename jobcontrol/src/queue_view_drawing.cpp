// CQueueView: the rows drawn by the program (whole rows highlighted up to
// the window's right edge, long texts cut with "..."), and the repaints that
// keep the highlight whole.
#include <algorithm>

#include "queue_view.h"
#include "short_string.h"
#include "solid_fill.h"

using namespace tsncp;

namespace {

// DT_NOCLIP lets a text run past its rectangle, so it is MakeShortString that has to make each
// text fit its cell.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;

} // namespace

void CQueueView::DrawItem(LPDRAWITEMSTRUCT item) {
    HDC dc = item->hDC;
    const int row = static_cast<int>(item->itemID);
    char text[260] = {};
    LVITEMA lv{};
    lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    lv.iItem = row;
    lv.pszText = text;
    lv.cchTextMax = sizeof text;
    lv.stateMask = 0xFFFF;
    m_list.GetItem(&lv);

    const bool showAlways = (m_dwStyle & LVS_SHOWSELALWAYS) != 0;
    // Without the focus a selected row stays highlighted only under LVS_SHOWSELALWAYS; a drop
    // target is highlighted in either case.
    const bool selected = ((lv.state & LVIS_SELECTED) && (m_bHasFocus || showAlways)) ||
                          (lv.state & LVIS_DROPHILITED);
    RECT bounds{}, label{}, icon{};
    m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    m_list.GetItemRect(row, &label, LVIR_LABEL);
    m_list.GetItemRect(row, &icon, LVIR_ICON);
    RECT rowRect = bounds;
    rowRect.left = label.left;
    // The highlight leaves out the picture and goes on to the window's edge: with columns ending
    // at 600 and a client width of 800 it ends at 800.
    rowRect.right = std::max(static_cast<int>(rowRect.right), m_cxClient);

    COLORREF oldText = 0, oldBack = 0;
    if (selected) {
        oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        FillSolid(dc, rowRect, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        oldText = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        oldBack = SetBkColor(dc, m_clrBkgnd);
        FillSolid(dc, rowRect, m_clrBkgnd);
    }
    const COLORREF imageColour = (lv.state & LVIS_CUT) ? m_clrBkgnd
                                 : selected            ? GetSysColor(COLOR_HIGHLIGHT)
                                                       : m_clrBkgnd;
    if (m_imageList.GetSafeHandle() != nullptr && rowRect.left < rowRect.right - 1) {
        // The pictures themselves: drawn as their mask alone, the head job's
        // picture and the others' would be the same black shape.
        ImageList_DrawEx(m_imageList, row == 0 ? 0 : 1, dc, icon.left, icon.top, 16, 16, m_clrBkgnd,
                         imageColour, ILD_NORMAL);
    }
    // Column 0 in the label's rectangle.
    RECT cell = label;
    // The 4 matches the insets of 2 on both sides of inner, as the 12 further down matches 6 and
    // 6.
    const std::string title = MakeShortString(dc, text, cell.right - cell.left, 4);
    RECT inner{cell.left + 2, cell.top, cell.right - 2, cell.bottom};
    DrawTextA(dc, title.c_str(), -1, &inner, DT_LEFT | kTextFormat);
    // The other columns, each the column's width further right.
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    // GetColumn fails past the last column and ends the loop. With a label ending at 150 and
    // widths of 150, column 1 spans 150 to 300 and column 2 spans 300 to 450.
    for (int c = 1; m_list.GetColumn(c, &column); ++c) {
        cell.left = cell.right;
        cell.right = cell.left + column.cx;
        const CString value = m_list.GetItemText(row, c);
        if (value.IsEmpty()) {
            continue;
        }
        const std::string shown = MakeShortString(dc, value.str(), cell.right - cell.left, 12);
        UINT align = DT_LEFT;
        // A shortened text is drawn from the left, whatever the column's alignment.
        if (shown == value.str()) {
            const int fmt = column.fmt & LVCFMT_JUSTIFYMASK;
            align = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        }
        RECT inside{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
        DrawTextA(dc, shown.c_str(), -1, &inside, align | kTextFormat);
    }
    if ((lv.state & LVIS_FOCUSED) && m_bHasFocus) {
        DrawFocusRect(dc, &rowRect);
    }
    // The context is the list control's, so it goes back with the colours it came with.
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

LRESULT CQueueView::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
    // Stored before Default, so that a repaint caused by it already uses the new width.
    m_cxClient = static_cast<short>(LOWORD(lParam));
    return Default(WM_SIZE, wParam, lParam);
}

LRESULT CQueueView::OnPaintMessage(WPARAM wParam, LPARAM lParam) {
    RECT first{};
    // Widens the update area over the strip right of the columns, where the highlight goes on.
    // With columns ending at 600 and a client width of 800, an update from 700 to 750 becomes 599
    // to 800. This has to come before Default, which paints and validates the area; an empty list
    // has no row 0 and is left alone.
    if ((m_dwStyle & LVS_TYPEMASK) == LVS_REPORT && m_list.GetItemRect(0, &first, LVIR_BOUNDS) &&
        first.right < m_cxClient) {
        RECT clip{};
        if (::GetUpdateRect(m_hWnd, &clip, FALSE)) {
            clip.left = std::min(clip.left, first.right - 1);
            clip.right = m_cxClient;
            ::InvalidateRect(m_hWnd, &clip, FALSE);
        }
    }
    return Default(WM_PAINT, wParam, lParam);
}

void CQueueView::RepaintSelectedItems() {
    auto repaint = [this](int row) {
        RECT bounds{}, label{};
        m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        m_list.GetItemRect(row, &label, LVIR_LABEL);
        // The right end stays at the columns here; OnPaintMessage widens it.
        bounds.left = label.left;
        ::InvalidateRect(m_hWnd, &bounds, FALSE);
    };
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0) {
        repaint(focused);
    }
    // With that style the selected rows look the same with or without the focus, so the focused
    // row is enough.
    if ((m_dwStyle & LVS_SHOWSELALWAYS) == 0) {
        for (int i = -1; (i = m_list.GetNextItem(i, LVNI_SELECTED)) >= 0;) {
            repaint(i);
        }
    }
    ::UpdateWindow(m_hWnd);
}
