// Bitmaps: the pixel surfaces that memory DCs draw on.
#pragma once

#include "objects.h"

#include <cstdint>
#include <vector>

namespace tsgdi {

// A surface of 1 or 32 bits per pixel. 1-bit rows hold the leftmost pixel in
// the top bit, a set bit white, rows padded to 16-bit words as monochrome
// bitmaps are on Windows; 32-bit pixels are 0x00RRGGBB words (blue first in
// memory), rows of 4 * width bytes.
class Surface {
  public:
    Surface(LONG width, LONG height, int bitsPerPixel);

    LONG Width() const { return width_; }
    LONG Height() const { return height_; }
    int BitsPerPixel() const { return bpp_; }
    size_t Stride() const { return stride_; }
    std::vector<uint8_t>& Bits() { return bits_; }
    const std::vector<uint8_t>& Bits() const { return bits_; }
    RECT Bounds() const { return RECT{0, 0, width_, height_}; }

    // What the surface keeps for a colour: on 1 bit black (0) or white
    // (0xFFFFFF) by brightness, on 32 bits the colour itself.
    COLORREF Realize(COLORREF color) const;
    // The colour at a pixel inside the surface, as a COLORREF.
    COLORREF Get(LONG x, LONG y) const;
    // Stores a realised colour at a pixel inside the surface.
    void Set(LONG x, LONG y, COLORREF realized);

  private:
    LONG width_;
    LONG height_;
    int bpp_;
    size_t stride_;
    std::vector<uint8_t> bits_;
};

struct Bitmap : GdiObject {
    static constexpr Kind kKind = Kind::Bitmap;
    Kind kind() const override { return kKind; }
    Bitmap(LONG width, LONG height, int bpp) : surface(width, height, bpp) {}
    Surface surface;
    bool selected = false; // into a memory DC; a bitmap is in at most one
};

// A new bitmap object; nullptr for sizes it cannot hold.
std::shared_ptr<Bitmap> MakeBitmap(LONG width, LONG height, int bpp);

// Largest side accepted for a bitmap.
inline constexpr LONG kMaxSide = 32768;

} // namespace tsgdi
