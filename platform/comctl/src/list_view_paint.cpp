// Painting the list view: the background, then each row in the update
// area, drawn by the parent through WM_DRAWITEM (LVS_OWNERDRAWFIXED) or by
// the list: the small image with its overlay, the texts of the columns in
// their alignment, the selection highlight (while the list has the focus, or
// always with LVS_SHOWSELALWAYS) and the focus rectangle.
#include "list_view.h"

#include "wingdi.h"

#include <algorithm>

namespace tscomctl {
namespace {

// Paints the list in one pass between BeginPaint and EndPaint, rows in index order over a
// background that is already filled. Both ways of drawing a row take their geometry from ItemRect
// and their state from the ListItem. Colours left at CLR_DEFAULT are looked up as system colours
// at each use, so a changed colour scheme shows at the next paint.
COLORREF Or(COLORREF colour, int system) {
    return colour == CLR_DEFAULT ? GetSysColor(system) : colour;
}

// A drop target is highlighted even without the focus, since during a drag the focus may well be
// elsewhere.
bool ShowsSelected(const ListView& lv, UINT state) {
    return ((state & LVIS_SELECTED) && (lv.hasFocus || (lv.Style() & LVS_SHOWSELALWAYS))) ||
           (state & LVIS_DROPHILITED);
}

void DrawByParent(const ListView& lv, HDC dc, int item) {
    const ListItem& row = lv.items[static_cast<size_t>(item)];
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_LISTVIEW;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(lv.hwnd));
    di.itemID = static_cast<UINT>(item);
    di.itemAction = ODA_DRAWENTIRE;
    // The parent is told of the selection whether or not the list has the focus, unlike
    // ShowsSelected; the focus state is passed only while the list has it.
    di.itemState = ((row.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                   ((row.state & LVIS_FOCUSED) && lv.hasFocus ? ODS_FOCUS : 0);
    di.hwndItem = lv.hwnd;
    di.hDC = dc;
    di.rcItem = lv.ItemRect(item, LVIR_BOUNDS);
    di.itemData = static_cast<ULONG_PTR>(row.lParam);
    // The rows share one device context, so whatever font, colours or clipping the parent selects
    // is undone before the next row.
    const int saved = SaveDC(dc);
    SendMessageW(GetParent(lv.hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    RestoreDC(dc, saved);
}

void DrawRow(const ListView& lv, HDC dc, int item) {
    const ListItem& row = lv.items[static_cast<size_t>(item)];
    const bool selected = ShowsSelected(lv, row.state);
    const RECT bounds = lv.ItemRect(item, LVIR_BOUNDS);
    const COLORREF back =
        selected ? GetSysColor(COLOR_HIGHLIGHT) : Or(lv.textBackground, COLOR_WINDOW);
    SetTextColor(dc,
                 selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Or(lv.textColour, COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    // An unselected row with the default text background isn't filled, which leaves the list's own
    // background showing behind its text.
    if (selected || lv.textBackground != CLR_DEFAULT) {
        RECT fill = lv.ItemRect(item, LVIR_SELECTBOUNDS);
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
    }
    if (lv.images[LVSIL_SMALL] != nullptr) {
        const RECT icon = lv.ItemRect(item, LVIR_ICON);
        // The overlay index sits in the same bits of the item state as in the ILD_ flags, so it is
        // passed on unshifted: overlay 1 is 0x0100 in both.
        const UINT overlay = (row.state & LVIS_OVERLAYMASK);
        ImageList_Draw(lv.images[LVSIL_SMALL], row.image, dc, icon.left, icon.top,
                       ILD_TRANSPARENT | overlay | (selected ? ILD_BLEND50 : 0));
    }
    int x = 0;
    for (int c = 0; c < lv.ColumnCount(); ++c) {
        const int width = lv.ColumnWidth(c);
        RECT cell{x, bounds.top, x + width, bounds.bottom};
        // The first column's text begins at the label, clear of the icon; the other cells begin
        // where the column before them ends.
        if (c == 0) {
            cell.left = lv.ItemRect(item, LVIR_LABEL).left;
        }
        // Advanced before the empty text is skipped, or the later cells would slide left: widths
        // 100, 80 and 60 put the second and third cells at 100 and 180 whatever the first holds.
        x += width;
        const std::u16string text = lv.Text(item, lv.columnSubItems[static_cast<size_t>(c)]);
        if (text.empty() || cell.right <= cell.left) {
            continue;
        }
        InflateRect(&cell, -2, 0);
        // The first column is drawn left aligned whatever format it has.
        const int fmt = c == 0 ? LVCFMT_LEFT : lv.ColumnFormat(c);
        const UINT align = fmt == LVCFMT_RIGHT    ? DT_RIGHT
                           : fmt == LVCFMT_CENTER ? DT_CENTER
                                                  : DT_LEFT;
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &cell,
                  align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if ((row.state & LVIS_FOCUSED) && lv.hasFocus) {
        RECT focus = lv.ItemRect(item, LVIR_SELECTBOUNDS);
        DrawFocusRect(dc, &focus);
    }
}

} // namespace

void PaintListView(ListView& lv) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(lv.hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    HBRUSH background = CreateSolidBrush(Or(lv.background, COLOR_WINDOW));
    FillRect(dc, &ps.rcPaint, background);
    DeleteObject(background);
    // Without a font of its own the list asks its parent; if that gives none either, the device
    // context keeps its default.
    HFONT font = lv.font != nullptr
                     ? lv.font
                     : reinterpret_cast<HFONT>(SendMessageW(GetParent(lv.hwnd), WM_GETFONT, 0, 0));
    if (font != nullptr) {
        SelectObject(dc, font);
    }
    const bool byParent = (lv.Style() & LVS_OWNERDRAWFIXED) && lv.Report();
    for (int i = 0; i < lv.Count(); ++i) {
        RECT row = lv.ItemRect(i, LVIR_BOUNDS);
        // The row is stretched to the right edge of the update area for the test alone: a row from
        // 0 to 240 still counts when only 300 to 400 needs painting. The drawing itself uses the
        // real bounds.
        row.right = std::max(row.right, ps.rcPaint.right);
        RECT overlap;
        if (!IntersectRect(&overlap, &row, &ps.rcPaint)) {
            continue;
        }
        if (byParent) {
            DrawByParent(lv, dc, i);
        } else {
            DrawRow(lv, dc, i);
        }
    }
    EndPaint(lv.hwnd, &ps);
}

} // namespace tscomctl
