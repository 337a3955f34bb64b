// Painting the toolbar: each button raised (sunken while pressed or
// checked) with its picture in the middle; a disabled button's picture is
// drawn greyed, as an etched shape in the highlight and shadow colours.
#include "toolbar.h"

#include "wingdi.h"

namespace tscomctl {
namespace {

// Pixels of the button face (and white) are the picture's background.
bool Background(COLORREF c) {
    return c == (GetSysColor(COLOR_3DFACE) & 0xFFFFFF) || c == RGB(192, 192, 192) ||
           c == RGB(255, 255, 255);
}

void DrawPicture(const Toolbar& tb, HDC dc, const TBBUTTON& b, const RECT& rc) {
    const std::vector<COLORREF> pixels = tb.Picture(b.iBitmap);
    if (pixels.empty()) {
        return;
    }
    const bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    const int x0 = rc.left + (rc.right - rc.left - tb.bitmap.cx) / 2 + (down ? 1 : 0);
    const int y0 = rc.top + (rc.bottom - rc.top - tb.bitmap.cy) / 2 + (down ? 1 : 0);
    const bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
    const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    for (int pass = enabled ? 1 : 0; pass < 2; ++pass) {
        for (int y = 0; y < tb.bitmap.cy; ++y) {
            for (int x = 0; x < tb.bitmap.cx; ++x) {
                const COLORREF c =
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(tb.bitmap.cx) +
                           static_cast<size_t>(x)];
                if (enabled) {
                    SetPixel(dc, x0 + x, y0 + y, c);
                } else if (!Background(c)) {
                    // First the highlight one pixel down and right, then the shadow.
                    SetPixel(dc, x0 + x + (pass == 0 ? 1 : 0), y0 + y + (pass == 0 ? 1 : 0),
                             pass == 0 ? light : shadow);
                }
            }
        }
    }
}

} // namespace

void PaintToolbar(const Toolbar& tb) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tb.hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    RECT client;
    GetClientRect(tb.hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    for (int i = 0; i < tb.Count(); ++i) {
        const TBBUTTON& b = tb.buttons[static_cast<size_t>(i)];
        if (b.fsState & TBSTATE_HIDDEN) {
            continue;
        }
        RECT rc = tb.ButtonRect(i);
        if (b.fsStyle & TBSTYLE_SEP) {
            RECT groove{(rc.left + rc.right) / 2 - 1, rc.top + 1, (rc.left + rc.right) / 2 + 1,
                        rc.bottom - 1};
            DrawEdge(dc, &groove, EDGE_ETCHED, BF_RECT);
            continue;
        }
        const bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
        DrawEdge(dc, &rc, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        DrawPicture(tb, dc, b, rc);
    }
    EndPaint(tb.hwnd, &ps);
}

} // namespace tscomctl
