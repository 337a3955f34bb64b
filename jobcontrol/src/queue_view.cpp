/*
 * Ties the list to the document by index: row i stands for job i. After a key or button message
 * the list control acts first, then SyncSelection copies the rows' selection into the jobs' marks,
 * which a move of jobs goes by. A drag runs from BeginDrag through DragOver to Drop, sharing
 * m_bDragging and m_nDropIndex; row 0, the head job, can be neither dragged nor dropped on.
 * OnInitialUpdate makes the columns before the document fills in the rows.
 */
#include "queue_view.h"

#include "main_frame.h"
#include "resource_ids.h"
#include "tsncp_doc.h"

using namespace tsncp;

IMPLEMENT_DYNCREATE(CQueueView, CListView)

BEGIN_MESSAGE_MAP(CQueueView, CListView)
ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_SETFOCUS, OnSetFocusMessage)
ON_MESSAGE(WM_KILLFOCUS, OnKillFocusMessage)
ON_MESSAGE(kWmCloseDetails, OnCloseDetails)
ON_MESSAGE(WM_SIZE, OnSizeMessage)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnListNotice)
ON_MESSAGE(WM_NOTIFY, OnHeaderNotice)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnDoubleClick)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
END_MESSAGE_MAP()

namespace {
constexpr WPARAM kVkDelete = 0x2E;
}

CQueueView::CQueueView() : m_pDetailsDlg(std::make_unique<CJobDetailsDlg>(this)) {
    HINSTANCE res = AfxGetResourceHandle();
    m_hCursorOne = LoadCursorA(res, MAKEINTRESOURCEA(kIdcDragOne));
    m_hCursorMany = LoadCursorA(res, MAKEINTRESOURCEA(kIdcDragMany));
}

// The cursors of LoadCursor are shared resources and are not destroyed.
CQueueView::~CQueueView() = default;

CTsncpDoc* CQueueView::GetDocument() const {
    // The cast is unchecked, so the view must be attached to a CTsncpDoc; null stays null and the
    // callers test for it.
    return static_cast<CTsncpDoc*>(m_pDocument);
}

BOOL CQueueView::PreCreateWindow(DWORD& style) {
    // A sorting list would place rows by their text and break the match of row and job.
    style &= ~static_cast<DWORD>(LVS_SORTASCENDING | LVS_SORTDESCENDING);
    style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
    return TRUE;
}

void CQueueView::OnInitialUpdate() {
    ClearSelection();
    if (m_imageList.Create(kIdbQueueImages, 16, 1, RGB(255, 255, 255))) {
        m_imageList.SetOverlayImage(7, 1);
        m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    }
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
    // Only the jobs' marks are cleared; the rows keep their selected state.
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
    // Default moves the selection first; reading it earlier would copy the old state into the
    // marks.
    Default(WM_KEYDOWN, key, lParam);
    SyncSelection();
    return 0;
}

LRESULT CQueueView::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    Default(WM_LBUTTONDOWN, wParam, lParam);
    SyncSelection();
    return 0;
}

LRESULT CQueueView::OnSetFocusMessage(WPARAM wParam, LPARAM lParam) {
    Default(WM_SETFOCUS, wParam, lParam);
    m_bHasFocus = TRUE;
    // wParam is the window losing the focus. A change between the list and one of its own children
    // needs no repaint.
    if (!::IsChild(m_hWnd, reinterpret_cast<HWND>(wParam))) {
        RepaintSelectedItems();
    }
    return 0;
}

LRESULT CQueueView::OnKillFocusMessage(WPARAM wParam, LPARAM lParam) {
    Default(WM_KILLFOCUS, wParam, lParam);
    m_bHasFocus = FALSE;
    if (!::IsChild(m_hWnd, reinterpret_cast<HWND>(wParam))) {
        RepaintSelectedItems();
    }
    return 0;
}

LRESULT CQueueView::OnListNotice(WPARAM, LPARAM lParam) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->code == LVN_BEGINDRAG) {
        BeginDrag();
    }
    return 0;
}

