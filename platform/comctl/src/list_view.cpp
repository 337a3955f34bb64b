// The list view's rows, columns and states, and its messages. Columns live
// in the header (text, width, alignment); the list keeps which subitem each
// shows. Every state change goes to the parent as LVN_ITEMCHANGED.
#include "list_view.h"

#include "control_state.h"
#include "control_text.h"
#include "header_control.h"
#include "wingdi.h"

#include <algorithm>

namespace tscomctl {
namespace {

// Keeps one ListView record per window and answers the window's messages from it. ListViewProc
// finds the record and passes the message to a helper; the A and W forms share one template each,
// so text is converted only where it enters or leaves a row. State changes go through
// ListView::SetState, which repaints and notifies. Geometry is worked out anew from the header's
// widths and the small image list, so ItemRect and HitTest agree. Parents are notified in the
// middle of calls and may change the list then, so the order of steps around a notification
// matters.
constexpr size_t kMaxItems = 1u << 20;
constexpr int kMaxColumns = 1024;

// One table for the whole process, built on first use. Create adds a window's record and Destroy
// drops it.
ControlStates<ListView>& States() {
    static ControlStates<ListView> states;
    return states;
}

// Fit for numeric fields only: the mask may not ask for text, as no buffer is given. The record
// starts zeroed, so a width the header does not fill in reads as 0.
HDITEMW HeaderItem(HWND header, int column, UINT mask) {
    HDITEMW item{};
    item.mask = mask;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&item));
    return item;
}

// The item's lParam is added only while the index is still in the list, so a deletion has to be
// announced before the row is erased.
void Notify(ListView& lv, UINT code, int item, UINT newState, UINT oldState, UINT changed,
            POINT at = POINT{0, 0}) {
    NMLISTVIEW n{};
    n.iItem = item;
    n.uNewState = newState;
    n.uOldState = oldState;
    n.uChanged = changed;
    n.ptAction = at;
    if (item >= 0 && item < lv.Count()) {
        n.lParam = lv.items[static_cast<size_t>(item)].lParam;
    }
    NotifyParent(lv.hwnd, code, &n);
}

// ---- items ----

// A text as the caller gives it: LPSTR_TEXTCALLBACK marks one the parent supplies.
template <typename Char> void TakeText(ListText& into, const Char* text) {
    // The marker is the pointer value -1, not an address, so it is tested before TextIn could read
    // from it.
    into.callback = reinterpret_cast<INT_PTR>(text) == -1;
    into.text = into.callback ? std::u16string() : TextIn(text);
}

// Takes only the fields the mask names. State is left out on purpose: callers pass it to SetState,
// so that the parent hears of it.
template <typename Item> void TakeItem(ListItem& into, const Item& in) {
    if (in.mask & LVIF_TEXT) {
        if (into.texts.empty()) {
            into.texts.resize(1);
        }
        TakeText(into.texts[0], in.pszText);
    }
    if (in.mask & LVIF_IMAGE) {
        into.image = in.iImage;
    }
    if (in.mask & LVIF_PARAM) {
        into.lParam = in.lParam;
    }
}

// Ignores case for A to Z only, by adding 32 ('B', 66, becomes 'b', 98). Other letters compare by
// their code units.
bool Before(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
            auto low = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + 32 : c; };
            return low(x) < low(y);
        });
}

// Adds whole rows only, hence the refusal of a nonzero iSubItem; other columns are filled by
// SetItem. Returns the index the row really got, which may differ from the one asked for, or -1.
template <typename Item> LRESULT InsertItem(ListView& lv, LPARAM lParam) {
    const auto* in = reinterpret_cast<const Item*>(lParam);
    if (in == nullptr || in->iSubItem != 0 || in->iItem < 0 || lv.items.size() >= kMaxItems) {
        return -1;
    }
    ListItem item;
    item.texts.resize(1); // the row's own text, also when LVIF_TEXT is not given
    TakeItem(item, *in);
    // An index past the end appends: 100 in a list of 3 rows becomes 3.
    size_t at = std::min(static_cast<size_t>(in->iItem), lv.items.size());
    const DWORD style = lv.Style();
    // A sort style overrides the index asked for.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool up = (style & LVS_SORTASCENDING) != 0;
        at = 0;
        // Walks past equal texts too, so a new row lands after its equals: "b" into "A", "B", "c"
        // stops at index 2. The stored text is compared without asking the parent, so a callback
        // row counts as empty.
        while (at < lv.items.size() &&
               (up ? !Before(item.texts[0].text, lv.items[at].texts[0].text)
                   : !Before(lv.items[at].texts[0].text, item.texts[0].text))) {
            ++at;
        }
    }
    lv.items.insert(lv.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    // The anchor is an index, so it moves along with its row: anchor 3 becomes 4 when a row goes
    // in at 2.
    if (lv.anchor >= static_cast<int>(at)) {
        ++lv.anchor;
    }
    const int index = static_cast<int>(at);
    // Sent once the row is in place, so that Notify can find its lParam. The state follows, so the
    // parent knows the row before it hears LVN_ITEMCHANGED for it.
    Notify(lv, LVN_INSERTITEM, index, 0, 0, 0);
    if (in->mask & LVIF_STATE) {
        lv.SetState(index, in->state, in->stateMask);
    }
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return index;
}

