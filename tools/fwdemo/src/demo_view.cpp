/*
 * Shows the document's jobs as list rows whose numbers equal the job indexes, which is what lets
 * selections and drop positions go straight to the document. Edits travel one way: a handler calls
 * CDemoDoc, the document updates its views, and Fill rebuilds the rows. A drag spans three
 * messages, begun in OnListNotice, tracked in OnMouseMove and finished in OnLButtonUp, with
 * m_bDragging and m_nDropIndex carrying its state.
 */
#include "demo_view.h"

#include "demo_app.h"
#include "demo_doc.h"
#include "demo_frame.h"
#include "demo_ids.h"

#include <algorithm>

using namespace fwdemo;

IMPLEMENT_DYNCREATE(CDemoView, CListView)

BEGIN_MESSAGE_MAP(CDemoView, CListView)
ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnListNotice)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_COMMAND(kCmdDeleteRows, OnDeleteRows)
ON_UPDATE_COMMAND_UI(kCmdDeleteRows, OnUpdateDeleteRows)
END_MESSAGE_MAP()

namespace {
constexpr int kColumnWidths[3] = {220, 90, 60};
constexpr int kTextMargin = 4;
} // namespace

CDemoDoc* CDemoView::GetDocument() const {
    return static_cast<CDemoDoc*>(m_pDocument);
}

BOOL CDemoView::PreCreateWindow(DWORD& style) {
    // A sorting list would place rows by text and break the match between row number and job
    // index.
    style &= ~static_cast<DWORD>(LVS_SORTASCENDING | LVS_SORTDESCENDING);
    style |= LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;
    return TRUE;
}

void CDemoView::OnInitialUpdate() {
    if (m_imageList.Create(kIdbRows, 16, 1, RGB(255, 255, 255))) {
        // Image 2 becomes overlay 1, the number DrawItem gives to INDEXTOOVERLAYMASK for the head
        // row.
        m_imageList.SetOverlayImage(2, 1);
        m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    }
    // The columns must exist before Fill sets the texts of columns 1 and 2.
    for (int c = 0; c < 3; ++c) {
        CString heading;
        heading.LoadString(kIdsColumnFirst + static_cast<unsigned>(c));
        if (m_list.InsertColumn(c, heading, c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, kColumnWidths[c],
                                c) < 0) {
            break;
        }
    }
    Fill();
}

void CDemoView::Fill() {
    // Rows are rebuilt from nothing, so the selection is lost with each update.
    m_list.DeleteAllItems();
    CDemoDoc* doc = GetDocument();
    for (int i = 0; doc != nullptr && i < doc->GetJobCount(); ++i) {
        const CTSJob* job = doc->GetJob(i);
        const int row = m_list.InsertItem(i, job->m_strSpoolPath);
        CString time;
        time.Format("%lu", static_cast<unsigned long>(job->m_time));
        m_list.SetItemText(row, 1, time);
        // The size in bytes of a job's record, which is the same for all jobs.
        m_list.SetItemText(row, 2, "360");
    }
}

std::vector<int> CDemoView::SelectedRows() const {
    std::vector<int> rows;
    // Starting from -1 includes row 0 in the search, and the result -1 ends it. The rows come out
    // in ascending order.
    for (int i = -1; (i = m_list.GetNextItem(i, LVNI_SELECTED)) >= 0;) {
        rows.push_back(i);
    }
    return rows;
}

void CDemoView::SetStatus(const char* text) {
    if (auto* frame = dynamic_cast<CDemoFrame*>(GetParentFrame())) {
        frame->SetStatus(text);
    }
}

void CDemoView::DrawItem(LPDRAWITEMSTRUCT item) {
    HDC dc = item->hDC;
    const int row = static_cast<int>(item->itemID);
    const bool selected = (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    RECT rc = item->rcItem;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    rc.right = std::max(rc.right, client.right); // the highlight reaches the window's edge
    FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Row 0 gets image 0 with the overlay; other rows get image 1 without one.
    RECT icon{};
    m_list.GetItemRect(row, &icon, LVIR_ICON);
    ImageList_DrawEx(m_imageList, row == 0 ? 0 : 1, dc, icon.left, icon.top, 16, 16, CLR_NONE,
                     CLR_DEFAULT, ILD_TRANSPARENT | (row == 0 ? INDEXTOOVERLAYMASK(1) : 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT label{};
    m_list.GetItemRect(row, &label, LVIR_LABEL);
    // The first cell begins at the label, to the right of the icon. Later cells start where the
    // last one ended: if the label ends at 220, widths 90 and 60 give 220 to 310 and 310 to 370.
    RECT cell{label.left, rc.top, label.right, rc.bottom};
    for (int c = 0; c < 3; ++c) {
        if (c > 0) {
            cell.left = cell.right;
            cell.right = cell.left + m_list.GetColumnWidth(c);
        }
        const CString text = m_list.GetItemText(row, c);
        RECT inner = cell;
        InflateRect(&inner, -kTextMargin, 0);
        // DT_NOPREFIX keeps an ampersand in a path from being drawn as an underline, and a text
        // too long for its cell ends in an ellipsis.
        DrawTextA(dc, text, -1, &inner,
                  (c == 2 ? DT_RIGHT : DT_LEFT) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                      DT_END_ELLIPSIS);
    }
    if (item->itemState & ODS_FOCUS) {
        DrawFocusRect(dc, &rc);
    }
}

void CDemoView::OnDeleteRows() {
    DemoLog().push_back("view: delete rows");
    if (CDemoDoc* doc = GetDocument()) {
        // The selection is collected before the call, since the update that follows empties the
        // list.
        doc->RemoveJobs(SelectedRows());
    }
}

LRESULT CDemoView::OnListNotice(WPARAM, LPARAM lParam) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->code == LVN_BEGINDRAG) {
        m_bDragging = TRUE;
        // Clears the target of an earlier drag, so a release without a move drops nothing.
        m_nDropIndex = -1;
        m_hCaptureSeen = nullptr;
        // Capture brings the moves and the button release here even when the pointer leaves the
        // window.
        SetCapture();
        CString text;
        text.Format("Dragging %u rows", m_list.GetSelectedCount());
        SetStatus(text);
    } else if (hdr->code == NM_DBLCLK) {
        const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (activate->iItem >= 0) {
            CString text;
            text.Format("Row %d opened", activate->iItem);
            SetStatus(text);
        }
    }
    return 0;
}

LRESULT CDemoView::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    if (m_bDragging) {
        m_hCaptureSeen = ::GetCapture();
        // The casts keep the sign, as captured moves can lie left of or above the window: 0xFFFB
        // is -5, not 65531.
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        m_nDropIndex = m_list.HitTest(at);
    }
    return Default(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CDemoView::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    if (m_bDragging) {
        m_bDragging = FALSE;
        ReleaseCapture();
        // Taken before MoveJobs, whose update rebuilds the list and drops the selection.
        const std::vector<int> rows = SelectedRows();
        // A drop outside the rows or onto a selected row changes nothing.
        if (m_nDropIndex >= 0 && std::find(rows.begin(), rows.end(), m_nDropIndex) == rows.end()) {
            CString text;
            text.Format("Moved before row %d", m_nDropIndex);
            SetStatus(text);
            GetDocument()->MoveJobs(rows, m_nDropIndex);
        }
    }
    return Default(WM_LBUTTONUP, wParam, lParam);
}
