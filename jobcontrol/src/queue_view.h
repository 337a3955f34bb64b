// CQueueView: the queue as a report list, one row per job in list order; the
// rows' selection is copied into the jobs' marks, and the Delete key deletes
// the selected jobs.
#pragma once

#include "tsframework.h"

class CTsncpDoc;

class CQueueView : public CListView {
    DECLARE_DYNCREATE(CQueueView)
  public:
    CQueueView() = default;
    BOOL PreCreateWindow(DWORD& style) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView*, LPARAM, CObject*) override {}

    CTsncpDoc* GetDocument() const;
    // Each row's selected state into its job's mark, last row first.
    void SyncSelection();
    void ClearSelection();
    BOOL AnyRowSelected() const;
    BOOL IsDetailsOpen() const { return FALSE; }

    int m_aColumnWidth[4] = {150, 150, 150, 150};

  protected:
    LRESULT OnKeyDown(WPARAM key, LPARAM);
    LRESULT OnLButtonDown(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
