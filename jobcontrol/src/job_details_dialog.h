// CJobDetailsDlg: the modeless dialog 200 with the details of one job of the
// queue; OK, Cancel (Escape) and the close box ask the view to close it.
#pragma once

#include "program_dialog.h"
#include "tsframework.h"

class CQueueView;

class CJobDetailsDlg : public CProgramDialog {
  public:
    explicit CJobDetailsDlg(CQueueView* view) : CProgramDialog(200), m_pView(view) {}
    ~CJobDetailsDlg() override;

    CString m_strTitle, m_strKind, m_strResolution;
    DWORD m_dwSize = 0, m_dwTime = 0;
    int m_nJob = 0;
    CQueueView* m_pView;
    // The dialog font at medium weight: one per dialog window, freed with it.
    HFONT m_font = nullptr;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override { AskToClose(); }
    void OnCancel() override { AskToClose(); }
    void OnDestroy() override;

  private:
    void AskToClose();
};