// Subitem 0 takes text, image and lParam; the others have a text only. State belongs to the whole
// row, whichever subitem is named.
template <typename Item> LRESULT SetItem(ListView& lv, LPARAM lParam) {
    const auto* in = reinterpret_cast<const Item*>(lParam);
    if (in == nullptr || in->iItem < 0 || in->iItem >= lv.Count() || in->iSubItem < 0 ||
        in->iSubItem >= kMaxColumns) {
        return FALSE;
    }
    ListItem& item = lv.items[static_cast<size_t>(in->iItem)];
    if (in->iSubItem == 0) {
        TakeItem(item, *in);
    } else if (in->mask & LVIF_TEXT) {
        // A row holds only as many texts as were set: subitem 3 on a row with one text grows it to
        // 4, with empty ones between. The kMaxColumns check above bounds this growth.
        if (item.texts.size() <= static_cast<size_t>(in->iSubItem)) {
            item.texts.resize(static_cast<size_t>(in->iSubItem) + 1);
        }
        TakeText(item.texts[static_cast<size_t>(in->iSubItem)], in->pszText);
    }
    // The parent may change the list while SetState notifies it, so the reference item is not used
    // from here on, only the index.
    if (in->mask & LVIF_STATE) {
        lv.SetState(in->iItem, in->state, in->stateMask);
    }
    lv.InvalidateItem(in->iItem);
    return TRUE;
}

// Needs no upper limit on iSubItem, because Text gives an empty string beyond the texts a row has.
template <typename Item> LRESULT GetItem(const ListView& lv, LPARAM lParam) {
    auto* out = reinterpret_cast<Item*>(lParam);
    if (out == nullptr || out->iItem < 0 || out->iItem >= lv.Count() || out->iSubItem < 0) {
        return FALSE;
    }
    const ListItem& item = lv.items[static_cast<size_t>(out->iItem)];
    if (out->mask & LVIF_TEXT) {
        TextToBuffer(lv.Text(out->iItem, out->iSubItem), out->pszText, out->cchTextMax);
    }
    if (out->mask & LVIF_IMAGE) {
        out->iImage = item.image;
    }
    if (out->mask & LVIF_PARAM) {
        out->lParam = item.lParam;
    }
    if (out->mask & LVIF_STATE) {
        // Only the bits the caller asked for in stateMask are reported.
        out->state = item.state & out->stateMask;
    }
    return TRUE;
}

template <typename Item> LRESULT SetItemText(ListView& lv, WPARAM index, LPARAM lParam) {
    auto* in = reinterpret_cast<Item*>(lParam);
    if (in == nullptr) {
        return FALSE;
    }
    // The row comes in wParam, and the caller need not have set iItem or mask. Working on a copy
    // leaves the caller's record as it was, and the mask keeps SetItem from reading its other
    // fields.
    Item copy = *in;
    copy.iItem = static_cast<int>(index);
    copy.mask = LVIF_TEXT;
    return SetItem<Item>(lv, reinterpret_cast<LPARAM>(&copy));
}

// Like SetItemText, takes the row from wParam and only the subitem and buffer from the record.
template <typename Item> LRESULT GetItemText(const ListView& lv, WPARAM index, LPARAM lParam) {
    auto* out = reinterpret_cast<Item*>(lParam);
    if (out == nullptr || static_cast<int>(index) < 0 || static_cast<int>(index) >= lv.Count()) {
        return 0;
    }
    return TextToBuffer(lv.Text(static_cast<int>(index), out->iSubItem), out->pszText,
                        out->cchTextMax);
}

