// The engine stand-in's drawing objects for callers and tests: bitmaps, clip
// regions, colour translations and brushes as the engine hands them to a
// driver, and a record of the engine's own drawing calls.
//
// Each object registers its engine object (CLIPOBJ, XLATEOBJ, BRUSHOBJ) while
// it lives; the engine services answer a pointer they do not know as an empty
// object and never read past it.
#pragma once

#include "winddi.h"

#include <memory>
#include <vector>

namespace tsengine {

// A bitmap surface made by EngCreateBitmap and locked for the caller.
class Bitmap {
  public:
    // Rows padded to 32 bits, zero-filled; bottom-up unless topDown.
    Bitmap(LONG cx, LONG cy, ULONG iFormat, bool topDown = true);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    SURFOBJ* so() const { return so_; }
    // Row y counted from the top of the picture, whatever the row order.
    BYTE* Row(LONG y) const;
    // The raw pixel value (an index, or the packed colour of 16 to 32 bits);
    // 0 outside the bitmap.
    ULONG Pixel(LONG x, LONG y) const;
    void SetPixel(LONG x, LONG y, ULONG value);

  private:
    HSURF hsurf_ = nullptr;
    SURFOBJ* so_ = nullptr;
};

// A clip region of a surface of the given size. rclBounds always lies within
// the surface: the whole surface for DC_TRIVIAL, the rectangle clamped for
// DC_RECT, the union of the clamped list for DC_COMPLEX.
class Clip {
  public:
    explicit Clip(SIZEL surface);                                              // DC_TRIVIAL
    Clip(SIZEL surface, const RECTL& rect);                                    // DC_RECT
    Clip(SIZEL surface, std::vector<RECTL> rects, BYTE iMode = TC_RECTANGLES); // DC_COMPLEX
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    CLIPOBJ* get() const;
    // The region's rectangles as enumerated with CD_ANY.
    const std::vector<RECTL>& Rects() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};
// Paths from CLIPOBJ_ppoGetPath not yet deleted.
size_t LivePaths();

// A colour translation to the device palette (PAL_RGB, red in the low byte).
class Xlate {
  public:
    // A table of device colours, one per source index (XO_TABLE, PAL_INDEXED).
    explicit Xlate(std::vector<ULONG> table);
    // A translation from packed pixels: PAL_RGB (trivial), PAL_BGR, or
    // PAL_BITFIELDS with its three masks.
    explicit Xlate(USHORT iSrcType, FLONG flRed = 0, FLONG flGreen = 0, FLONG flBlue = 0);
    ~Xlate();
    Xlate(const Xlate&) = delete;
    Xlate& operator=(const Xlate&) = delete;

    XLATEOBJ* get() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// Hatch styles of the engine's 8 x 8 hatch patterns.
inline constexpr ULONG HS_HORIZONTAL = 0;
inline constexpr ULONG HS_VERTICAL = 1;
inline constexpr ULONG HS_FDIAGONAL = 2;
inline constexpr ULONG HS_BDIAGONAL = 3;
inline constexpr ULONG HS_CROSS = 4;
inline constexpr ULONG HS_DIAGCROSS = 5;

// A brush. A solid brush carries its colour; a hatch or bitmap brush carries
// its pattern (iSolidColor 0xFFFFFFFF), which BRUSHOBJ_pvGetRbrush hands to
// the driver's DrvRealizeBrush once, and which EngBitBlt draws with itself.
// Memory from BRUSHOBJ_pvAllocRbrush lives as long as the brush.
class Brush {
  public:
    explicit Brush(ULONG solidColor);
    // An 8 x 8 1-bit hatch: bit 0 on the hatch lines (colour fore), 1 elsewhere
    // (colour back).
    Brush(ULONG iHatch, ULONG fore, ULONG back, PFN_DrvRealizeBrush realize, SURFOBJ* target);
    // A bitmap brush; xlate may be null (the pixels are device colours).
    Brush(std::unique_ptr<Bitmap> pattern, std::unique_ptr<Xlate> xlate,
          PFN_DrvRealizeBrush realize, SURFOBJ* target, ULONG iHatch = HS_DDI_MAX);
    ~Brush();
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    BRUSHOBJ* get() const;
    // Calls of DrvRealizeBrush made for this brush.
    ULONG RealizeCalls() const;
    SURFOBJ* PatternSurface() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// The pattern bits of hatch style i (0..5), rows top first, 1 bit a pixel.
const BYTE* HatchPattern(ULONG iHatch);

// The engine's own drawing calls, in order.
struct DrawCall {
    enum Kind { BitBlt, Paint, Erase, CopyBits, StretchBlt } kind;
    ROP4 rop4;   // EngBitBlt
    MIX mix;     // EngPaint
    ULONG color; // EngEraseSurface
    bool hasSource;
    bool hasBrush;
    RECTL rcl;       // target rectangle (EngPaint: the clip bounds)
    ULONG iMode = 0; // EngStretchBlt
};
std::vector<DrawCall> DrawCalls();
void ClearDrawCalls();

// The engine's rule for a device colour on a 1-bit surface: white when its
// weighted level (red 5, green 9, blue 2, over 16) is at least 128.
bool IsWhite(ULONG deviceColor);

} // namespace tsengine
