// CTsncpApp: the control program's start-up with its single-instance rules,
// the library and the resource library, the directories, the queue file,
// and the clean-up.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "job_texts.h"
#include "tsframework.h"

class CTsncpApp : public CWinApp {
  public:
    CTsncpApp();
    ~CTsncpApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    HMODULE m_hResDll = nullptr;
    BOOL m_bStayOpen = TRUE;
    CString m_strProgramDir, m_strSpoolDir, m_strHelpDir;
    char m_szIniPath[120] = {};
    HMODULE m_hTsLib = nullptr;
    // "Arial", height -12, bold and normal weight: the status bar's panes.
    CFont m_fontBold, m_fontNormal;
    std::unique_ptr<CEvent> m_pActivationEvent;
    std::unique_ptr<CEvent> m_pStopEvent;
    CWinThread* m_pWatcher = nullptr;

    static HMODULE LoadTsLibrary();
    void InitDirectories();
    CString GetQueueFilePath() const;
    // The main window's handle, for the watcher thread.
    HWND MainWindowHandle() const { return m_hMainWindow.load(); }

    // How long a start that finds the activation event but no registered
    // window waits for one to register or for the old instance to end.
    static constexpr DWORD kOtherInstanceWaitMs = 10000;

  private:
    // Step 1 with its wait: TRUE when this start is to go on as the instance.
    BOOL TakeInstance();
    // Opens the queue file, or starts an empty queue (a file that does not
    // load is renamed aside first).
    class CTsncpDoc* OpenQueue(const CString& path);
    std::atomic<HWND> m_hMainWindow{nullptr};
};