LRESULT DeleteItem(ListView& lv, int index) {
    if (index < 0 || index >= lv.Count()) {
        return FALSE;
    }
    // Sent before the erase, while the row and its lParam can still be looked up.
    Notify(lv, LVN_DELETEITEM, index, 0, 0, 0);
    lv.items.erase(lv.items.begin() + index);
    // Deleting the anchor row clears the anchor; deleting one above moves it up, so anchor 5
    // becomes 4 when row 2 goes.
    if (lv.anchor == index) {
        lv.anchor = -1;
    } else if (lv.anchor > index) {
        --lv.anchor;
    }
    // These hold row indexes from a mouse press, which could name a different row after the erase.
    lv.pressItem = -1;
    lv.selectOnRelease = -1;
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT DeleteAll(ListView& lv) {
    NMLISTVIEW n{};
    n.iItem = -1;
    // A nonzero answer means the parent does not want LVN_DELETEITEM for each row.
    const bool quiet = NotifyParent(lv.hwnd, LVN_DELETEALLITEMS, &n) != 0;
    if (!quiet) {
        for (int i = 0; i < lv.Count(); ++i) {
            Notify(lv, LVN_DELETEITEM, i, 0, 0, 0);
        }
    }
    // Cleared only after the loop, so each notification still finds its row's lParam.
    lv.items.clear();
    lv.anchor = -1;
    lv.pressItem = -1;
    lv.selectOnRelease = -1;
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return TRUE;
}

// A row's text of the parent (LVN_GETDISPINFO), in the width it asked for.
template <typename Info, typename Char>
std::u16string AskText(HWND hwnd, UINT code, int item, int subItem, LPARAM lParam) {
    constexpr int kBuffer = 260;
    Char buffer[kBuffer] = {};
    Info n{};
    n.item.mask = LVIF_TEXT;
    n.item.iItem = item;
    n.item.iSubItem = subItem;
    n.item.pszText = buffer;
    n.item.cchTextMax = kBuffer;
    n.item.lParam = lParam;
    NotifyParent(hwnd, code, &n);
    // Ends the text even when the parent filled the whole buffer.
    buffer[kBuffer - 1] = 0;
    // The parent may point pszText at a string of its own instead of filling the buffer, so the
    // pointer is read back after the call.
    return TextIn(n.item.pszText != nullptr ? n.item.pszText : buffer);
}

// The start row itself is not looked at: -1 searches from row 0, and 4 from row 5, or from row 3
// upwards with LVNI_ABOVE. A row must have all the wanted bits; with none given, every row fits.
LRESULT NextItem(const ListView& lv, int start, UINT flags) {
    const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    auto fits = [&](int i) { return (lv.items[static_cast<size_t>(i)].state & wanted) == wanted; };
    if (flags & LVNI_ABOVE) {
        for (int i = std::min(start, lv.Count()) - 1; i >= 0; --i) {
            if (fits(i)) {
                return i;
            }
        }
        return -1;
    }
    for (int i = std::max(start + 1, 0); i < lv.Count(); ++i) {
        if (fits(i)) {
            return i;
        }
    }
    return -1;
}

// ---- columns ----

// What a column record says of the header item: format, width and text.
template <typename HdItem, typename Column> HdItem ToHeaderItem(const Column& in) {
    HdItem item{};
    if (in.mask & LVCF_FMT) {
        item.mask |= HDI_FORMAT;
        // The justify bits have the same values for list columns and header items, so they carry
        // over as they are.
        item.fmt = HDF_STRING | (in.fmt & LVCFMT_JUSTIFYMASK);
    }
    if (in.mask & LVCF_WIDTH) {
        item.mask |= HDI_WIDTH;
        item.cxy = std::max(0, in.cx);
    }
    if (in.mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = in.pszText;
    }
    return item;
}

// The header message is a template argument, so an A or W text pointer goes to the header in the
// width it came in, without conversion here.
template <typename Column, typename HdItem, UINT kInsert>
LRESULT InsertColumn(ListView& lv, WPARAM at, LPARAM lParam) {
    const auto* in = reinterpret_cast<const Column*>(lParam);
    if (in == nullptr || lv.ColumnCount() >= kMaxColumns) {
        return -1;
    }
    HdItem item = ToHeaderItem<HdItem>(*in);
    // Without a format the heading is a left-aligned string.
    if (!(item.mask & HDI_FORMAT)) {
        item.mask |= HDI_FORMAT;
        item.fmt = HDF_STRING | HDF_LEFT;
    }
    const LRESULT index = SendMessageW(lv.header, kInsert, at, reinterpret_cast<LPARAM>(&item));
    if (index < 0) {
        return -1;
    }
    // The entry goes in at the index the header returned, not the one asked for, so
    // columnSubItems[i] keeps describing header item i. Without LVCF_SUBITEM, a column that lands
    // at 2 shows subitem 2.
    const int subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : static_cast<int>(index);
    lv.columnSubItems.insert(lv.columnSubItems.begin() + index, std::max(0, subItem));
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    return index;
}

template <typename Column, typename HdItem, UINT kSet>
LRESULT SetColumn(ListView& lv, WPARAM at, LPARAM lParam) {
    const auto* in = reinterpret_cast<const Column*>(lParam);
    if (in == nullptr || static_cast<int>(at) >= lv.ColumnCount()) {
        return FALSE;
    }
    const HdItem item = ToHeaderItem<HdItem>(*in);
    if (in->mask & LVCF_SUBITEM) {
        lv.columnSubItems[at] = std::max(0, in->iSubItem);
    }
    InvalidateRect(lv.hwnd, nullptr, TRUE);
    HdItem copy = item;
    // A change of the subitem alone leaves nothing to tell the header, and counts as success.
    return item.mask == 0 || SendMessageW(lv.header, kSet, at, reinterpret_cast<LPARAM>(&copy));
}

template <typename Column, typename HdItem, UINT kGet>
LRESULT GetColumn(const ListView& lv, WPARAM at, LPARAM lParam) {
    auto* out = reinterpret_cast<Column*>(lParam);
    if (out == nullptr || static_cast<int>(at) >= lv.ColumnCount()) {
        return FALSE;
    }
    HdItem item{};
    item.mask = HDI_FORMAT | HDI_WIDTH | ((out->mask & LVCF_TEXT) ? HDI_TEXT : 0);
    // The header writes the heading straight into the caller's buffer, so pszText and cchTextMax
    // have to be valid when LVCF_TEXT is set.
    item.pszText = out->pszText;
    item.cchTextMax = out->cchTextMax;
    SendMessageW(lv.header, kGet, at, reinterpret_cast<LPARAM>(&item));
    if (out->mask & LVCF_FMT) {
        out->fmt = item.fmt & HDF_JUSTIFYMASK;
    }
    if (out->mask & LVCF_WIDTH) {
        out->cx = item.cxy;
    }
    if (out->mask & LVCF_SUBITEM) {
        out->iSubItem = lv.columnSubItems[at];
    }
    return TRUE;
}

// The width that shows every text of a column (and, asked so, its heading).
int FittingWidth(const ListView& lv, int column, bool withHeading) {
    HDC dc = GetDC(lv.hwnd);
    if (dc == nullptr) {
        return 0;
    }
    if (lv.font != nullptr) {
        SelectObject(dc, lv.font);
    }
    int widest = 0;
    auto measure = [&](const std::u16string& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()),
                              static_cast<int>(text.size()), &size);
        // Leaves 12 pixels beside the text: one 40 wide needs 52, and an empty one still needs 12.
        // Only a column with nothing to measure gives 0.
        widest = std::max(widest, static_cast<int>(size.cx) + 12);
    };
    const int subItem = lv.columnSubItems[static_cast<size_t>(column)];
    for (int i = 0; i < lv.Count(); ++i) {
        // Goes through Text, so the parent is asked for callback texts, once for each such row.
        measure(lv.Text(i, subItem));
    }
    if (withHeading) {
        char16_t heading[260] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = heading;
        item.cchTextMax = 260;
        SendMessageW(lv.header, HDM_GETITEMW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&item));
        measure(heading);
    }
    ReleaseDC(lv.hwnd, dc);
    return widest;
}

