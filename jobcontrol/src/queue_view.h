// CQueueView: the queue as a report list, one row per job in list order; the
// rows' selection is copied into the jobs' marks, the Delete key deletes the
// selected jobs, a drag moves the selected jobs behind the head, and a
// double-click opens the modeless details of a job.
#pragma once

#include <memory>

#include "job_details_dialog.h"
#include "tsframework.h"

class CTsncpDoc;

class CQueueView : public CListView {
    DECLARE_DYNCREATE(CQueueView)
  public:
    CQueueView();
    ~CQueueView() override;
    BOOL PreCreateWindow(DWORD& style) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView*, LPARAM, CObject*) override {}
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The focused row and, unless the list always shows its selection, the
    // selected rows, repainted at once.
    void RepaintSelectedItems();

    CTsncpDoc* GetDocument() const;
    // Each row's selected state into its job's mark, last row first.
    void SyncSelection();
    void ClearSelection();
    BOOL AnyRowSelected() const;
    BOOL IsDetailsOpen() const {
        return m_pDetailsDlg != nullptr && m_pDetailsDlg->m_hWnd != nullptr;
    }

    // The drag of selected rows: its begin (LVN_BEGINDRAG), the row under
    // the pointer at a move (-1: none), the release.
    void BeginDrag();
    void DragOver(int row);
    void Drop();
    // A double-click on a row: the details of that job, unless they are open.
    void OpenDetails(int row);

    std::unique_ptr<CJobDetailsDlg> m_pDetailsDlg;
    int m_aColumnWidth[4] = {150, 150, 150, 150};
    int m_cxClient = 0;
    CImageList m_imageList;
    // The rows' and the pictures' background, the window colour at creation.
    COLORREF m_clrBkgnd = GetSysColor(COLOR_WINDOW);
    BOOL m_bDragging = FALSE;
    BOOL m_bHasFocus = TRUE;
    int m_nDropIndex = -1;
    HCURSOR m_hCursorOne = nullptr, m_hCursorMany = nullptr, m_hCursorPrev = nullptr;

  protected:
    LRESULT OnKeyDown(WPARAM key, LPARAM);
    LRESULT OnLButtonDown(WPARAM, LPARAM);
    LRESULT OnCloseDetails(WPARAM, LPARAM);
    LRESULT OnSizeMessage(WPARAM, LPARAM);
    LRESULT OnPaintMessage(WPARAM, LPARAM);
    LRESULT OnListNotice(WPARAM, LPARAM);
    LRESULT OnHeaderNotice(WPARAM, LPARAM);
    LRESULT OnDoubleClick(WPARAM, LPARAM);
    LRESULT OnMouseMove(WPARAM, LPARAM);
    LRESULT OnLButtonUp(WPARAM, LPARAM);
    LRESULT OnSetFocusMessage(WPARAM, LPARAM);
    LRESULT OnKillFocusMessage(WPARAM, LPARAM);
    void EndDrag();
    DECLARE_MESSAGE_MAP()
};
