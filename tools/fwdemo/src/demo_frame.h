// CDemoFrame: the demo's frame: a toolbar of the five commands (enabled by
// their update rules at idle time, with tooltips), the list view, and a
// status bar of two panes; it handles pause and resume.
#pragma once

#include "tsframework.h"

class CDemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDemoFrame)
  public:
    CDemoFrame() = default;
    void SetStatus(const char* text) { m_wndStatusBar.SetPaneText(0, text); }

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    BOOL m_bPaused = FALSE;

    void OnPause();
    void OnResume();
    void OnUpdatePause(CCmdUI* ui) { ui->Enable(!m_bPaused); }
    void OnUpdateResume(CCmdUI* ui) { ui->Enable(m_bPaused); }

  protected:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
