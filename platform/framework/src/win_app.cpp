/*
 * Holds the program's application object and resource module, and runs the program from start to
 * end. Constructing a CWinApp makes it the current application, which must happen before
 * AfxWinMain; that function sets the command line, then calls InitInstance and Run. Message boxes
 * and string loading read the same globals.
 */
#include <cstring>

#include "fw_app.h"
#include "fw_gdi.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* theApp = nullptr;
HINSTANCE resourceHandle = nullptr;

// The command line after the program's own name and the blanks behind it.
const char* ArgumentsOf(const char* line) {
    if (line == nullptr) {
        return "";
    }
    // A quoted name may contain blanks: "C:\My Dir\a.exe" /x gives /x. An unquoted name ends at
    // the first blank or tab.
    if (*line == '"') {
        ++line;
        while (*line != '\0' && *line != '"') {
            ++line;
        }
        if (*line == '"') {
            ++line;
        }
    } else {
        while (*line != '\0' && *line != ' ' && *line != '\t') {
            ++line;
        }
    }
    while (*line == ' ' || *line == '\t') {
        ++line;
    }
    return line;
}

// The executable's file name without directory and extension.
CString ExeName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    CString name(path);
    // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole name.
    name = name.Mid(name.ReverseFind('\\') + 1);
    const int dot = name.ReverseFind('.');
    // From tool.exe the dot at 4 leaves tool. A name that begins with its only dot is kept whole.
    return dot > 0 ? name.Left(dot) : name;
}

} // namespace

CWinApp::CWinApp(LPCSTR appName) {
    theApp = this;
    SetAppName(appName != nullptr ? CString(appName) : ExeName());
}

CWinApp::~CWinApp() {
    // A later application object may have taken the place, and it must stay.
    if (theApp == this) {
        theApp = nullptr;
    }
    if (m_hDialogBrush != nullptr) {
        DeleteObject(m_hDialogBrush);
    }
}

void CWinApp::SetDialogBkColor(COLORREF bk, COLORREF text) {
    m_crDialogBk = bk;
    m_crDialogText = text;
    // The object owns its brush, so the old one is deleted before its handle is overwritten.
    if (m_hDialogBrush != nullptr) {
        DeleteObject(m_hDialogBrush);
    }
    m_hDialogBrush = CreateSolidBrush(bk);
}

void CWinApp::SetAppName(LPCSTR name) {
    m_strAppName = name;
    // The plain pointer refers to the member string's text, so it must be set again after each
    // assignment.
    m_pszAppName = m_strAppName;
}

void CWinApp::SetCommandLine(LPCSTR line) {
    m_strCmdLine = line;
    m_lpCmdLine = m_strCmdLine;
}

void CWinApp::SetHelpFilePath(LPCSTR path) {
    m_strHelpPath = path;
    m_pszHelpFilePath = m_strHelpPath;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
    m_templates.emplace_back(tmpl);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
    // Only the first template is asked, whatever the path.
    CDocTemplate* tmpl = GetFirstDocTemplate();
    return tmpl != nullptr ? tmpl->OpenDocumentFile(path) : nullptr;
}

BOOL CWinApp::OnIdle(LONG count) {
    // The work is done once per idle period. Commands are updated first, so wrappers made on the
    // way are freed in the same pass.
    if (count == 0) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd)) {
            frame->OnIdleUpdateCmdUI();
        }
        AfxFreeTemporaryObjects();
    }
    return FALSE;
}

int CWinApp::ExitInstance() {
    return 0;
}

CWinApp* AfxGetApp() {
    return theApp;
}

CWnd* AfxGetMainWnd() {
    return theApp != nullptr ? theApp->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetResourceHandle() {
    return resourceHandle;
}

void AfxSetResourceHandle(HINSTANCE module) {
    resourceHandle = module;
}

int AfxMessageBox(LPCSTR text, UINT type) {
    CWnd* main = AfxGetMainWnd();
    // Works without an application or main window too; the box then has no owner or an empty
    // caption.
    return MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, text,
                       theApp != nullptr ? theApp->m_pszAppName : "", type);
}

int AfxMessageBox(UINT stringId, UINT type) {
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text, type);
}

int AfxWinMain() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return -1;
    }
    app->SetCommandLine(ArgumentsOf(GetCommandLineA()));
    // When InitInstance fails, Run is skipped and ExitInstance supplies the exit code.
    if (!app->InitInstance()) {
        return app->ExitInstance();
    }
    return app->Run();
}

BOOL CString::LoadString(UINT id) {
    char buffer[1024] = {};
    // The buffer takes up to 1023 characters and the terminator; a longer string is cut.
    const int n = ::LoadStringA(resourceHandle, id, buffer, sizeof buffer);
    // A missing or empty string gives FALSE and leaves the present text unchanged.
    if (n <= 0) {
        return FALSE;
    }
    text_.assign(buffer, static_cast<size_t>(n));
    return TRUE;
}
