// CProgressStatusBar: pane 0 the print state or page text, pane 1 the
// current job's progress in per cent, drawn in two colours: the done share
// blue with the text in the bar's colour, the rest the other way round.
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

  protected:
    LRESULT OnPaint(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

  private:
    void PaintPanes(HDC dc);
    int m_nPercent = 0;
    CString m_strPaneText;
};
