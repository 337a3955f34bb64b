// DrawIcon: an icon's colour picture through its mask, at its own size.
#include "ts_res.h"
#include "wingdi.h"
#include "winuser.h"

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon) {
    auto image = tsres::IconImage(icon);
    if (hdc == nullptr || !image) {
        return FALSE;
    }
    const tsres::Dib& color = image->color;
    for (int32_t row = 0; row < color.height; ++row) {
        for (int32_t col = 0; col < color.width; ++col) {
            // A set bit of the mask leaves the screen as it is.
            if (image->mask && row < image->mask->height && col < image->mask->width &&
                image->mask->Index(col, row) != 0) {
                continue;
            }
            SetPixel(hdc, x + col, y + row, color.Pixel(col, row)); // a COLORREF
        }
    }
    return TRUE;
}
