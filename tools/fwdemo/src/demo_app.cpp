/*
 * Registers the document template, opens the first document through it, and holds the log to which
 * the command handlers of the demo append.
 */
#include "demo_app.h"

#include "demo_doc.h"
#include "demo_frame.h"
#include "demo_ids.h"
#include "demo_view.h"

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
ON_COMMAND(fwdemo::kCmdAbout, OnAbout)
END_MESSAGE_MAP()

std::vector<std::string>& DemoLog() {
    static std::vector<std::string> log;
    return log;
}

BOOL CDemoApp::InitInstance() {
    AddDocTemplate(new CSingleDocTemplate(fwdemo::kIdrFrame, RUNTIME_CLASS(CDemoDoc),
                                          RUNTIME_CLASS(CDemoFrame), RUNTIME_CLASS(CDemoView)));
    // A missing or empty command line is passed on as null, which asks for a new document.
    const bool named = m_lpCmdLine != nullptr && m_lpCmdLine[0] != 0;
    return OpenDocumentFile(named ? m_lpCmdLine : nullptr) != nullptr;
}

void CDemoApp::OnAbout() {
    DemoLog().push_back("application: about");
    if (auto* frame = dynamic_cast<CDemoFrame*>(m_pMainWnd)) {
        frame->SetStatus("Framework demo");
    }
}
