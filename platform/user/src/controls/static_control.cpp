// STATIC: text (left, centred, right), icons, rectangles, etched frames and
// owner-drawn statics.
#include "controls.h"

#include "user_internal.h"
#include "wingdi.h"

#include <utility>

using namespace tsuser::detail;

namespace {

// The icon or picture of an icon or bitmap static.
struct StaticImage {
    // Holds an icon or a bitmap handle as the program last set it. The control doesn't own it:
    // neither replacing it nor destroying the window deletes the object.
    HANDLE image = nullptr;
};

// Once BeginPaint has succeeded, every case leaves by a break, so EndPaint is reached whatever was
// drawn.
void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    auto style = static_cast<UINT>(GetWindowLongA(hwnd, GWL_STYLE));
    // The type is a number in the low bits, not a set of flags, so it is compared by equality.
    // SS_NOPREFIX lies outside the mask and is tested on the whole style.
    UINT type = style & SS_TYPEMASK;
    RECT rc;
    GetClientRect(hwnd, &rc);
    switch (type) {
    case SS_OWNERDRAW:
        // The parent does all the drawing here; its colours and the control's font are not put
        // into the DC first.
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
    case SS_BITMAP: {
        PrepareControlDc(hwnd, dc, WM_CTLCOLORSTATIC);
        HANDLE image = StatesOf<StaticImage>().Get(hwnd).image;
        if (image == nullptr) {
            break;
        }
        if (type == SS_ICON) {
            DrawIcon(dc, 0, 0, static_cast<HICON>(image));
            break;
        }
        // A bitmap at the top-left corner, at its own size.
        BITMAP bm{};
        HDC memory = CreateCompatibleDC(dc);
        if (memory != nullptr && GetObjectA(image, sizeof bm, &bm) != 0) {
            // The old bitmap goes back before DeleteDC, because GDI lets a bitmap be selected into
            // one DC at a time and the program still owns this one.
            HGDIOBJ old = SelectObject(memory, image);
            BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
        }
        if (memory != nullptr) {
            DeleteDC(memory);
        }
        break;
    }
    default: {
        PrepareControlDc(hwnd, dc, WM_CTLCOLORSTATIC);
        std::u16string text = TextOf(hwnd);
        // DT_LEFT is zero, so left-aligned text adds only word breaking. SS_CENTER with
        // SS_NOPREFIX, for example, gives DT_NOPREFIX | DT_CENTER | DT_WORDBREAK; types not named
        // below are drawn on one line.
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
        // This must follow PrepareControlDc, since the parent may set its own text colour there
        // and grey has to win.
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
        // STM_SETICON carries the handle in wParam; STM_SETIMAGE uses wParam for the kind of image
        // and lParam for the handle.
        auto image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
        if (msg == STM_SETIMAGE && wParam != IMAGE_BITMAP && wParam != IMAGE_ICON) {
            return 0;
        }
        HANDLE old = StatesOf<StaticImage>().With(
            hwnd, [&](StaticImage& s) { return std::exchange(s.image, image); });
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(StatesOf<StaticImage>().Get(hwnd).image);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // Default processing comes first so that the repaint finds the new text. WM_ENABLE needs a
        // repaint too, as disabled text is grey.
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_NCDESTROY:
        StatesOf<StaticImage>().Erase(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tsuser::detail
