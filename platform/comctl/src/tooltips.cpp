// The tooltip window: a small pop-up that shows its text on the info colours.
#include "toolbar.h"

#include "wingdi.h"

namespace tscomctl {

// Shows a tip at a screen point and paints it. ShowTip stores the text as the window's own text,
// sizes the window to it and asks for a repaint; TooltipProc reads the text back when it paints,
// so the window text is the one thing the two share. Empty text and TTM_POP both hide the window
// and do not destroy it, so the next ShowTip can use it again.
void ShowTip(HWND tip, const std::u16string& text, POINT screen) {
    if (tip == nullptr) {
        return;
    }
    if (text.empty()) {
        ShowWindow(tip, SW_HIDE);
        return;
    }
    SetWindowTextW(tip, reinterpret_cast<LPCWSTR>(text.c_str()));
    // A rough size of six pixels a character, kept when no DC is to be had: five characters give
    // 30 x 13, and so a window of 38 x 17.
    SIZE size{static_cast<LONG>(text.size()) * 6, 13};
    if (HDC dc = GetDC(tip)) {
        if (HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
            SelectObject(dc, font);
        }
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()),
                              static_cast<int>(text.size()), &size);
        ReleaseDC(tip, dc);
    }
    // The 8 and 4 added here are the margins of 4 and 2 on both sides that the paint code takes
    // off again before it draws the text.
    SetWindowPos(tip, HWND_TOPMOST, screen.x, screen.y, size.cx + 8, size.cy + 4,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A new text of the same size at the same place would otherwise leave the old one on the
    // screen.
    InvalidateRect(tip, nullptr, TRUE);
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc == nullptr) {
            return 0;
        }
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
        FillRect(dc, &rc, back);
        DeleteObject(back);
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
        // FillRect leaves out the right and bottom edges, so each strip is one pixel thick and the
        // last row is bottom - 1 to bottom.
        RECT edges[] = {{0, 0, rc.right, 1},
                        {0, rc.bottom - 1, rc.right, rc.bottom},
                        {0, 0, 1, rc.bottom},
                        {rc.right - 1, 0, rc.right, rc.bottom}};
        for (const RECT& e : edges) {
            FillRect(dc, &e, frame);
        }
        DeleteObject(frame);
        if (HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
            SelectObject(dc, font);
        }
        char16_t text[256] = {};
        GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(text), 256);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        InflateRect(&rc, -4, -2);
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text), -1, &rc,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case TTM_POP:
        ShowWindow(hwnd, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tscomctl
