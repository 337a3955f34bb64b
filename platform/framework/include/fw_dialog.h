// Dialogs of the framework's resource module and their data exchange, and
// the file dialog. A CDialog routes its dialog's messages through its message
// map (IDOK and IDCANCEL run OnOK and OnCancel); modal ones run in the
// platform's modal loop with the owner disabled, modeless ones take their
// keys in the thread's loop.
#pragma once

#include <string>
#include <vector>

#include "commdlg.h"
#include "fw_exception.h"
#include "fw_wnd.h"

// Thrown by a failing exchange (after it told the user); UpdateData catches it.
class CUserException : public CException {};

// One direction of the exchange between a dialog's controls and its fields.
class CDataExchange {
  public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate; // TRUE: controls to fields
    CWnd* m_pDlgWnd;
    // The control of that id, remembered as the one a failure focuses; a
    // missing control fails the exchange.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last prepared control and ends the exchange.
    [[noreturn]] void Fail();

    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
// Numbers; a text that is no number tells the user and fails.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The group of radio buttons that starts at id: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// A combo box's selected index (-1 for none) and selected text.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
// A scroll bar control's position.
void DDX_Scroll(CDataExchange* dx, int id, int& value);
// Binds a control object to the dialog's control (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Validation: a text of at most count characters (loading sets the edit's
// limit), a number within its range.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
  public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);

    // Modeless: the dialog's window from the template; FALSE (no window)
    // when the template is missing or damaged.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    // Modal: the dialog's result, or -1 when it could not be made (the
    // reason in GetLastError). The owner is the parent's top-level window,
    // else the main window; it is disabled while the dialog runs.
    virtual INT_PTR DoModal();
    // Ends a modal dialog with that result (a modeless one is only hidden).
    void EndDialog(int result);

    // The default initialisation: the fields to the controls; TRUE gives the
    // focus to the first control.
    virtual BOOL OnInitDialog();
    // The fields from the controls, then EndDialog(IDOK); nothing when the
    // exchange fails.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

    // A modeless dialog's keys (Tab, Enter, Escape) from the thread's loop.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The application's dialog colours (SetDialogBkColor) for the dialog and
    // its statics and buttons.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT nCtlColor) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CString m_strTemplateName;
    CWnd* m_pParentWnd = nullptr;

  protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    LPCSTR TemplateName() const;
    HWND OwnerWindow() const;
    BOOL m_bModal = FALSE;
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

  private:
    // The body of both Create calls: the modeless window of template name
    // under m_pParentWnd, unless the dialog already has one.
    BOOL CreateModeless(LPCSTR name);
};

// The dialog procedure of every framework dialog.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The platform's open and save dialogs (answered by the responder).
class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
  public:
    // filter: pairs of a description and its patterns, each ended by '|'
    // ("Job files (*.tmp)|*.tmp||").
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExt = nullptr,
                         LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR filter = nullptr, CWnd* parent = nullptr);
    // IDOK with the chosen path, IDCANCEL for a cancel or a failure
    // (CommDlgExtendedError tells which).
    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAMEA m_ofn{};

  private:
    BOOL m_bOpenFileDialog;
    std::string m_filter;
    std::string m_defaultExt;
    std::vector<char> m_file;
    std::vector<char> m_fileTitle;
};
