/*
 * Stores the pixels of 1-bit and 32-bit bitmaps and makes the bitmap objects that handles refer
 * to. Both creation calls go through MakeBitmap, which checks size and depth before a Surface
 * allocates its zeroed rows; the object is then registered under the GDI lock. A colour goes
 * through Realize before it is handed to Set, and Get gives the stored pixel back as a COLORREF.
 * Get and Set do no bounds checks, so the coordinates must already lie on the surface.
 */
#include "bitmap.h"

#include "dc.h"

#include <cstring>

namespace tsgdi {

Surface::Surface(LONG width, LONG height, int bitsPerPixel)
    : width_(width), height_(height), bpp_(bitsPerPixel) {
    // 1-bit rows round up to whole 16-bit words: width 17 gives (17 + 15) / 16 = 2 words, so 4
    // bytes.
    stride_ = bpp_ == 1 ? ((static_cast<size_t>(width_) + 15) / 16) * 2
                        : static_cast<size_t>(width_) * 4;
    // A new bitmap is black, as on Windows.
    bits_.assign(stride_ * static_cast<size_t>(height_), 0);
}

COLORREF Surface::Realize(COLORREF color) const {
    color &= 0xFFFFFF;
    if (bpp_ != 1)
        return color;
    // The weights add up to 100, so gray runs from 0 to 25500 and the cut lies at 12800. Pure
    // green gives 255 * 59 = 15045 and turns white; pure red gives 7650 and turns black.
    const unsigned gray = (GetRValue(color) * 30 + GetGValue(color) * 59 + GetBValue(color) * 11);
    return gray >= 128 * 100 ? 0xFFFFFF : 0;
}

COLORREF Surface::Get(LONG x, LONG y) const {
    const uint8_t* row = bits_.data() + stride_ * static_cast<size_t>(y);
    if (bpp_ == 1)
        return (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    const uint8_t* p = row + static_cast<size_t>(x) * 4;
    return RGB(p[2], p[1], p[0]);
}

void Surface::Set(LONG x, LONG y, COLORREF realized) {
    uint8_t* row = bits_.data() + stride_ * static_cast<size_t>(y);
    if (bpp_ == 1) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        if (realized & 0xFFFFFF)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= static_cast<uint8_t>(~bit);
        return;
    }
    uint8_t* p = row + static_cast<size_t>(x) * 4;
    p[0] = GetBValue(realized);
    p[1] = GetGValue(realized);
    p[2] = GetRValue(realized);
    p[3] = 0;
}

std::shared_ptr<Bitmap> MakeBitmap(LONG width, LONG height, int bpp) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        (bpp != 1 && bpp != 32))
        return nullptr;
    return std::make_shared<Bitmap>(width, height, bpp);
}

} // namespace tsgdi

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits) {
    if (planes != 1)
        return nullptr;
    std::lock_guard lock(tsgdi::GdiLock());
    auto bitmap = tsgdi::MakeBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (!bitmap)
        return nullptr;
    if (bits != nullptr) {
        auto& store = bitmap->surface.Bits();
        // The whole store is copied at once, so the caller's rows must have the same stride as the
        // surface.
        std::memcpy(store.data(), bits, store.size());
        // The fourth byte of a 32-bit pixel is not kept.
        for (size_t i = 3; bitsPerPixel == 32 && i < store.size(); i += 4)
            store[i] = 0;
    }
    return tsgdi::As<HBITMAP>(tsgdi::AddObject(bitmap));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    std::lock_guard lock(tsgdi::GdiLock());
    int bpp = 32;
    if (hdc != nullptr) {
        auto dc = tsgdi::Find<tsgdi::Dc>(hdc);
        if (!dc)
            return nullptr;
        // A new memory DC holds the 1 x 1 monochrome default bitmap, so asking with one gives a
        // 1-bit bitmap, not a 32-bit one.
        bpp = dc->BitsPerPixel();
    }
    auto bitmap = tsgdi::MakeBitmap(width, height, bpp);
    return bitmap ? tsgdi::As<HBITMAP>(tsgdi::AddObject(bitmap)) : nullptr;
}
