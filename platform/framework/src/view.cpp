/*
 * Ties a view to its document and its frame: the destructor detaches it from both, and commands
 * the view does not handle go on to the document. List views also answer messages reflected from
 * their parent.
 */
#include "fw_controls.h"
#include "fw_doc.h"
#include "fw_list.h"
#include "notify_reflection.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CListView, CView)

CView::~CView() {
    if (m_pDocument != nullptr) {
        m_pDocument->RemoveView(this);
    }
    // The frame would otherwise keep a pointer to a destroyed view.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr);
    }
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

BOOL CView::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
    if (CWnd::OnCmdMsg(id, code, ui)) {
        return TRUE;
    }
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, code, ui);
}

BOOL CListView::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Owner drawing is tried before the message map, so a drawing request taken here never reaches
    // a map entry.
    if (ReflectDrawItem(*this, msg, lParam, result)) {
        return TRUE;
    }
    return AfxReflectToMap(this, msg, wParam, lParam, result);
}
