// Transform objects: a world-to-device matrix and its application to points.
#include "object_registry.h"
#include "ts_engine_lines_text.h"

#include <cmath>

namespace tsengine {

// Pairs the XFORMOBJ that drivers hold with a matrix they cannot see, through a registry keyed by
// the object's address. An Xform registers itself when built and leaves the registry when
// destroyed, so its pointer is good only for its lifetime. XFORMOBJ_iGetXform treats an
// unregistered object as the identity, and XFORMOBJ_bApplyXform takes its matrix from there, so it
// does the same.
struct Xform::Impl {
    XFORMOBJ xo{};
    XFORML m{};
};

namespace {

detail::ObjectRegistry<Xform::Impl>& Xforms() {
    static detail::ObjectRegistry<Xform::Impl> registry;
    return registry;
}

} // namespace

// The registry key is the address of xo, which lies in the heap block that impl_ owns.
Xform::Xform(const XFORML& m) : impl_(std::make_unique<Impl>()) {
    impl_->m = m;
    Xforms().Add(&impl_->xo, impl_.get());
}

Xform::~Xform() {
    Xforms().Remove(&impl_->xo);
}

XFORMOBJ* Xform::get() const {
    return &impl_->xo;
}

} // namespace tsengine

extern "C" ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
    tsengine::Xform::Impl* impl = tsengine::Xforms().Find(pxo);
    XFORML m = impl ? impl->m : XFORML{1, 0, 0, 1, 0, 0};
    if (pxform != nullptr) {
        *pxform = m;
    }
    // Tested from the most general kind down, so GX_SCALE may carry an offset too: a scale of 2
    // with eDx = 5 is still GX_SCALE.
    if (m.eM12 != 0 || m.eM21 != 0) {
        return GX_GENERAL;
    }
    if (m.eM11 != 1 || m.eM22 != 1) {
        return GX_SCALE;
    }
    return m.eDx != 0 || m.eDy != 0 ? GX_OFFSET : GX_IDENTITY;
}

// Points are POINTL in and out; the inverse applies the inverse matrix.
extern "C" BOOL APIENTRY XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                              PVOID pvOut) {
    if (pvIn == nullptr || pvOut == nullptr || (iMode != XF_LTOL && iMode != XF_INV_LTOL)) {
        return FALSE;
    }
    XFORML m{};
    XFORMOBJ_iGetXform(pxo, &m);
    double a = m.eM11, b = m.eM12, c = m.eM21, d = m.eM22, dx = m.eDx, dy = m.eDy;
    if (iMode == XF_INV_LTOL) {
        // A zero determinant has no inverse. For a scale of 2 and an offset of 10, the inverse has
        // scale 0.5 and offset -5, which takes 14 back to 2.
        double det = a * d - b * c;
        if (det == 0) {
            return FALSE;
        }
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        double idx = -(dx * ia + dy * ic), idy = -(dx * ib + dy * id);
        a = ia, b = ib, c = ic, d = id, dx = idx, dy = idy;
    }
    const auto* in = static_cast<const POINTL*>(pvIn);
    auto* out = static_cast<POINTL*>(pvOut);
    for (ULONG i = 0; i < cPoints; ++i) {
        // Both coordinates are read before either is written, so input and output may be the same
        // array.
        double x = in[i].x, y = in[i].y;
        // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        out[i].x = static_cast<LONG>(std::lround(x * a + y * c + dx));
        out[i].y = static_cast<LONG>(std::lround(x * b + y * d + dy));
    }
    return TRUE;
}
