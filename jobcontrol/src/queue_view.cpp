#include "queue_view.h"

#include "main_frame.h"
#include "resource_ids.h"
#include "tsncp_doc.h"

IMPLEMENT_DYNCREATE(CQueueView, CListView)

BEGIN_MESSAGE_MAP(CQueueView, CListView)
ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
END_MESSAGE_MAP()

namespace {
constexpr WPARAM kVkDelete = 0x2E;
}

CTsncpDoc* CQueueView::GetDocument() const {
    return static_cast<CTsncpDoc*>(m_pDocument);
}

BOOL CQueueView::PreCreateWindow(DWORD& style) {
    style &= ~static_cast<DWORD>(LVS_SORTASCENDING | LVS_SORTDESCENDING);
    style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
    return TRUE;
}

void CQueueView::OnInitialUpdate() {
    ClearSelection();
    for (int i = 0; i < 4; ++i) {
        CString heading;
        heading.LoadString(tsncp::kIdsColumnTitle + static_cast<unsigned>(i));
        if (m_list.InsertColumn(i, heading, LVCFMT_LEFT, m_aColumnWidth[i], i) < 0) {
            break;
        }
    }
    if (CTsncpDoc* doc = GetDocument()) {
        doc->FillQueueView(this);
    }
}

void CQueueView::SyncSelection() {
    CTsncpDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    for (int i = m_list.GetItemCount() - 1; i >= 0; --i) {
        doc->SelectJob(i, m_list.GetItemState(i, LVIS_SELECTED) != 0);
    }
}

void CQueueView::ClearSelection() {
    CTsncpDoc* doc = GetDocument();
    if (doc == nullptr) {
        return;
    }
    for (int i = 0; i < doc->GetJobCount(); ++i) {
        doc->SelectJob(i, FALSE);
    }
}

BOOL CQueueView::AnyRowSelected() const {
    return m_list.GetSelectedCount() > 0;
}

LRESULT CQueueView::OnKeyDown(WPARAM key, LPARAM lParam) {
    if (key == kVkDelete) {
        if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) {
            frame->OnDeleteJobs();
        }
        return 0;
    }
    Default(WM_KEYDOWN, key, lParam);
    SyncSelection();
    return 0;
}

LRESULT CQueueView::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    Default(WM_LBUTTONDOWN, wParam, lParam);
    SyncSelection();
    return 0;
}
