// CDemoView: the demo's list view, drawn row by row: the selection
// highlighted to the window's right edge, the head row's picture with an
// overlay. Dragging selected rows takes the mouse (LVN_BEGINDRAG, capture)
// and drops them before the row under the pointer; a double click names its
// row in the status bar. It handles the delete command, enabled while rows
// are selected.
#pragma once

#include <vector>

#include "tsframework.h"

class CDemoDoc;

class CDemoView : public CListView {
    DECLARE_DYNCREATE(CDemoView)
  public:
    CDemoView() = default;
    BOOL PreCreateWindow(DWORD& style) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView*, LPARAM, CObject*) override { Fill(); }
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    CDemoDoc* GetDocument() const;

    void OnDeleteRows();
    void OnUpdateDeleteRows(CCmdUI* ui) { ui->Enable(m_list.GetSelectedCount() > 0); }
    std::vector<int> SelectedRows() const;

    CImageList m_imageList;
    BOOL m_bDragging = FALSE;
    int m_nDropIndex = -1;
    HWND m_hCaptureSeen = nullptr; // who held the mouse while the drag moved

  protected:
    void Fill();
    void SetStatus(const char* text);
    LRESULT OnListNotice(WPARAM, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
