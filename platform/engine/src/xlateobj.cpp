// Colour translation objects and XLATEOBJ_iXlate.
#include "engine_objects.h"
#include "object_registry.h"
#include "ts_engine_draw.h"

namespace tsengine {

// Translates source colours to RGB values with red in the low byte. An Xlate fills in a public
// XLATEOBJ and registers it by address, because the bit masks of a PAL_BITFIELDS source have no
// place in the public structure. XLATEOBJ_iXlate needs the registry only for those; tables and
// fixed byte orders are handled from the XLATEOBJ alone.
struct Xlate::Impl {
    XLATEOBJ xo{};
    std::vector<ULONG> table;
    FLONG masks[3]{};
};

namespace {

detail::ObjectRegistry<Xlate::Impl>& Xlates() {
    static detail::ObjectRegistry<Xlate::Impl> registry;
    return registry;
}

// The value of a masked field scaled to 8 bits.
ULONG Field(ULONG value, FLONG mask) {
    if (mask == 0) {
        return 0;
    }
    // The loop ends because the mask is known to have a bit set.
    int shift = 0;
    while (!((mask >> shift) & 1)) {
        ++shift;
    }
    FLONG m = mask >> shift;
    ULONG v = (value & mask) >> shift;
    // Dividing by the shifted mask maps the largest field value to 255: in a 5-bit field 31 gives
    // 255 and 16 gives 131. The product is taken in 64 bits, as a wide field times 255 would
    // overflow 32.
    return static_cast<ULONG>(static_cast<unsigned long long>(v) * 255 / m);
}

} // namespace

// pulXlate points into the vector held by impl_, so that vector must not be resized later. An
// empty table leaves a null pointer and a count of 0, for which XLATEOBJ_iXlate returns
// XLATE_NO_COLOR.
Xlate::Xlate(std::vector<ULONG> table) : impl_(std::make_unique<Impl>()) {
    impl_->table = std::move(table);
    impl_->xo.flXlate = XO_TABLE;
    impl_->xo.iSrcType = PAL_INDEXED;
    impl_->xo.iDstType = PAL_RGB;
    impl_->xo.cEntries = static_cast<ULONG>(impl_->table.size());
    impl_->xo.pulXlate = impl_->table.empty() ? nullptr : impl_->table.data();
    Xlates().Add(&impl_->xo, impl_.get());
}

// Only PAL_RGB is marked trivial; the other types get no flag and are told apart by iSrcType. The
// masks are stored for whatever type is given but read only for PAL_BITFIELDS.
Xlate::Xlate(USHORT iSrcType, FLONG flRed, FLONG flGreen, FLONG flBlue)
    : impl_(std::make_unique<Impl>()) {
    impl_->xo.iSrcType = iSrcType;
    impl_->xo.iDstType = PAL_RGB;
    impl_->xo.flXlate = iSrcType == PAL_RGB ? XO_TRIVIAL : 0;
    impl_->masks[0] = flRed;
    impl_->masks[1] = flGreen;
    impl_->masks[2] = flBlue;
    Xlates().Add(&impl_->xo, impl_.get());
}

Xlate::~Xlate() {
    Xlates().Remove(&impl_->xo);
}

XLATEOBJ* Xlate::get() const {
    return &impl_->xo;
}

// On false the caller's masks are left untouched: for a null object, another source type or an
// unregistered object.
bool XlateBitfields(const XLATEOBJ* pxlo, FLONG masks[3]) {
    Xlate::Impl* impl =
        pxlo != nullptr && pxlo->iSrcType == PAL_BITFIELDS ? Xlates().Find(pxlo) : nullptr;
    if (impl == nullptr) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        masks[i] = impl->masks[i];
    }
    return true;
}

} // namespace tsengine

// The flags are tested before the source type, so a table is used even when iSrcType says
// something else.
extern "C" ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
    if (pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL)) {
        return iColor;
    }
    if (pxlo->flXlate & XO_TABLE) {
        // An index beyond the table wraps around it, as the low bits of a
        // pixel select its entry.
        return pxlo->pulXlate != nullptr && pxlo->cEntries != 0
                   ? pxlo->pulXlate[iColor % pxlo->cEntries]
                   : XLATE_NO_COLOR;
    }
    switch (pxlo->iSrcType) {
    case PAL_RGB:
        // Reached only by an RGB object without XO_TRIVIAL; it clears the top byte, which the
        // trivial path keeps.
        return iColor & 0xFFFFFF;
    case PAL_BGR:
        // Swaps the outer bytes and keeps the middle one: 0x00FF0000 becomes 0x000000FF.
        return (iColor >> 16 & 0xFF) | (iColor & 0xFF00) | (iColor & 0xFF) << 16;
    case PAL_BITFIELDS: {
        tsengine::Xlate::Impl* impl = tsengine::Xlates().Find(pxlo);
        if (impl == nullptr) {
            return XLATE_NO_COLOR;
        }
        // With a red mask of 0xF800, the pixel 0xF800 gives 0x0000FF.
        return tsengine::Field(iColor, impl->masks[0]) |
               tsengine::Field(iColor, impl->masks[1]) << 8 |
               tsengine::Field(iColor, impl->masks[2]) << 16;
    }
    default:
        return XLATE_NO_COLOR;
    }
}
