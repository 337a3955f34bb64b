// CMainFrame: the control program's frame: the toolbar, the queue view and
// the progress status bar; the intake of jobs and the print loop that feeds
// the head job to the library one page per handled message.
#pragma once

#include <string>

#include "progress_status_bar.h"
#include "ts_library.h"
#include "tsframework.h"

class CTsncpDoc;
class CQueueView;
class CProgramDialog;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
  public:
    CMainFrame() = default;
    ~CMainFrame() override = default;

    // Print state (m_wState) values.
    enum : WORD {
        kIdle = 0,
        kPrinting = 1,
        kPaused = 2,
        kStartFailed = 3,
        kJobsWaiting = 16,
        kJobFinished = 18,
        kJobAborted = 19,
    };

    BOOL m_bPrintLoop = FALSE;
    WORD m_wState = kIdle;
    BOOL m_bJobRemoved = FALSE;
    BOOL m_bUserPaused = FALSE;
    BOOL m_bPaused = FALSE;
    WORD m_wPages = 0;
    BOOL m_bCloseRequested = FALSE;
    BOOL m_bIdle = TRUE;
    BOOL m_bNoModal = TRUE;
    BOOL m_bModelAllowsA = TRUE;
    BOOL m_bModelAllowsB = TRUE;
    BOOL m_bResumeAfterDialog = FALSE;

    CToolBar m_wndToolBar;
    CProgressStatusBar m_wndStatusBar;
    tsncp::TsLibrary m_lib;

    CTsncpDoc* GetDoc() const;
    CQueueView* GetQueueView() const;

    // Handlers and operations of the print road.
    LRESULT OnJobNotify(WPARAM, LPARAM);
    // The notice itself: the pump, the mailbox, the code's handling.
    LRESULT TakeNotice(WPARAM, LPARAM);
    void AddJobFromRecord(const JobRecord& notice);
    void OnAddSpoolFile();
    int PromptSpoolFile(CString& path);
    LRESULT OnPrintNext(WPARAM, LPARAM);
    void RemoveFinishedJob();
    void OnPause();
    void OnResume();
    void OnDeleteJobs();
    void OnCloseCommand();
    LRESULT OnCloseMessage(WPARAM, LPARAM);
    LRESULT OnQueryEndSession(WPARAM, LPARAM);
    LRESULT OnEndSession(WPARAM, LPARAM) { return 0; }
    LRESULT OnCloseIfIdle(WPARAM, LPARAM);
    void ShowStatusText(WORD state);
    void PumpOneMessage();
    void DisableSettingsCommands() { SetSettingsCommands(FALSE); }
    void EnableSettingsCommands() { SetSettingsCommands(TRUE); }

    // Toolbar.
    void SetJobOption1Button(WORD value, BOOL enable);
    void SetJobOption2Button(WORD value, BOOL enable);
    void SetDensityButton(WORD value, BOOL enable);
    void SetPowerSaveButton(WORD value, BOOL enable);
    void EnableDeleteButton(BOOL enable) { SetButton(4, 8004, 3, enable); }
    void SetButton(int position, UINT command, int image, BOOL enable);

    // Posts WM_PRINTNEXT unless a loop runs or one is on its way.
    void StartPrintLoop();

    // The dialog commands: printing held paused while the dialog is open,
    // the command's setting picture refreshed after OK, printing resumed.
    INT_PTR RunInDialogFrame(CProgramDialog& dialog, UINT command);
    void OnJobSettingA();
    void OnJobSettingB();
    void OnJobSettingC();
    void OnPowerSave();
    void OnNotifications();
    void OnUpdateModel();
    void OnPrinterProperties();
    void OnStatusDisplay();
    void OnTestPage();
    void OnHelp();
    void OnAbout();
    // Size and place at creation (screen metrics of the desktop).
    void PlaceAtCreation();

    // The wParam of a WM_CLOSE the loop posts when a "ByDLL" instance ran out of jobs.
    static constexpr WPARAM kSelfClose = 0x5E1F;

  protected:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnSetFocus(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM);
    void OnUpdatePause(CCmdUI* ui) { ui->Enable(!m_bPaused); }
    void OnUpdateResume(CCmdUI* ui) { ui->Enable(m_bPaused); }
    void OnUpdateDeleteJobs(CCmdUI* ui);
    void OnUpdateJobSettingA(CCmdUI* ui);
    void OnUpdateJobSettingB(CCmdUI* ui);
    void OnUpdateWhenIdle(CCmdUI* ui);
    void SetSettingsCommands(BOOL enable);
    DWORD CurrentJobSettings() const;
    // A directory the library names (kDirProgram, kDirSpool), asked at each call.
    std::string LibraryDir(WORD kind) const;
    void CloseFrame();
    // The loop's end of one job: close the reader, end the job at the library.
    DWORD EndJob(const char* fileName);
    // No job is left and this instance was started "ByDLL": it closes itself.
    bool ClosesWhenIdle() const;

  private:
    BOOL m_bJobStarted = FALSE;     // SPOOLER_StartDoc took the head job
    BOOL m_bInStartDoc = FALSE;     // SPOOLER_StartDoc runs (and pumps)
    BOOL m_bHeadDeleted = FALSE;    // the user deleted the head job while it was starting
    BOOL m_bDeletedInStart = FALSE; // the status display deleted it while it was starting
    int m_nLoopDepth = 0;
    int m_nNoticeDepth = 0;           // notice handlers running (their pump included)
    BOOL m_bSelfClosePending = FALSE; // a self-close met a notice being handled
    DECLARE_MESSAGE_MAP()
};