LRESULT SetColumnWidth(ListView& lv, WPARAM at, int width) {
    if (static_cast<int>(at) >= lv.ColumnCount()) {
        return FALSE;
    }
    // A negative width asks for measuring: -2 includes the heading, other values look at the rows
    // only.
    if (width < 0) {
        width = FittingWidth(lv, static_cast<int>(at), width == -2);
    }
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return SendMessageW(lv.header, HDM_SETITEMW, at, reinterpret_cast<LPARAM>(&item));
}

// Outside report view the header is hidden, not destroyed, because it holds the columns' data.
// SW_SHOWNA shows it without activating it.
void Layout(ListView& lv) {
    RECT rc;
    GetClientRect(lv.hwnd, &rc);
    const bool shown = lv.Report() && !(lv.Style() & LVS_NOCOLUMNHEADER);
    MoveWindow(lv.header, 0, 0, rc.right, kHeaderHeight, TRUE);
    ShowWindow(lv.header, shown ? SW_SHOWNA : SW_HIDE);
}

LRESULT Create(HWND hwnd) {
    // The record has to exist before the header is created, as the header's handle is stored in
    // it.
    ListView& lv = States().Make(hwnd);
    lv.hwnd = hwnd;
    lv.header = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(WC_HEADERW), nullptr, WS_CHILD, 0, 0,
                                0, 0, hwnd, nullptr, nullptr, nullptr);
    if (lv.header == nullptr) {
        // An answer of -1 to WM_CREATE makes the creation of the list view fail.
        return -1;
    }
    Layout(lv);
    return 0;
}

