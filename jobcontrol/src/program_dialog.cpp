#include "program_dialog.h"

#include "tsframework.h"

CProgramDialog::~CProgramDialog() {
    if (m_hWnd != nullptr && !m_bModal) {
        ::DestroyWindow(m_hWnd);
    }
}

INT_PTR CProgramDialog::DoModal(HWND owner) {
    m_bModal = TRUE;
    const INT_PTR result =
        DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nTemplate), owner, Procedure,
                        reinterpret_cast<LPARAM>(this));
    m_bModal = FALSE;
    m_hWnd = nullptr;
    return result;
}

BOOL CProgramDialog::Create(HWND owner) {
    m_bModal = FALSE;
    HWND made = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nTemplate), owner,
                                   Procedure, reinterpret_cast<LPARAM>(this));
    if (made == nullptr) {
        return FALSE;
    }
    m_hWnd = made;
    ShowWindow(made, SW_SHOW);
    return TRUE;
}

BOOL CProgramDialog::DestroyWindow() {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    return ::DestroyWindow(m_hWnd);
}

void CProgramDialog::EndDialog(INT_PTR result) {
    if (m_bModal) {
        ::EndDialog(m_hWnd, result);
    } else {
        DestroyWindow();
    }
}

void CProgramDialog::ShowIcon(int control, UINT icon) const {
    HICON picture = icon != 0 ? LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(icon)) : nullptr;
    SendMessageA(Item(control), STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
}

INT_PTR CALLBACK CProgramDialog::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CProgramDialog*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, lParam);
        self->m_hWnd = hwnd;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CProgramDialog*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
        return FALSE;
    }
    switch (msg) {
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        if (id == IDOK) {
            self->OnOK();
        } else if (id == IDCANCEL) {
            self->OnCancel();
        } else {
            self->OnCommand(id, HIWORD(wParam));
        }
        return TRUE;
    }
    case WM_CLOSE:
        self->OnCancel();
        return TRUE;
    case WM_DESTROY:
        self->OnDestroy();
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (self->m_hWnd == hwnd) {
            self->m_hWnd = nullptr;
        }
        return TRUE;
    default:
        return FALSE;
    }
}
