#include <algorithm>

#include "fw_list.h"

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int) {
    if (index < 0) {
        return -1;
    }
    const size_t at = std::min(static_cast<size_t>(index), m_columns.size());
    m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at),
                     Column{CString(heading), format, width});
    return static_cast<int>(at);
}

CString CListCtrl::GetColumnHeading(int index) const {
    return index >= 0 && index < GetColumnCount() ? m_columns[static_cast<size_t>(index)].heading
                                                  : CString();
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
    if (index < 0) {
        return -1;
    }
    const size_t at = std::min(static_cast<size_t>(index), m_rows.size());
    Row row;
    row.texts.push_back(CString(text));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    return static_cast<int>(at);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
    if (item < 0 || item >= GetItemCount() || subItem < 0) {
        return FALSE;
    }
    auto& texts = m_rows[static_cast<size_t>(item)].texts;
    if (texts.size() <= static_cast<size_t>(subItem)) {
        texts.resize(static_cast<size_t>(subItem) + 1);
    }
    texts[static_cast<size_t>(subItem)] = text;
    return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    if (item < 0 || item >= GetItemCount() || subItem < 0) {
        return CString();
    }
    const auto& texts = m_rows[static_cast<size_t>(item)].texts;
    return static_cast<size_t>(subItem) < texts.size() ? texts[static_cast<size_t>(subItem)]
                                                       : CString();
}

BOOL CListCtrl::DeleteAllItems() {
    m_rows.clear();
    return TRUE;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    if (item == -1) {
        for (Row& row : m_rows) {
            row.state = (row.state & ~mask) | (state & mask);
        }
        return TRUE;
    }
    if (item < 0 || item >= GetItemCount()) {
        return FALSE;
    }
    Row& row = m_rows[static_cast<size_t>(item)];
    row.state = (row.state & ~mask) | (state & mask);
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    if (item < 0 || item >= GetItemCount()) {
        return 0;
    }
    return m_rows[static_cast<size_t>(item)].state & mask;
}

int CListCtrl::GetNextItem(int start, int flags) const {
    for (int i = start + 1; i < GetItemCount(); ++i) {
        if ((flags & LVNI_SELECTED) == 0 || GetItemState(i, LVIS_SELECTED) != 0) {
            return i;
        }
    }
    return -1;
}

UINT CListCtrl::GetSelectedCount() const {
    UINT n = 0;
    for (const Row& row : m_rows) {
        n += (row.state & LVIS_SELECTED) != 0 ? 1 : 0;
    }
    return n;
}
