// tsengine::Bitmap: an engine bitmap locked for its caller.
#include "pixel_access.h"
#include "ts_engine_draw.h"

namespace tsengine {

// A failed creation leaves both members null and a failed lock leaves only so_ null, so the
// destructor tests each on its own.
Bitmap::Bitmap(LONG cx, LONG cy, ULONG iFormat, bool topDown) {
    hsurf_ = reinterpret_cast<HSURF>(
        EngCreateBitmap(SIZEL{cx, cy}, 0, iFormat, topDown ? BMF_TOPDOWN : 0, nullptr));
    so_ = hsurf_ ? EngLockSurface(hsurf_) : nullptr;
}

Bitmap::~Bitmap() {
    // The lock goes before the surface it refers to is deleted.
    if (so_ != nullptr) {
        EngUnlockSurface(so_);
    }
    if (hsurf_ != nullptr) {
        EngDeleteSurface(hsurf_);
    }
}

BYTE* Bitmap::Row(LONG y) const {
    return detail::SurfaceRow(so_, y);
}

ULONG Bitmap::Pixel(LONG x, LONG y) const {
    ULONG value = 0;
    // 0 is also the answer for a pixel that could not be read.
    return detail::ReadPixel(so_, x, y, &value) ? value : 0;
}

void Bitmap::SetPixel(LONG x, LONG y, ULONG value) {
    detail::WritePixel(so_, x, y, value);
}

} // namespace tsengine
