#include "progress_status_bar.h"

#include "tsncp_app.h"

BEGIN_MESSAGE_MAP(CProgressStatusBar, CStatusBar)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kBlue = RGB(0, 0, 255);

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Text over part, centred on the whole pane, clipped to the part.
void DrawShare(HDC dc, const char* text, const RECT& pane, const RECT& part, COLORREF back,
               COLORREF ink) {
    if (part.right <= part.left) {
        return;
    }
    Fill(dc, part, back);
    SetTextColor(dc, ink);
    HRGN clip = CreateRectRgnIndirect(&part);
    SelectClipRgn(dc, clip);
    RECT at{pane.left, 2, pane.right, pane.bottom};
    DrawTextA(dc, text, -1, &at, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}
} // namespace

void CProgressStatusBar::SetStatusText(const char* text) {
    m_strPaneText = text;
    SetPaneText(0, text, TRUE);
    if (m_hWnd != nullptr) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void CProgressStatusBar::SetProgress(int percent) {
    if (percent > m_nPercent) {
        m_nPercent = percent > 100 ? 0 : percent;
        if (m_hWnd != nullptr) {
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
    }
}

void CProgressStatusBar::ResetProgress() {
    m_nPercent = 0;
    if (m_hWnd != nullptr) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

LRESULT CProgressStatusBar::OnPaint(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Default(WM_PAINT, wParam, lParam);
    if (HDC dc = ::GetDC(m_hWnd)) {
        PaintPanes(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
    return result;
}

void CProgressStatusBar::PaintPanes(HDC dc) {
    auto* app = dynamic_cast<CTsncpApp*>(AfxGetApp());
    if (app == nullptr || GetCount() < 2) {
        return;
    }
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    HGDIOBJ oldFont = SelectObject(dc, static_cast<HFONT>(app->m_fontNormal));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT pane0{};
    GetItemRect(0, &pane0);
    InflateRect(&pane0, -1, -1);
    Fill(dc, pane0, face);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HRGN clip = CreateRectRgnIndirect(&pane0);
    SelectClipRgn(dc, clip);
    RECT at0{pane0.left + 10 - 1, 2, pane0.right, pane0.bottom};
    DrawTextA(dc, m_strPaneText, -1, &at0, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);

    SelectObject(dc, static_cast<HFONT>(app->m_fontBold));
    RECT pane1{};
    GetItemRect(1, &pane1);
    InflateRect(&pane1, -1, -1);
    CString text;
    text.Format("%d%%", m_nPercent);
    const int split = pane1.left + (pane1.right - pane1.left) * m_nPercent / 100;
    DrawShare(dc, text, pane1, {pane1.left, pane1.top, split, pane1.bottom}, kBlue, face);
    DrawShare(dc, text, pane1, {split, pane1.top, pane1.right, pane1.bottom}, face, kBlue);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
