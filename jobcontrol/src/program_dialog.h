// CProgramDialog: a dialog of the resource library, modal or modeless, run
// through the user stand-in's dialog calls; the object gets the dialog's
// initialisation, its commands and its end.
#pragma once

#include "windows.h"

class CProgramDialog {
  public:
    explicit CProgramDialog(UINT templateId) : m_nTemplate(templateId) {}
    virtual ~CProgramDialog();
    CProgramDialog(const CProgramDialog&) = delete;
    CProgramDialog& operator=(const CProgramDialog&) = delete;

    // Runs the dialog modally; IDOK, IDCANCEL, or -1 when it could not be made.
    INT_PTR DoModal(HWND owner);
    // Opens it modeless; FALSE when it could not be made.
    BOOL Create(HWND owner);
    BOOL DestroyWindow();
    HWND m_hWnd = nullptr;
    UINT TemplateId() const { return m_nTemplate; }

  protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Any other command of a control (id, notification code).
    virtual void OnCommand(UINT, UINT) {}
    virtual void OnDestroy() {}
    void EndDialog(INT_PTR result);
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
    BOOL IsChecked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
    void Check(int id, BOOL on) const { CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
    // Shows icon id of the resource library in the icon control.
    void ShowIcon(int control, UINT icon) const;

  private:
    static INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
    UINT m_nTemplate;
    BOOL m_bModal = FALSE;
};
