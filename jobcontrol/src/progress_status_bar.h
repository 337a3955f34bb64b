// CProgressStatusBar: pane 0 the print state or page text, pane 1 the
// current job's progress in per cent (kept as state; the bar is not painted).
#pragma once

#include "tsframework.h"

class CProgressStatusBar : public CStatusBar {
  public:
    void SetStatusText(const char* text);
    // Takes p only when it is above the current value; out of 0-100 gives 0.
    void SetProgress(int percent);
    void ResetProgress();
    int GetProgress() const { return m_nPercent; }
    const CString& GetStatusText() const { return m_strPaneText; }

  private:
    int m_nPercent = 0;
    CString m_strPaneText;
};
