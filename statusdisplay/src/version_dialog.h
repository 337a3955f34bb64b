// CVersionDialog: dialog 1100 of the resource module with the product
// versions of NQGDI.INI in controls 200, 1013 and 1012.
#pragma once

#include "winuser.h"

class CVersionDialog {
  public:
    explicit CVersionDialog(HMODULE resources) : m_hResources(resources) {}
    // Runs the dialog modally; its result, or -1 when it could not be made.
    INT_PTR DoModal(HWND owner);

  protected:
    BOOL OnInitDialog(HWND dialog);

  private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    HMODULE m_hResources;
};
