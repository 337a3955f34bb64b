/*
 * Opens a document together with its frame and view, all made from runtime classes, and holds at
 * most one document at a time. The template hands the document and view class to the frame in a
 * creation context, and the frame builds the view while its window is being created. Contents are
 * emptied or loaded only after that, so the view is already attached by then.
 */
#include "fw_app.h"
#include "fw_doc.h"

CSingleDocTemplate::CSingleDocTemplate(UINT id, const CRuntimeClass* docClass,
                                       const CRuntimeClass* frameClass,
                                       const CRuntimeClass* viewClass)
    : m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
    m_nIDResource = id;
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
    if (m_pOnlyDoc != nullptr) {
        return nullptr; // one document only
    }
    CObject* docObject = m_pDocClass->CreateObject();
    CObject* frameObject = m_pFrameClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(docObject);
    auto* frame = dynamic_cast<CFrameWnd*>(frameObject);
    if (doc == nullptr || frame == nullptr) {
        // Either object may be null here, or of the wrong class; deleting null does nothing.
        delete docObject;
        delete frameObject;
        return nullptr;
    }
    doc->m_pDocTemplate = this;
    // Set before LoadFrame, because the failure branch compares it to learn whether the frame has
    // already deleted the document.
    m_pOnlyDoc = doc;
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        // A frame whose window existed went with it and took the document
        // (DocumentGone); otherwise neither was deleted yet.
        if (m_pOnlyDoc == doc) {
            m_pOnlyDoc = nullptr;
            delete doc;
            delete frame;
        }
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == nullptr) {
        app->m_pMainWnd = frame;
    }
    const BOOL opened = path == nullptr ? doc->OnNewDocument() : doc->OnOpenDocument(path);
    if (!opened) {
        frame->DestroyWindow(); // takes the document with it
        return nullptr;
    }
    if (path != nullptr) {
        doc->SetPathName(path);
    }
    // The first update waits until the contents are in place, so the view starts from loaded data.
    if (CView* view = frame->GetActiveView()) {
        view->OnInitialUpdate();
    }
    if (makeVisible) {
        frame->ShowWindow(SW_SHOW);
    }
    return doc;
}