LRESULT CQueueView::OnHeaderNotice(WPARAM wParam, LPARAM lParam) {
    const auto* hdr = reinterpret_cast<const NMHEADERA*>(lParam);
    // The code is tested first because the other fields exist only in header notices.
    if (hdr->hdr.code == HDN_ITEMCHANGED && hdr->pitem != nullptr && hdr->iItem >= 0 &&
        hdr->iItem < 4 && (hdr->pitem->mask & HDI_WIDTH)) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return 0;
    }
    return Default(WM_NOTIFY, wParam, lParam);
}

namespace {
POINT PointOf(LPARAM lParam) {
    // The casts keep the sign: with the mouse captured, a point 5 pixels left of the window
    // arrives as 0xFFFB and must become -5, not 65531.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}
} // namespace

LRESULT CQueueView::OnDoubleClick(WPARAM wParam, LPARAM lParam) {
    const int row = m_list.HitTest(PointOf(lParam));
    if (row < 0) {
        return Default(WM_LBUTTONDBLCLK, wParam, lParam);
    }
    OpenDetails(row);
    return 0;
}

LRESULT CQueueView::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    if (m_bDragging) {
        DragOver(m_list.HitTest(PointOf(lParam)));
    }
    return Default(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CQueueView::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    // Kept for the second test below, since Drop clears m_bDragging. The list may change its
    // selection on the release, so the marks are copied again after Default.
    const BOOL dragging = m_bDragging;
    if (dragging) {
        Drop();
    }
    const LRESULT result = Default(WM_LBUTTONUP, wParam, lParam);
    if (dragging) {
        SyncSelection();
    }
    return result;
}

LRESULT CQueueView::OnCloseDetails(WPARAM, LPARAM) {
    // The framework destroys it once this handler has returned.
    m_pDetailsDlg->DestroyWindow();
    return 0;
}

void CQueueView::OpenDetails(int row) {
    CTsncpDoc* doc = GetDocument();
    if (doc == nullptr || row < 0 || row >= doc->GetJobCount()) {
        return;
    }
    // The open dialog keeps showing its job.
    if (IsDetailsOpen()) {
        return;
    }
    // Set before the window is made, so that the dialog has its job while it is being created.
    m_pDetailsDlg->m_nJob = row;
    if (m_pDetailsDlg->CreateModeless()) {
        doc->MarkDetailsJob(row);
    }
}

void CQueueView::BeginDrag() {
    m_bDragging = TRUE;
    m_nDropIndex = -1;
    // Row 0 is refused even as one of several selected rows.
    if (m_list.GetItemState(0, LVIS_SELECTED) != 0) {
        m_bDragging = FALSE;
        AfxMessageBox(kIdsDragRefused, MB_OK);
        return;
    }
    const UINT selected = m_list.GetSelectedCount();
    if (selected == 0) {
        return;
    }
    m_hCursorPrev = ::SetCursor(selected == 1 ? m_hCursorOne : m_hCursorMany);
    ::SetCapture(m_hWnd);
}

void CQueueView::EndDrag() {
    m_bDragging = FALSE;
    ::SetCursor(m_hCursorPrev);
    ::ReleaseCapture();
}

void CQueueView::DragOver(int row) {
    if (!m_bDragging) {
        return;
    }
    // Losing the focus cancels the drag, and a later Drop then does nothing.
    if (!m_bHasFocus) {
        EndDrag();
        return;
    }
    // Off the rows the last target stays, so a release on empty space still drops on the row
    // passed last.
    if (row >= 0) {
        m_nDropIndex = row;
        m_list.SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    }
}

void CQueueView::Drop() {
    if (!m_bDragging) {
        return;
    }
    // The capture is released before a message box can open, as the box needs the mouse.
    EndDrag();
    CTsncpDoc* doc = GetDocument();
    // A drag that passed no row (-1) or ended on a selected row leaves the order as it is.
    if (m_nDropIndex == 0) {
        AfxMessageBox(kIdsDragRefused, MB_OK);
    } else if (m_nDropIndex > 0 && doc != nullptr && !doc->IsJobSelected(m_nDropIndex)) {
        // The selected jobs behind the head go to the drop row.
        doc->MoveSelectedJobs(m_nDropIndex);
    }
    SyncSelection();
}
