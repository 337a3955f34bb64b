// The job-setting dialogs A (300) and B (400), whose field is off or one of
// the values of a combo box, dialog C (148, the density), and the power-save
// dialog (149). Each reads GDIJobSettings when it opens and writes it on OK.
#pragma once

#include "program_dialog.h"
#include "setting_rules.h"

// Dialogs A and B: an icon, on and off radio buttons and a combo box.
class COnOffSettingDlg : public CProgramDialog {
  public:
    struct Layout {
        UINT dialog;
        int icon, radioOn, radioOff, combo;
        UINT list;
        tsncp::SettingField field;
        UINT (*iconOf)(int value);
    };
    explicit COnOffSettingDlg(const Layout& layout)
        : CProgramDialog(layout.dialog), m_layout(layout) {}

    tsncp::OnOffChoice m_choice;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnControl(UINT id, UINT code) override;

  private:
    void Show(int value);
    Layout m_layout;
};

class CJobSettingADlg : public COnOffSettingDlg {
  public:
    CJobSettingADlg();
};

class CJobSettingBDlg : public COnOffSettingDlg {
  public:
    CJobSettingBDlg();
};

class CJobSettingCDlg : public CProgramDialog {
  public:
    CJobSettingCDlg() : CProgramDialog(148) {}
    tsncp::DensityChoice m_choice;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnControl(UINT id, UINT code) override;
};

class CPowerSaveDlg : public CProgramDialog {
  public:
    CPowerSaveDlg() : CProgramDialog(149) {}
    DWORD m_dwWord = 0;

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnControl(UINT id, UINT code) override;

  private:
    void Choose(BOOL on);
};
