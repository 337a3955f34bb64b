// A child control of a standard class whose window procedure is replaced by
// the object's own, which hands what it does not handle to the class's
// procedure: how the display's panels, pictures and icon paint themselves.
#pragma once

#include "winuser.h"

class SubclassedControl {
  public:
    SubclassedControl() = default;
    virtual ~SubclassedControl();
    SubclassedControl(const SubclassedControl&) = delete;
    SubclassedControl& operator=(const SubclassedControl&) = delete;

    // Creates the control of a standard class as a child of parent; false when
    // the window could not be made.
    bool Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, HWND parent, int id);
    HWND m_hWnd = nullptr;

  protected:
    // The class's own handling.
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
        return Default(msg, wParam, lParam);
    }

  private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    WNDPROC m_classProc = nullptr;
};
