// CListCtrl: the list view's messages, with the framework's strings.
#include "fw_list.h"

namespace {
// The common controls' classes are there before any framework window asks for them.
const bool controlsRegistered = (InitCommonControls(), true);
} // namespace

// Sends nothing and gives 0 while there is no window. Methods for which 0 is a valid index
// therefore test the window themselves and return -1.
LRESULT CListCtrl::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    (void)controlsRegistered;
    HWND hwnd = GetSafeHwnd();
    return hwnd != nullptr ? ::SendMessageA(hwnd, msg, wParam, lParam) : 0;
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem) {
    if (index < 0 || GetSafeHwnd() == nullptr) {
        return -1;
    }
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = format;
    // The cast is needed because the structure serves reading and writing alike; on insertion the
    // control just reads the text.
    column.pszText = const_cast<LPSTR>(heading != nullptr ? heading : "");
    // A negative width or subItem leaves its mask bit unset, so the control ignores the field and
    // uses its own default.
    if (width >= 0) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem >= 0) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return static_cast<int>(
        Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

BOOL CListCtrl::DeleteColumn(int index) {
    return static_cast<BOOL>(Send(LVM_DELETECOLUMN, static_cast<WPARAM>(index)));
}

// The count comes from the header control, which holds one item for each column.
int CListCtrl::GetColumnCount() const {
    HWND header = GetHeaderCtrl();
    return header != nullptr ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

CString CListCtrl::GetColumnHeading(int index) const {
    char text[260] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    // A heading longer than 259 characters is cut to fit the buffer with its terminator.
    column.cchTextMax = sizeof text;
    return GetColumn(index, &column) ? CString(text) : CString();
}

// The caller sets the mask, and for text also the buffer and its size, before the call.
BOOL CListCtrl::GetColumn(int index, LVCOLUMNA* column) const {
    return index >= 0 && column != nullptr &&
           Send(LVM_GETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(column));
}

int CListCtrl::GetColumnWidth(int index) const {
    return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
}

// The width travels in the low 16 bits, so LVSCW_AUTOSIZE, -1, is sent as 0xFFFF.
BOOL CListCtrl::SetColumnWidth(int index, int width) {
    return static_cast<BOOL>(
        Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0)));
}

HWND CListCtrl::GetHeaderCtrl() const {
    return reinterpret_cast<HWND>(Send(LVM_GETHEADER));
}

// Returns the index the item really got, which can differ from the one asked for when the control
// sorts its items.
int CListCtrl::InsertItem(int index, LPCSTR text) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text != nullptr ? text : "");
    return InsertItem(&item);
}

int CListCtrl::InsertItem(const LVITEMA* item) {
    if (item == nullptr || GetSafeHwnd() == nullptr) {
        return -1;
    }
    return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
}

// subItem 0 is the item's own label and higher numbers are the further columns. The item index
// goes in wParam, so iItem stays unset.
BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
    LVITEMA lv{};
    lv.iSubItem = subItem;
    lv.pszText = const_cast<LPSTR>(text != nullptr ? text : "");
    return static_cast<BOOL>(
        Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    // Grows the buffer until the text fits.
    for (int size = 256; size <= (1 << 20); size *= 4) {
        CString text;
        char* buffer = text.GetBuffer(size);
        LVITEMA lv{};
        lv.iSubItem = subItem;
        lv.pszText = buffer;
        lv.cchTextMax = size;
        const int n = static_cast<int>(
            Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
        text.ReleaseBuffer(n);
        // A count this close to the buffer size may mean that the text was cut. With 300
        // characters the first pass returns 255, which is not below 252, so 1024 is tried; 300 is
        // below 1020 and the text is returned.
        if (n < size - 4) {
            return text;
        }
    }
    return CString();
}

// The caller fills in mask, iItem and iSubItem to say what is wanted; for text it also supplies
// the buffer.
BOOL CListCtrl::GetItem(LVITEMA* item) const {
    return item != nullptr && Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item));
}