LRESULT HeaderNotice(ListView& lv, LPARAM lParam) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr == nullptr || hdr->hwndFrom != lv.header) {
        return 0;
    }
    // A column's new width moves everything right of it, so the whole list is repainted.
    if (hdr->code == HDN_ITEMCHANGEDA || hdr->code == HDN_ITEMCHANGEDW) {
        InvalidateRect(lv.hwnd, nullptr, TRUE);
    }
    // The list's parent hears its header too.
    HWND parent = GetParent(lv.hwnd);
    // The parent's answer goes back to the header, so the parent can refuse a change the header
    // asks about.
    return parent != nullptr ? SendMessageW(parent, WM_NOTIFY, hdr->idFrom, lParam) : 0;
}

void Destroy(HWND hwnd) {
    // Holds the record until the function ends, even after Drop.
    const std::shared_ptr<ListView> held = States().Find(hwnd);
    ListView* lv = held.get();
    // Without LVS_SHAREIMAGELISTS the control owns its image lists and frees them here. The style
    // is read from the window, which still exists during WM_NCDESTROY.
    if (lv != nullptr && !(lv->Style() & LVS_SHAREIMAGELISTS)) {
        for (HIMAGELIST& list : lv->images) {
            if (list != nullptr) {
                ImageList_Destroy(list);
                list = nullptr;
            }
        }
    }
    States().Drop(hwnd);
}

} // namespace

// ---- the list's geometry and states ----

DWORD ListView::Style() const {
    // Read from the window on each call, so a style changed later takes effect at once.
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

int ListView::HeaderHeight() const {
    return Report() && !(Style() & LVS_NOCOLUMNHEADER) ? kHeaderHeight : 0;
}

// Small icons set the height, plus one pixel: icons of 32 give 33, those of 16 or less give 17. It
// is never below 17, so other code can divide by it.
int ListView::RowHeight() const {
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(images[LVSIL_SMALL], &cx, &cy);
    return std::max(17, cy + 1);
}

int ListView::ColumnCount() const {
    return static_cast<int>(columnSubItems.size());
}

// The header is asked each time, so a width the user has just dragged is already counted.
int ListView::ColumnWidth(int column) const {
    return column < 0 || column >= ColumnCount() ? 0 : HeaderItem(header, column, HDI_WIDTH).cxy;
}

int ListView::ColumnFormat(int column) const {
    return column < 0 || column >= ColumnCount()
               ? LVCFMT_LEFT
               : HeaderItem(header, column, HDI_FORMAT).fmt & HDF_JUSTIFYMASK;
}

int ListView::TotalWidth() const {
    int width = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        width += ColumnWidth(c);
    }
    return width;
}

// Rows start right below the header with no scroll offset: at height 17, row 2 begins 34 pixels
// under it. With icons 16 wide, the icon spans 2 to 18 and the label starts at 20. An unknown part
// gives the full bounds.
RECT ListView::ItemRect(int item, int part) const {
    const int top = HeaderHeight() + item * RowHeight();
    RECT bounds{0, top, TotalWidth(), top + RowHeight()};
    const int first = ColumnWidth(0);
    int cx = 0;
    int cy = 0;
    const bool icon = ImageList_GetIconSize(images[LVSIL_SMALL], &cx, &cy) != FALSE;
    RECT iconRect{0, top, icon ? 2 + cx : 0, bounds.bottom};
    if (icon) {
        iconRect.left = 2;
    }
    RECT label{icon ? iconRect.right + 2 : 0, top, std::max(first, 0), bounds.bottom};
    // A first column narrower than the icon gives an empty label instead of a reversed rectangle.
    if (label.right < label.left) {
        label.right = label.left;
    }
    switch (part) {
    case LVIR_ICON:
        return iconRect;
    case LVIR_LABEL:
        return label;
    case LVIR_SELECTBOUNDS:
        return RECT{iconRect.left, top, bounds.right, bounds.bottom};
    default:
        return bounds;
    }
}

