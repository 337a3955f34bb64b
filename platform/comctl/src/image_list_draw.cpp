// Drawing a picture of an image list: normal (transparent pixels in the
// background colour, or left alone when that is CLR_NONE), transparent, as
// its mask (in the DC's text and background colours, as a monochrome copy
// gives them), blended with the foreground colour, and an overlay on top.
#include "image_list.h"

namespace tscomctl {
namespace {

// Puts a picture on a DC one pixel at a time with SetPixel. ImageList_Draw passes defaults to
// ImageList_DrawEx, which settles size and colours in a DrawRequest, copies the picture out of the
// list and hands both to DrawPicture, then does the same for an overlay with the same request.
// Blend works on each 8-bit channel apart: 200 and 100 at 25 percent give (200 * 75 + 100 * 25) /
// 100 = 175.
COLORREF Blend(COLORREF a, COLORREF b, int percentOfB) {
    auto mix = [&](int shift) {
        const int x = static_cast<int>((a >> shift) & 0xFF);
        const int y = static_cast<int>((b >> shift) & 0xFF);
        return static_cast<COLORREF>((x * (100 - percentOfB) + y * percentOfB) / 100) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

struct DrawRequest {
    int x, y, dx, dy;
    COLORREF background; // CLR_NONE: leave transparent pixels alone
    COLORREF foreground;
    UINT style;
};

void DrawPicture(const ImageList& list, const Picture& p, HDC dc, const DrawRequest& r,
                 bool overlay) {
    const bool mask = (r.style & ILD_MASK) != 0 && !overlay;
    // With both blend bits set, 50 percent wins. An overlay is drawn unblended.
    const int blend = overlay ? 0 : (r.style & ILD_BLEND50) ? 50 : (r.style & ILD_BLEND25) ? 25 : 0;
    const COLORREF text = GetTextColor(dc);
    const COLORREF bk = GetBkColor(dc);
    for (int y = 0; y < r.dy && y < list.cy; ++y) {
        for (int x = 0; x < r.dx && x < list.cx; ++x) {
            // Rows are list.cx long even when r.dx draws fewer columns: with cx 16, x 3 and y 2
            // this is pixel 35.
            const size_t at =
                static_cast<size_t>(y) * static_cast<size_t>(list.cx) + static_cast<size_t>(x);
            // HasMask is tested first, so p.clear is not read for a list without a mask.
            const bool clear = list.HasMask() && p.clear[at];
            COLORREF c;
            if (mask) {
                if (clear && r.background == CLR_NONE) {
                    continue;
                }
                c = clear ? bk : text;
            } else if (clear) {
                if (r.background == CLR_NONE || overlay) {
                    continue;
                }
                c = r.background;
            } else {
                c = blend > 0 ? Blend(p.pixels[at], r.foreground, blend) : p.pixels[at];
            }
            SetPixel(dc, r.x + x, r.y + y, c);
        }
    }
}

} // namespace
} // namespace tscomctl

using namespace tscomctl;

BOOL WINAPI ImageList_DrawEx(HIMAGELIST handle, int index, HDC dc, int x, int y, int dx, int dy,
                             COLORREF background, COLORREF foreground, UINT style) {
    auto list = FindImageList(handle);
    if (!list || dc == nullptr) {
        return FALSE;
    }
    // A size of 0 or less means the whole picture. A size above the list's does not stretch it,
    // since DrawPicture stops at list.cx and list.cy.
    DrawRequest r{x,          y,    dx > 0 ? dx : list->cx, dy > 0 ? dy : list->cy, background,
                  foreground, style};
    if (r.background == CLR_DEFAULT) {
        r.background = list->background;
    }
    // Comes after the CLR_DEFAULT step, so this style overrides the caller's background and the
    // list's own.
    if (style & ILD_TRANSPARENT) {
        r.background = CLR_NONE;
    }
    if (r.foreground == CLR_DEFAULT || r.foreground == CLR_NONE) {
        r.foreground = GetSysColor(COLOR_HIGHLIGHT);
    }
    const std::optional<Picture> picture = CopyPicture(*list, index);
    if (!picture) {
        return FALSE;
    }
    DrawPicture(*list, *picture, dc, r, false);
    // The overlay number sits in bits 8 to 11: a style of 0x0300 asks for overlay 3, and 0 means
    // none.
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay >= 1 && overlay <= 15) {
        if (const std::optional<Picture> top = CopyPicture(*list, OverlayImage(*list, overlay))) {
            DrawPicture(*list, *top, dc, r, true);
        }
    }
    return TRUE;
}

BOOL WINAPI ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(handle, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}
