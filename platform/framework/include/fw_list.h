// The list control and the list view of a frame, over the common controls'
// report list (SysListView32). The list view is that window itself: its
// rows are drawn by DrawItem when it has LVS_OWNERDRAWFIXED, and the list's
// notices (LVN_BEGINDRAG, LVN_KEYDOWN, NM_DBLCLK ...), which the window sends
// to its parent, come back to the view's message map as WM_REFLECT_BASE +
// WM_NOTIFY (the header's notices reach it as plain WM_NOTIFY).
#pragma once

#include "commctrl.h"
#include "fw_imagelist.h"
#include "fw_wnd.h"

// A parent's notice or owner-draw request handed back to the child it came from.
#define WM_REFLECT_BASE 0xBC00

// The list of a list view, or of a list control window: every call is a
// message to that window (nothing answers before it exists).
class CListCtrl {
  public:
    CListCtrl() = default;
    explicit CListCtrl(CWnd* window) : m_pWnd(window) {}
    HWND GetSafeHwnd() const { return m_pWnd != nullptr ? m_pWnd->m_hWnd : nullptr; }

    int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int index);
    int GetColumnCount() const;
    CString GetColumnHeading(int index) const;
    BOOL GetColumn(int index, LVCOLUMNA* column) const;
    int GetColumnWidth(int index) const;
    BOOL SetColumnWidth(int index, int width);
    HWND GetHeaderCtrl() const;

    int InsertItem(int index, LPCSTR text);
    int InsertItem(const LVITEMA* item);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL GetItem(LVITEMA* item) const;
    BOOL SetItem(const LVITEMA* item);
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    BOOL GetItemRect(int item, LPRECT rect, UINT part) const;
    int HitTest(POINT point, UINT* flags = nullptr) const;
    BOOL RedrawItems(int first, int last);

    HIMAGELIST SetImageList(CImageList* list, int kind);
    HIMAGELIST GetImageList(int kind) const;
    COLORREF GetBkColor() const;
    BOOL SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const;
    BOOL SetTextColor(COLORREF colour);
    COLORREF GetTextBkColor() const;
    BOOL SetTextBkColor(COLORREF colour);

  private:
    LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    CWnd* m_pWnd = nullptr;
};

class CListView : public CView {
    DECLARE_DYNAMIC(CListView)
  public:
    CListCtrl& GetListCtrl() { return m_list; }
    const CListCtrl& GetListCtrl() const { return m_list; }
    // The style the frame created the window with (after PreCreateWindow).
    DWORD m_dwStyle = 0;
    // Draws one row of an owner-drawn list.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) { (void)item; }
    // The rows to DrawItem; the list's notices to WM_REFLECT_BASE + WM_NOTIFY.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  protected:
    CListView() : m_list(this) {}
    CListCtrl m_list;
};
