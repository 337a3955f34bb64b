/*
 * Paints two panes over the standard status bar: a text in pane 0 and a percentage with a
 * two-coloured bar in pane 1. The setters store their value and invalidate the window; OnPaint
 * then lets the control paint itself before PaintPanes draws on top. Nothing extra is drawn unless
 * the application object is a CTsncpApp and the bar has at least two panes.
 */
#include "progress_status_bar.h"

#include "solid_fill.h"
#include "tsncp_app.h"

BEGIN_MESSAGE_MAP(CProgressStatusBar, CStatusBar)
ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Text over part, drawn in at with format, clipped to the part.
void DrawShare(HDC dc, const char* text, const RECT& at, UINT format, const RECT& part,
               COLORREF back, COLORREF ink) {
    // At 0 or 100 per cent one of the two shares is empty.
    if (part.right <= part.left) {
        return;
    }
    tsncp::FillSolid(dc, part, back);
    SetTextColor(dc, ink);
    HRGN clip = CreateRectRgnIndirect(&part);
    SelectClipRgn(dc, clip);
    RECT box = at;
    DrawTextA(dc, text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
    SelectClipRgn(dc, nullptr);
    // SelectClipRgn works on a copy, so the region still has to be deleted here.
    DeleteObject(clip);
}
} // namespace

void CProgressStatusBar::SetStatusText(const char* text) {
    m_strPaneText = text;
    // Painted once, by the invalidate and update below.
    SetPaneText(0, text, FALSE);
    if (m_hWnd != nullptr) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void CProgressStatusBar::SetProgress(int percent) {
    // Lower, equal and negative values change nothing, so going back to a smaller value takes
    // ResetProgress first; 101 is stored as 0.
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
    // Default validates the window, so a second BeginPaint would have nothing left to draw in;
    // hence GetDC below.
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
    DrawShare(dc, m_strPaneText, {pane0.left + 10 - 1, 2, pane0.right, pane0.bottom}, DT_LEFT,
              pane0, face, GetSysColor(COLOR_BTNTEXT));

    SelectObject(dc, static_cast<HFONT>(app->m_fontBold));
    RECT pane1{};
    GetItemRect(1, &pane1);
    InflateRect(&pane1, -1, -1);
    CString text;
    text.Format("%d%%", m_nPercent);
    // A pane from 100 to 300 at 25 per cent splits at 100 + 200 * 25 / 100 = 150.
    const int split = pane1.left + (pane1.right - pane1.left) * m_nPercent / 100;
    // Centred on the whole pane in both shares.
    const RECT at1{pane1.left, 2, pane1.right, pane1.bottom};
    DrawShare(dc, text, at1, DT_CENTER, {pane1.left, pane1.top, split, pane1.bottom}, kBlue, face);
    DrawShare(dc, text, at1, DT_CENTER, {split, pane1.top, pane1.right, pane1.bottom}, face, kBlue);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
