// Device contexts: their drawing state and where they draw.
#pragma once

#include "bitmap.h"
#include "brush.h"
#include "font.h"
#include "palette.h"
#include "region.h"

#include <functional>
#include <optional>
#include <vector>

namespace tsgdi {

// What SaveDC keeps and RestoreDC puts back.
struct DcState {
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ palette = nullptr;
    std::shared_ptr<Pen> penObject;
    std::shared_ptr<Brush> brushObject;
    std::shared_ptr<Font> fontObject;
    std::shared_ptr<Palette> paletteObject;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    POINT position{0, 0};
    std::optional<Area> clip; // none: the whole surface
    HGDIOBJ bitmap = nullptr;
    std::shared_ptr<Bitmap> bitmapObject;
};

// The driver behind a printer DC (printer_dc.h).
struct PrinterDevice;

struct Dc : GdiObject {
    static constexpr Kind kKind = Kind::Dc;
    Kind kind() const override { return kKind; }

    DcState state;
    std::vector<DcState> saved;
    std::shared_ptr<PrinterDevice> printer; // a printer DC draws through its driver

    Surface* surface() const { return state.bitmapObject ? &state.bitmapObject->surface : nullptr; }
    int BitsPerPixel() const;
    // The pixels the DC has: its bitmap's, or the printer's page.
    RECT Bounds() const;
    // The parts of r that drawing may change: inside the surface and the clip.
    std::vector<RECT> Visible(const RECT& r) const;
    bool Visible(LONG x, LONG y) const;
    BrushColors Colors() const {
        return BrushColors{state.textColor, state.bkColor, state.bkMode != TRANSPARENT};
    }
};

std::shared_ptr<Dc> DcOf(HDC hdc);

// What a printer DC's driver answers (printer_dc.cpp).
int PrinterCaps(const PrinterDevice& printer, int index);
int PrinterBitsPerPixel(const PrinterDevice& printer);
// Drawing on a printer DC through the driver's entry points; false when
// nothing can draw it.
bool PrinterFill(Dc& dc, const RECT& r, const Brush& brush, DWORD rop);
bool PrinterLine(Dc& dc, POINT a, POINT b, const Pen& pen);
// A picture for a printer DC, pixel by pixel: a monochrome one (pixel 0 or
// not) with the two colours its bits stand for, or colours.
struct PictureSource {
    LONG width = 0;
    LONG height = 0;
    bool mono = false;
    COLORREF zero = 0;       // mono: the colour of a 0 bit
    COLORREF one = 0xFFFFFF; // mono: the colour of a 1 bit
    std::function<COLORREF(LONG x, LONG y)> pixel;
};
// Copies the picture's pixels to dest (its size) under a ternary operation.
bool PrinterPicture(Dc& dc, const RECT& dest, const PictureSource& picture, DWORD rop);
// Scales the part `source` of the picture onto dest (SRCCOPY only).
bool PrinterStretch(Dc& dc, const RECT& dest, const PictureSource& picture, const RECT& source,
                    DWORD rop);

// A new DC's state: the stock pen, brush, font and palette.
DcState DefaultState();

// The 1 x 1 monochrome bitmap every memory DC starts with.
std::shared_ptr<Bitmap> DefaultBitmap(HGDIOBJ* handle);

} // namespace tsgdi
