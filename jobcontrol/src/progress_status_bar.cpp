#include "progress_status_bar.h"

void CProgressStatusBar::SetStatusText(const char* text) {
    m_strPaneText = text;
    SetPaneText(0, text, TRUE);
}

void CProgressStatusBar::SetProgress(int percent) {
    if (percent > m_nPercent) {
        m_nPercent = percent > 100 ? 0 : percent;
        Invalidate(FALSE);
    }
}

void CProgressStatusBar::ResetProgress() {
    m_nPercent = 0;
    Invalidate(FALSE);
}