int ListView::HitTest(POINT p, UINT* flags, int* subItem) const {
    UINT f = LVHT_NOWHERE;
    int found = -1;
    int sub = 0;
    const int width = TotalWidth();
    // The checks run in this order, so a point in the header's band is LVHT_ABOVE even beyond the
    // last column. Negative y values end here too, so the row below cannot be negative.
    if (p.y < HeaderHeight()) {
        f = LVHT_ABOVE;
    } else if (p.x < 0) {
        f = LVHT_TOLEFT;
    } else if (p.x >= width) {
        f = LVHT_TORIGHT;
    } else {
        // With no header and rows of 17, y 40 gives row 2.
        const int row = (p.y - HeaderHeight()) / RowHeight();
        if (row >= Count()) {
            f = LVHT_BELOW;
        } else {
            found = row;
            const RECT icon = ItemRect(row, LVIR_ICON);
            // Whatever is not the icon counts as label, including the cells of other columns.
            f = p.x >= icon.left && p.x < icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
            int x = 0;
            for (int c = 0; c < ColumnCount(); ++c) {
                // x is the right edge of column c: with widths 100 and 50, a point at 120 passes
                // the first and falls in the second.
                x += ColumnWidth(c);
                if (p.x < x) {
                    sub = columnSubItems[static_cast<size_t>(c)];
                    break;
                }
            }
        }
    }
    if (flags != nullptr) {
        *flags = f;
    }
    if (subItem != nullptr) {
        *subItem = sub;
    }
    return found;
}

// Indexes out of range give an empty text, so callers need not check them. A callback text is not
// stored: the parent is asked on every call, in the character width it wants.
std::u16string ListView::Text(int item, int subItem) const {
    if (item < 0 || item >= Count() || subItem < 0) {
        return {};
    }
    const ListItem& row = items[static_cast<size_t>(item)];
    if (static_cast<size_t>(subItem) >= row.texts.size()) {
        return {};
    }
    const ListText& t = row.texts[static_cast<size_t>(subItem)];
    if (!t.callback) {
        return t.text;
    }
    return ParentWantsWide(hwnd)
               ? AskText<NMLVDISPINFOW, char16_t>(hwnd, LVN_GETDISPINFOW, item, subItem, row.lParam)
               : AskText<NMLVDISPINFOA, char>(hwnd, LVN_GETDISPINFOA, item, subItem, row.lParam);
}

void ListView::InvalidateItem(int item) const {
    if (item >= 0 && item < Count()) {
        RECT rc = ItemRect(item, LVIR_BOUNDS);
        RECT client;
        GetClientRect(hwnd, &client);
        // Reaches to the window's right edge, so the strip beyond the last column is repainted as
        // well.
        rc.right = std::max(rc.right, client.right);
        InvalidateRect(hwnd, &rc, TRUE);
    }
}

// Changes only the bits in mask, for one row or, with -1, for all. An index out of range is
// ignored.
void ListView::SetState(int item, UINT state, UINT mask) {
    if (item == -1) {
        for (int i = 0; i < Count(); ++i) {
            SetState(i, state, mask);
        }
        return;
    }
    if (item < 0 || item >= Count()) {
        return;
    }
    // At most one row has the focus. The old one loses it first, so the parent hears of the loss
    // before the gain.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
        const int old = Focused();
        if (old >= 0 && old != item) {
            SetState(old, 0, LVIS_FOCUSED);
        }
    }
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (Style() & LVS_SINGLESEL)) {
        for (int i = 0; i < Count(); ++i) {
            if (i != item) {
                SetState(i, 0, LVIS_SELECTED);
            }
        }
    }
    // Taken only after the calls above: they notify the parent, which may insert rows and so move
    // the vector's storage.
    UINT& current = items[static_cast<size_t>(item)].state;
    const UINT old = current;
    // A focused and selected row (3) with mask LVIS_SELECTED (2) and state 0 becomes 1, so the
    // focus stays.
    current = (current & ~mask) | (state & mask);
    // Setting what is already set sends nothing, so SelectOnly and SelectRange can run over all
    // rows and only real changes are reported.
    if (current != old) {
        InvalidateItem(item);
        Notify(*this, LVN_ITEMCHANGED, item, current, old, LVIF_STATE);
    }
}

