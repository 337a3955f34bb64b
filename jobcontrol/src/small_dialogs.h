// The notification dialog (600), the printer-model update (158) and the
// about box (900).
#pragma once

#include "program_dialog.h"
#include "setting_rules.h"

// Dialog classes that hand their template number to CProgramDialog and hold what their handlers
// need between opening and OK.
class CMainFrame;

class CJobAckDlg : public CProgramDialog {
  public:
    CJobAckDlg() : CProgramDialog(600) {}
    tsncp::AckChoice m_choice;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CUpdateModelDlg : public CProgramDialog {
  public:
    explicit CUpdateModelDlg(CMainFrame* frame) : CProgramDialog(158), m_pFrame(frame) {}
    DWORD m_dwModel = 0; // what the identification gave

  protected:
    void OnOK() override;

  private:
    // May be null: OnOK then shows the model but updates no flags.
    CMainFrame* m_pFrame;
};

class CAboutDlg : public CProgramDialog {
  public:
    explicit CAboutDlg(const char* iniPath) : CProgramDialog(900), m_pszIniPath(iniPath) {}

  protected:
    BOOL OnInitDialog() override;

  private:
    // Only the pointer is kept, so the path's buffer must outlive the dialog.
    const char* m_pszIniPath;
};
