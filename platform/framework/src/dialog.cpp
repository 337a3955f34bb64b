// CDialog: dialogs of the resource module bound to their objects, modal and
// modeless, with the default OK and Cancel and the application's colours.
#include "fw_app.h"
#include "fw_dialog.h"
#include "fw_gdi.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_INITDIALOG) {
        // Every other message went through the object before it came here.
        return FALSE;
    }
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    // lParam is the dialog object passed at creation. A window that already has an object is left
    // alone, so the call below cannot bind it a second time.
    if (dialog == nullptr || CWnd::FromHandlePermanent(hwnd) != nullptr) {
        return FALSE;
    }
    // From here on messages reach the object; those sent before WM_INITDIALOG do not.
    if (!dialog->SubclassWindow(hwnd)) {
        return FALSE;
    }
    // Through the framework's procedure, so the map sees it as a handler does.
    return ::CallWindowProcA(&AfxWndProc, hwnd, msg, wParam, lParam);
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_strTemplateName(templateName), m_pParentWnd(parent) {
    // A MAKEINTRESOURCE value is a number in the form of a pointer. It goes into m_nIDTemplate,
    // and the string is emptied so that TemplateName chooses the id.
    if (templateName != nullptr && IS_INTRESOURCE(templateName)) {
        m_strTemplateName.Empty();
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName));
    }
}

LPCSTR CDialog::TemplateName() const {
    if (!m_strTemplateName.IsEmpty()) {
        return m_strTemplateName;
    }
    return MAKEINTRESOURCEA(m_nIDTemplate);
}

HWND CDialog::OwnerWindow() const {
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    // Without a usable parent the application's main window becomes the owner.
    if (owner == nullptr) {
        CWnd* main = AfxGetMainWnd();
        owner = main != nullptr ? main->m_hWnd : nullptr;
    }
    // The top-level window of a child, and no owner that is gone.
    while (owner != nullptr && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) {
        // DialogBoxParamA disables the owner while the dialog runs, so it should be a top-level
        // window and not a child inside one.
        owner = ::GetParent(owner);
    }
    return owner != nullptr && ::IsWindow(owner) ? owner : nullptr;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    m_strTemplateName.Empty();
    m_pParentWnd = parent;
    return CreateModeless(TemplateName());
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
    if (templateName != nullptr && IS_INTRESOURCE(templateName)) {
        return Create(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)), parent);
    }
    m_strTemplateName = templateName;
    m_pParentWnd = parent;
    if (templateName == nullptr) {
        return FALSE;
    }
    return CreateModeless(templateName);
}

BOOL CDialog::CreateModeless(LPCSTR name) {
    // One object holds one window; a second creation is refused while the first exists.
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    m_bModal = FALSE;
    // The parent is passed as it is, without the climb in OwnerWindow, so a child dialog gets its
    // direct parent.
    HWND hwnd = ::CreateDialogParamA(AfxGetResourceHandle(), name,
                                     m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr,
                                     &AfxDlgProc, reinterpret_cast<LPARAM>(this));
    // The window can exist without being bound, when AfxDlgProc could not subclass it; success
    // needs both.
    return hwnd != nullptr && m_hWnd == hwnd;
}

// Blocks until EndDialog and returns the value given there, IDOK or IDCANCEL by default; -1 also
// covers an object that already has a window.
INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr) {
        return -1;
    }
    m_bModal = TRUE;
    const INT_PTR result = ::DialogBoxParamA(AfxGetResourceHandle(), TemplateName(), OwnerWindow(),
                                             &AfxDlgProc, reinterpret_cast<LPARAM>(this));
    m_bModal = FALSE;
    return result;
}

void CDialog::EndDialog(int result) {
    if (m_hWnd != nullptr) {
        ::EndDialog(m_hWnd, result);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    // The answer goes back to the dialog manager: TRUE lets it set the initial focus, FALSE means
    // the handler has set it.
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    // Fills the controls from the fields and binds those named in DDX_Control, so an override
    // needs this call before it uses such members.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A refused field keeps the dialog open, with the focus already placed by CDataExchange::Fail.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    // No exchange takes place, so the fields keep the values they had.
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// Runs one exchange and turns the exception of a failed field into FALSE. Fields saved before the
// failing one keep their new values, and other exceptions pass through.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::NextDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control != nullptr) {
        // A last argument of TRUE says that the first is a window handle; NextDlgCtrl and
        // PrevDlgCtrl pass 0 there, which makes the first a direction.
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
    }
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (m_hWnd == nullptr || msg == nullptr) {
        return FALSE;
    }
    // Only keyboard messages are offered to IsDialogMessageA, which handles Tab, arrows, Enter and
    // Escape.
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) {
        return FALSE;
    }
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) {
        return FALSE;
    }
    // TRUE means the message has been processed and must not be translated or dispatched again.
    return ::IsDialogMessageA(m_hWnd, msg);
}

HBRUSH CDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT nCtlColor) {
    CWinApp* app = AfxGetApp();
    HBRUSH brush = app != nullptr ? app->DialogBrush() : nullptr;
    // The application's colours cover the dialog, static texts, buttons and message boxes; edits
    // and lists fall to the base class. Without a dialog brush everything does.
    if (brush != nullptr && dc != nullptr &&
        (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_BTN ||
         nCtlColor == CTLCOLOR_MSGBOX)) {
        dc->SetBkColor(app->m_crDialogBk);
        dc->SetTextColor(app->m_crDialogText);
        return brush;
    }
    return CWnd::OnCtlColor(dc, wnd, nCtlColor);
}
