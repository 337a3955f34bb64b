// CJobDetailsDlg: the modeless dialog 200 with the details of one job of the
// queue; OK, Cancel (Escape) and the close box ask the view to close it.
#pragma once

#include "program_dialog.h"
#include "resource_ids.h"
#include "tsframework.h"

class CQueueView;

class CJobDetailsDlg : public CProgramDialog {
  public:
    explicit CJobDetailsDlg(CQueueView* view)
        : CProgramDialog(tsncp::kIddJobDetails), m_pView(view) {}
    ~CJobDetailsDlg() override;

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