BOOL CListCtrl::SetItem(const LVITEMA* item) {
    return item != nullptr && Send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item));
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEMA lv{};
    // With this mask alone the item's text, image and state stay as they are.
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    lv.lParam = static_cast<LPARAM>(data);
    return SetItem(&lv);
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEMA lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    // 0 can mean a stored zero as well as a missing item or window.
    return GetItem(&lv) ? static_cast<DWORD_PTR>(lv.lParam) : 0;
}

// Later items move down by one, so a loop that deletes several should run from the highest index
// to the lowest.
BOOL CListCtrl::DeleteItem(int item) {
    return static_cast<BOOL>(Send(LVM_DELETEITEM, static_cast<WPARAM>(item)));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(Send(LVM_DELETEALLITEMS));
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(Send(LVM_GETITEMCOUNT));
}

// Changes just the bits set in mask: state 0 with mask LVIS_SELECTED clears the selection and
// leaves the focus alone. Item -1 applies the change to all items.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMA lv{};
    lv.state = state;
    lv.stateMask = mask;
    return static_cast<BOOL>(
        Send(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

// The search begins after start, so -1 includes the first item. To walk the selection, pass each
// result back as start with LVNI_SELECTED until -1 comes back.
int CListCtrl::GetNextItem(int start, int flags) const {
    if (GetSafeHwnd() == nullptr) {
        return -1;
    }
    return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT));
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT part) const {
    if (rect == nullptr) {
        return FALSE;
    }
    // The message takes the wanted part, such as LVIR_BOUNDS, from rect->left and then overwrites
    // the whole rectangle.
    rect->left = static_cast<LONG>(part);
    return static_cast<BOOL>(
        Send(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

// The point is in the list's client coordinates. -1 means no item was hit, and without a window
// flags is left untouched.
int CListCtrl::HitTest(POINT point, UINT* flags) const {
    if (GetSafeHwnd() == nullptr) {
        return -1;
    }
    LVHITTESTINFO info{};
    info.pt = point;
    const int item = static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags != nullptr) {
        *flags = info.flags;
    }
    return item;
}

// Both ends are included. The items are marked for redrawing and appear with the next paint.
BOOL CListCtrl::RedrawItems(int first, int last) {
    return static_cast<BOOL>(
        Send(LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last)));
}

// Returns the list used before, and a null list removes the images. Without the
// LVS_SHAREIMAGELISTS style the control destroys its list along with itself, so the CImageList
// must then give up the handle with Detach.
HIMAGELIST CListCtrl::SetImageList(CImageList* list, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        Send(LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
             reinterpret_cast<LPARAM>(list != nullptr ? list->m_hImageList : nullptr)));
}

HIMAGELIST CListCtrl::GetImageList(int kind) const {
    return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
}

// Without a window the result is 0, which is also the value of black.
COLORREF CListCtrl::GetBkColor() const {
    return static_cast<COLORREF>(Send(LVM_GETBKCOLOR));
}

// The new colour shows once the items are repainted, so the caller invalidates the window if it is
// already visible.
BOOL CListCtrl::SetBkColor(COLORREF colour) {
    return static_cast<BOOL>(Send(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour)));
}

COLORREF CListCtrl::GetTextColor() const {
    return static_cast<COLORREF>(Send(LVM_GETTEXTCOLOR));
}

BOOL CListCtrl::SetTextColor(COLORREF colour) {
    return static_cast<BOOL>(Send(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colour)));
}

COLORREF CListCtrl::GetTextBkColor() const {
    return static_cast<COLORREF>(Send(LVM_GETTEXTBKCOLOR));
}

// CLR_NONE lets the list's background show through behind the text.
BOOL CListCtrl::SetTextBkColor(COLORREF colour) {
    return static_cast<BOOL>(Send(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(colour)));
}