// The item has to be a real row, since SetState takes -1 as every row. The others are cleared
// first, so the parent hears of the new selection last.
void ListView::SelectOnly(int item) {
    for (int i = 0; i < Count(); ++i) {
        if (i != item) {
            SetState(i, 0, LVIS_SELECTED);
        }
    }
    SetState(item, LVIS_SELECTED, LVIS_SELECTED);
}

// The ends may come in either order: 5 and 2 select rows 2 to 5. With keepOthers, rows outside the
// range keep their state.
void ListView::SelectRange(int from, int to, bool keepOthers) {
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    for (int i = 0; i < Count(); ++i) {
        if (i >= low && i <= high) {
            SetState(i, LVIS_SELECTED, LVIS_SELECTED);
        } else if (!keepOthers) {
            SetState(i, 0, LVIS_SELECTED);
        }
    }
}

void ListView::Focus(int item) {
    SetState(item, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Searches the rows' state bits instead of keeping an index, so inserting and deleting rows needs
// no correction here as it does for the anchor.
int ListView::Focused() const {
    for (int i = 0; i < Count(); ++i) {
        if (items[static_cast<size_t>(i)].state & LVIS_FOCUSED) {
            return i;
        }
    }
    return -1;
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handled before the lookup, because the record does not exist until Create makes it. Other
    // messages that come before it, or after the record is dropped, get the default handling.
    if (msg == WM_CREATE) {
        return Create(hwnd);
    }
    // The shared pointer keeps the record alive for the whole message, even if a notified parent
    // destroys the window meanwhile.
    const std::shared_ptr<ListView> held = States().Find(hwnd);
    ListView* lv = held.get();
    if (lv == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case LVM_GETITEMCOUNT:
        return lv->Count();
    case LVM_INSERTITEMA:
        return InsertItem<LVITEMA>(*lv, lParam);
    case LVM_INSERTITEMW:
        return InsertItem<LVITEMW>(*lv, lParam);
    case LVM_SETITEMA:
        return SetItem<LVITEMA>(*lv, lParam);
    case LVM_SETITEMW:
        return SetItem<LVITEMW>(*lv, lParam);
    case LVM_GETITEMA:
        return GetItem<LVITEMA>(*lv, lParam);
    case LVM_GETITEMW:
        return GetItem<LVITEMW>(*lv, lParam);
    case LVM_SETITEMTEXTA:
        return SetItemText<LVITEMA>(*lv, wParam, lParam);
    case LVM_SETITEMTEXTW:
        return SetItemText<LVITEMW>(*lv, wParam, lParam);
    case LVM_GETITEMTEXTA:
        return GetItemText<LVITEMA>(*lv, wParam, lParam);
    case LVM_GETITEMTEXTW:
        return GetItemText<LVITEMW>(*lv, wParam, lParam);
    case LVM_DELETEITEM:
        return DeleteItem(*lv, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
        return DeleteAll(*lv);
    case LVM_SETITEMSTATE: {
        // One record type serves A and W callers, as state and stateMask lie at the same place in
        // both. Here -1 is allowed and means every row.
        const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
        const int item = static_cast<int>(wParam);
        if (in == nullptr || item < -1 || item >= lv->Count()) {
            return FALSE;
        }
        lv->SetState(item, in->state, in->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        const int item = static_cast<int>(wParam);
        return item >= 0 && item < lv->Count()
                   ? lv->items[static_cast<size_t>(item)].state & static_cast<UINT>(lParam)
                   : 0;
    }
    case LVM_GETNEXTITEM:
        return NextItem(*lv, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(lv->items.begin(), lv->items.end(),
                             [](const ListItem& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_INSERTCOLUMNA:
        return InsertColumn<LVCOLUMNA, HDITEMA, HDM_INSERTITEMA>(*lv, wParam, lParam);
    case LVM_INSERTCOLUMNW:
        return InsertColumn<LVCOLUMNW, HDITEMW, HDM_INSERTITEMW>(*lv, wParam, lParam);
    case LVM_SETCOLUMNA:
        return SetColumn<LVCOLUMNA, HDITEMA, HDM_SETITEMA>(*lv, wParam, lParam);
    case LVM_SETCOLUMNW:
        return SetColumn<LVCOLUMNW, HDITEMW, HDM_SETITEMW>(*lv, wParam, lParam);
    case LVM_GETCOLUMNA:
        return GetColumn<LVCOLUMNA, HDITEMA, HDM_GETITEMA>(*lv, wParam, lParam);
    case LVM_GETCOLUMNW:
        return GetColumn<LVCOLUMNW, HDITEMW, HDM_GETITEMW>(*lv, wParam, lParam);
    case LVM_DELETECOLUMN:
        // The header deletes first, and the entry goes only if that worked, so both keep the same
        // number of columns. The rows keep their texts.
        if (static_cast<int>(wParam) >= lv->ColumnCount() ||
            !SendMessageW(lv->header, HDM_DELETEITEM, wParam, 0)) {
            return FALSE;
        }
        lv->columnSubItems.erase(lv->columnSubItems.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return lv->ColumnWidth(static_cast<int>(wParam));
    case LVM_SETCOLUMNWIDTH:
        // The low word is widened as a signed number, so 0xFFFE arrives as -2, which asks for
        // measuring.
        return SetColumnWidth(*lv, wParam, static_cast<short>(LOWORD(lParam)));
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(lv->header);
    case LVM_SETIMAGELIST: {
        if (wParam > LVSIL_STATE) {
            return 0;
        }
        // The old list is handed back and not destroyed, so from here on it is the caller's to
        // free. A new small list can change the row height, hence the full repaint.
        HIMAGELIST old = lv->images[wParam];
        lv->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(lv->images[wParam]) : 0;
    case LVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        const int item = static_cast<int>(wParam);
        if (rc == nullptr || item < 0 || item >= lv->Count()) {
            return FALSE;
        }
        *rc = lv->ItemRect(item, rc->left);
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (info == nullptr) {
            return -1;
        }
        info->iItem = lv->HitTest(info->pt, &info->flags, &info->iSubItem);
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        return static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < lv->Count();
    case LVM_REDRAWITEMS:
        for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i) {
            lv->InvalidateItem(i);
        }
        return TRUE;
    case LVM_UPDATE:
        lv->InvalidateItem(static_cast<int>(wParam));
        return TRUE;
    case LVM_GETTOPINDEX:
        return 0;
    case LVM_GETCOUNTPERPAGE: {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // Counts whole rows only: 100 pixels at 17 each give 5. A window shorter than its header
        // gives 0.
        return std::max(0, static_cast<int>(rc.bottom) - lv->HeaderHeight()) / lv->RowHeight();
    }
    case LVM_SETBKCOLOR:
        lv->background = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETBKCOLOR:
        // CLR_DEFAULT is stored as it is and looked up when asked for, so the answer follows a
        // change of the system colours.
        return lv->background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : lv->background;
    case LVM_SETTEXTCOLOR:
        lv->textColour = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return lv->textColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : lv->textColour;
    case LVM_SETTEXTBKCOLOR:
        lv->textBackground = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return lv->textBackground;
    case WM_SETFONT:
        lv->font = reinterpret_cast<HFONT>(wParam);
        // The header gets the same font, so headings match the rows.
        SendMessageW(lv->header, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(lv->font);
    case WM_NOTIFY:
        return HeaderNotice(*lv, lParam);
    case WM_NOTIFYFORMAT:
        // Answers with what the parent wants, because HeaderNotice passes the header's
        // notifications on unconverted.
        return ParentWantsWide(hwnd) ? NFR_UNICODE : NFR_ANSI;
    case WM_SIZE:
        Layout(*lv);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills the background itself
    case WM_PAINT:
        PaintListView(*lv);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // Set before the repaint and the notification, so both see the new focus. Nothing is
        // erased, as the paint fills the background.
        lv->hasFocus = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        NMHDR n{};
        NotifyParent(hwnd, lv->hasFocus ? NM_SETFOCUS : NM_KILLFOCUS, &n);
        return 0;
    }
    case WM_GETDLGCODE:
        // Without this a dialog would keep the arrow keys for moving between its controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_CAPTURECHANGED:
        return ListViewMouse(*lv, msg, wParam, lParam);
    case WM_KEYDOWN:
        return ListViewKey(*lv, wParam, lParam);
    case WM_NCDESTROY:
        // This is the window's last message, so the record stays usable for all those before it.
        Destroy(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tscomctl
