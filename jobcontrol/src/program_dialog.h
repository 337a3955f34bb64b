// CProgramDialog: a dialog of the resource library on the framework's
// CDialog, with the helpers the program's dialogs share: the commands of
// their controls (other than OK and Cancel) as OnControl, the icon control,
// the check state of buttons.
#pragma once

#include "tsframework.h"

class CProgramDialog : public CDialog {
  public:
    explicit CProgramDialog(UINT templateId) : CDialog(templateId) {}
    // Modeless without a parent; FALSE when it could not be made.
    BOOL CreateModeless() { return Create(m_nIDTemplate, nullptr); }

  protected:
    // A command of a control (id, notification code) other than OK and Cancel.
    virtual void OnControl(UINT, UINT) {}
    virtual void OnDestroy() {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroyMessage(WPARAM, LPARAM);
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
    BOOL IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
    void Check(int id, BOOL on) const {
        ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
    }
    // Shows icon id of the resource library in the icon control (0: none).
    void ShowIcon(int control, UINT icon) const;
    DECLARE_MESSAGE_MAP()
};
