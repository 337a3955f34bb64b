// STATIC: text (left, centred, right), icons, rectangles, etched frames and
// owner-drawn statics.
#include "controls.h"

#include "user_internal.h"
#include "wingdi.h"

#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

std::mutex mutex;
std::map<uint32_t, HANDLE>& Images() {
    static auto* images = new std::map<uint32_t, HANDLE>; // outlives thread-exit clean-up
    return *images;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    auto style = static_cast<UINT>(GetWindowLongA(hwnd, GWL_STYLE));
    UINT type = style & SS_TYPEMASK;
    RECT rc;
    GetClientRect(hwnd, &rc);
    switch (type) {
    case SS_OWNERDRAW:
        OwnerDraw(hwnd, dc, ODT_STATIC, 0);
        break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        FillRect(dc, &rc,
                 GetSysColorBrush(type == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                                  : type == SS_GRAYRECT ? COLOR_3DSHADOW
                                                        : COLOR_WINDOW));
        break;
    case SS_ETCHEDFRAME:
        PrepareControlDc(hwnd, dc, WM_CTLCOLORSTATIC);
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
        break;
    case SS_ICON:
    case SS_BITMAP:
        PrepareControlDc(hwnd, dc, WM_CTLCOLORSTATIC);
        break;
    default: {
        PrepareControlDc(hwnd, dc, WM_CTLCOLORSTATIC);
        std::u16string text = TextOf(hwnd);
        UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        if (type == SS_CENTER) {
            format |= DT_CENTER | DT_WORDBREAK;
        } else if (type == SS_RIGHT) {
            format |= DT_RIGHT | DT_WORDBREAK;
        } else if (type == SS_LEFT) {
            format |= DT_WORDBREAK;
        } else {
            format |= DT_SINGLELINE;
        }
        if (!IsWindowEnabled(hwnd)) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        }
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &rc, format);
        break;
    }
    }
    EndPaint(hwnd, &ps);
}

} // namespace

namespace tsuser::detail {

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT font = 0;
    if (FontMessage(hwnd, msg, wParam, &font)) {
        return font;
    }
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
        auto image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
        HANDLE old = nullptr;
        {
            std::lock_guard lock(mutex);
            old = Images()[Id(hwnd)];
            Images()[Id(hwnd)] = image;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: {
        std::lock_guard lock(mutex);
        auto it = Images().find(Id(hwnd));
        return it == Images().end() ? 0 : reinterpret_cast<LRESULT>(it->second);
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_NCDESTROY: {
        std::lock_guard lock(mutex);
        Images().erase(Id(hwnd));
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tsuser::detail
