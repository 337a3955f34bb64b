// The list control and the list view of a frame.
#pragma once

#include <vector>

#include "fw_wnd.h"

// List-view item states and next-item flags.
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_SELECTED 0x0002
#define LVCFMT_LEFT 0x0000
#define LVS_REPORT 0x0001
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_OWNERDRAWFIXED 0x0400

// The list of a list view as state: columns, rows of texts, row states.
class CListCtrl {
  public:
    int InsertColumn(int index, LPCSTR heading, int format, int width, int subItem);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CString GetColumnHeading(int index) const;
    int InsertItem(int index, LPCSTR text);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;

  private:
    struct Column {
        CString heading;
        int format;
        int width;
    };
    struct Row {
        std::vector<CString> texts;
        UINT state = 0;
    };
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};

class CListView : public CView {
    DECLARE_DYNAMIC(CListView)
  public:
    CListCtrl& GetListCtrl() { return m_list; }
    const CListCtrl& GetListCtrl() const { return m_list; }
    DWORD m_dwStyle = 0;

  protected:
    CListView() = default;
    CListCtrl m_list;
};
