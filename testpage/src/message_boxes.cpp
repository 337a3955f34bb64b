/*
 * Fills and places the program's dialogs as they open. The three procedures share OpenDialog,
 * which loads the texts, measures the dialog and moves it to the point DialogPlace computes.
 * SetDialogResources has to run before any dialog opens, because the texts come from the module
 * handle it stores.
 */
#include "message_boxes.h"

#include "text_format.h"

namespace nqtest {
namespace {

HINSTANCE& Resources() {
    static HINSTANCE resources = nullptr;
    return resources;
}

// Caption, text and place of a dialog as it opens.
void OpenDialog(HWND dialog, int dialogId, UINT textId) {
    char text[kTextLength] = {};
    LoadStringA(Resources(), 6201, text, sizeof text);
    SetWindowTextA(dialog, text);
    // Cleared so that a failed second load does not leave the caption standing as the dialog's
    // text.
    text[0] = '\0';
    LoadStringA(Resources(), textId, text, sizeof text);
    SetDlgItemTextA(dialog, 215, text);
    RECT r{};
    GetWindowRect(dialog, &r);
    const POINT at = DialogPlace(dialogId, r.right - r.left, r.bottom - r.top,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace

void SetDialogResources(HINSTANCE resources) {
    Resources() = resources;
}

POINT DialogPlace(int dialogId, int width, int height, int screenWidth, int screenHeight) {
    // On a 1024 x 768 screen a 300 x 200 question goes to x = 694 and y = 284 - 30 = 254.
    if (dialogId == 103)
        return POINT{screenWidth - width - 30, (screenHeight - height) / 2 - 30};
    return POINT{(screenWidth - width) / 2, (screenHeight - height) / 2};
}

INT_PTR CALLBACK WaitDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG)
        return FALSE;
    OpenDialog(dialog, 102, 300);
    return TRUE;
}

} // namespace nqtest

// Never ends the dialog itself, so whoever opened the notice has to close it.
extern "C" INT_PTR CALLBACK TSTPMessageBox(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG)
        return FALSE;
    nqtest::OpenDialog(dialog, 104, 302);
    return TRUE;
}

extern "C" INT_PTR CALLBACK TSTPMessage2Box(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        nqtest::OpenDialog(dialog, 103, 301);
        SetFocus(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        // The dialog manager sends IDCANCEL for the Escape key too, so that also answers 0.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
