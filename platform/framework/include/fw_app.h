// CWinThread and CWinApp: a thread with its own loop and idle passes, and the
// program's one application object (name and title, command line, resource
// module, document templates, the main window, the message loop with idle
// updates of the main frame's bars).
#pragma once

#include <memory>
#include <vector>

#include "fw_cmd_target.h"
#include "fw_doc.h"
#include "fw_string.h"
#include "fw_wnd.h"
#include "winkernel.h"

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
  public:
    CWinThread() = default;
    ~CWinThread() override;
    CWnd* m_pMainWnd = nullptr;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

    // Starts the thread: InitInstance, then Run when it answered TRUE.
    BOOL CreateThread();
    virtual BOOL InitInstance() { return FALSE; }
    virtual int Run();
    virtual int ExitInstance() { return 0; }
    virtual BOOL OnIdle(LONG count);
    // Takes one message of the thread and dispatches it; FALSE at WM_QUIT.
    BOOL PumpMessage();
    // Offers a message to the windows it is for, from its own up through its
    // parents (a modeless dialog takes its keys); TRUE when one took it.
    virtual BOOL PreTranslateMessage(MSG* msg);
};

// Creates a thread object of that run-time class and starts it. The caller
// owns the object (and its thread handle) and deletes it once the thread ended.
CWinThread* AfxBeginThread(const CRuntimeClass* cls, int priority = THREAD_PRIORITY_NORMAL);

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
  public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // The name: the executable's file name without directory and extension
    // until the program sets a title of its own.
    const char* m_pszAppName = nullptr;
    const char* m_lpCmdLine = "";
    const char* m_pszHelpFilePath = nullptr;
    HINSTANCE m_hInstance = nullptr;
    COLORREF m_crDialogBk = RGB(255, 255, 255);
    COLORREF m_crDialogText = RGB(0, 0, 0);

    void SetAppName(LPCSTR name);
    void SetCommandLine(LPCSTR line);
    void SetHelpFilePath(LPCSTR path);
    // The background and text colours of every dialog of the program (and
    // its statics and buttons); until this is called dialogs keep the
    // system's colours.
    void SetDialogBkColor(COLORREF bk = RGB(192, 192, 192), COLORREF text = RGB(0, 0, 0));
    // The brush of the dialog background colour, nullptr until it was set.
    HBRUSH DialogBrush() const { return m_hDialogBrush; }
    void AddDocTemplate(CDocTemplate* tmpl);
    CDocTemplate* GetFirstDocTemplate() const {
        return m_templates.empty() ? nullptr : m_templates.front().get();
    }
    // Opens the first template's document (path nullptr: a new one).
    CDocument* OpenDocumentFile(LPCSTR path);

    BOOL OnIdle(LONG count) override;
    int ExitInstance() override;

  private:
    HBRUSH m_hDialogBrush = nullptr;
    CString m_strAppName;
    CString m_strCmdLine;
    CString m_strHelpPath;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The module whose resources the framework reads (strings, bitmaps), and the switch.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
// A message box owned by the main window, captioned with the program's name.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK);
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
// The program's entry: command line, InitInstance, the loop, ExitInstance.
int AfxWinMain();
