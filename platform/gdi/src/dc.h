// Device contexts: their drawing state and where they draw.
#pragma once

#include "bitmap.h"
#include "brush.h"
#include "font.h"
#include "palette.h"
#include "region.h"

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

struct Dc : GdiObject {
    static constexpr Kind kKind = Kind::Dc;
    Kind kind() const override { return kKind; }

    DcState state;
    std::vector<DcState> saved;

    Surface* surface() const {
        return state.bitmapObject ? &state.bitmapObject->surface : nullptr;
    }
    int BitsPerPixel() const { return surface() ? surface()->BitsPerPixel() : 32; }
    // The parts of r that drawing may change: inside the surface and the clip.
    std::vector<RECT> Visible(const RECT& r) const;
    bool Visible(LONG x, LONG y) const;
    BrushColors Colors() const {
        return BrushColors{state.textColor, state.bkColor, state.bkMode != TRANSPARENT};
    }
};

std::shared_ptr<Dc> DcOf(HDC hdc);

// The 1 x 1 monochrome bitmap every memory DC starts with.
std::shared_ptr<Bitmap> DefaultBitmap(HGDIOBJ* handle);

} // namespace tsgdi
