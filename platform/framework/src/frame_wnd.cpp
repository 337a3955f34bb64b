/*
 * Runs a window that holds one view and takes the document along when it goes. LoadFrame stores
 * the creation context, and window creation calls back into OnCreate, which builds the view and
 * ties it to the document. Closing asks the document first and then destroys the window.
 * OnNcDestroy does the final release, whether the window was closed by the user or its creation
 * failed halfway.
 */
#include "fw_app.h"
#include "fw_doc.h"
#include "fw_list.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_CLOSE, OnClose)
ON_MESSAGE(WM_NCDESTROY, OnNcDestroy)
END_MESSAGE_MAP()

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
    CString text;
    if (text.LoadString(id)) {
        // The title is the part before the first line break: "App\nDoc" gives "App".
        const int end = text.Find('\n');
        m_strTitle = end < 0 ? text : text.Left(end);
    }
    if (context != nullptr) {
        // Must be stored before CreateEx, because WM_CREATE arrives during that call and OnCreate
        // reads m_context.
        m_context = *context;
    }
    return CreateEx(0, nullptr, m_strTitle, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, parent != nullptr ? parent->m_hWnd : nullptr, 0);
}

LRESULT CFrameWnd::OnCreate(WPARAM, LPARAM) {
    if (m_context.m_pNewViewClass == nullptr) {
        return 0;
    }
    CObject* object = m_context.m_pNewViewClass->CreateObject();
    if (object == nullptr || !object->IsKindOf(RUNTIME_CLASS(CView))) {
        delete object;
        // -1 from WM_CREATE makes Windows destroy the new window, so OnNcDestroy then runs and
        // deletes the document.
        return -1;
    }
    auto* view = static_cast<CView*>(object);
    // Attached before the view's window is created, so the view can reach its document while
    // handling its own creation messages.
    if (m_context.m_pCurrentDoc != nullptr) {
        m_context.m_pCurrentDoc->AddView(view);
    }
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    const bool isList = view->IsKindOf(RUNTIME_CLASS(CListView));
    view->PreCreateWindow(style);
    if (isList) {
        static_cast<CListView*>(view)->m_dwStyle = style;
    }
    if (!view->CreateEx(0, isList ? "SysListView32" : nullptr, "", style, 0, 0, 0, 0, m_hWnd,
                        0xE900)) {
        // Taken off the document's list before deletion; otherwise the document would keep a
        // pointer to a freed view.
        if (m_context.m_pCurrentDoc != nullptr) {
            m_context.m_pCurrentDoc->RemoveView(view);
        }
        delete view;
        return -1;
    }
    m_pViewActive = view;
    return 0;
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    for (CControlBar* bar : m_bars) {
        bar->OnUpdateCmdUI(this, TRUE);
    }
}

// Offers a command to the active view, then to the frame, then to the application, and stops at
// the first that handles it.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui) {
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(id, code, ui)) {
        return TRUE;
    }
    if (CWnd::OnCmdMsg(id, code, ui)) {
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, code, ui);
}

LRESULT CFrameWnd::OnClose(WPARAM, LPARAM) {
    CDocument* doc = GetActiveDocument();
    if (doc != nullptr && !doc->CanCloseFrame(this)) {
        // Returning without default handling keeps the window open, since the default for WM_CLOSE
        // destroys it.
        return 0;
    }
    DestroyWindow();
    return 0;
}

LRESULT CFrameWnd::OnNcDestroy(WPARAM wParam, LPARAM lParam) {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // The views are gone with their windows; the document goes with the frame.
    CDocument* doc = m_context.m_pCurrentDoc;
    // Both pointers are cleared before the delete, so nothing reached from the document's
    // destructor finds them stale.
    m_context.m_pCurrentDoc = nullptr;
    m_pViewActive = nullptr;
    if (doc != nullptr) {
        // The template is told while the pointer is still valid, which lets it accept another
        // document.
        if (auto* tmpl = dynamic_cast<CSingleDocTemplate*>(doc->GetDocTemplate())) {
            tmpl->DocumentGone(doc);
        }
        delete doc;
    }
    return DefWindowProcA(m_hWnd, WM_NCDESTROY, wParam, lParam);
}
