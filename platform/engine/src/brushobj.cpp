// Brush objects: solid colours, hatches and bitmap patterns, and their
// realisation through the driver.
#include "engine_objects.h"
#include "object_registry.h"
#include "ts_engine_draw.h"

namespace tsengine {

// The address of bo is the key under which a brush is registered, and the heap block behind impl_
// keeps it fixed for the brush's lifetime. pattern and xlate serve both the driver's realisation
// and the engine's own drawing. bo.pvRbrush is the realisation a driver sees, while rbrush is the
// memory the brush owns and frees; they differ when a driver sets pvRbrush itself.
struct Brush::Impl {
    BRUSHOBJ bo{};
    std::unique_ptr<Bitmap> pattern;
    std::unique_ptr<Xlate> xlate;
    PFN_DrvRealizeBrush realize = nullptr;
    SURFOBJ* target = nullptr;
    ULONG iHatch = HS_DDI_MAX;
    PVOID rbrush = nullptr; // pool memory of BRUSHOBJ_pvAllocRbrush
    // Counts calls into the driver, failed ones included.
    ULONG realizeCalls = 0;
    bool realizing = false;
};

namespace {

detail::ObjectRegistry<Brush::Impl>& Brushes() {
    static detail::ObjectRegistry<Brush::Impl> registry;
    return registry;
}

constexpr ULONG kRbrushTag = 0x68737262; // "brsh"

// Rows top first; 0 on the hatch lines.
constexpr BYTE kHatches[HS_DDI_MAX][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}, // horizontal
    {0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7}, // vertical
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}, // forward diagonal, top left to bottom right
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, // backward diagonal
    {0xF7, 0xF7, 0xF7, 0xF7, 0x00, 0xF7, 0xF7, 0xF7}, // cross
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E}, // diagonal cross
};

} // namespace

const BYTE* HatchPattern(ULONG iHatch) {
    return iHatch < HS_DDI_MAX ? kHatches[iHatch] : nullptr;
}

Brush::Brush(ULONG solidColor) : impl_(std::make_unique<Impl>()) {
    // 0xFFFFFFFF marks a pattern brush, so a solid colour must not take that value.
    impl_->bo.iSolidColor = solidColor;
    Brushes().Add(&impl_->bo, impl_.get());
}

Brush::Brush(ULONG iHatch, ULONG fore, ULONG back, PFN_DrvRealizeBrush realize, SURFOBJ* target)
    : impl_(std::make_unique<Impl>()) {
    impl_->bo.iSolidColor = 0xFFFFFFFF;
    impl_->pattern = std::make_unique<Bitmap>(8, 8, BMF_1BPP, true);
    // An iHatch out of range draws the horizontal hatch, though the driver is still handed the
    // number as given.
    const BYTE* rows = HatchPattern(iHatch < HS_DDI_MAX ? iHatch : HS_HORIZONTAL);
    for (LONG y = 0; y < 8; ++y) {
        if (BYTE* row = impl_->pattern->Row(y)) {
            row[0] = rows[y];
        }
    }
    // Hatch lines are 0 bits, so entry 0 colours the lines with fore and entry 1 the gaps with
    // back.
    impl_->xlate = std::make_unique<Xlate>(std::vector<ULONG>{fore, back});
    impl_->realize = realize;
    impl_->target = target;
    impl_->iHatch = iHatch;
    Brushes().Add(&impl_->bo, impl_.get());
}

Brush::Brush(std::unique_ptr<Bitmap> pattern, std::unique_ptr<Xlate> xlate,
             PFN_DrvRealizeBrush realize, SURFOBJ* target, ULONG iHatch)
    : impl_(std::make_unique<Impl>()) {
    impl_->bo.iSolidColor = 0xFFFFFFFF;
    impl_->pattern = std::move(pattern);
    impl_->xlate = std::move(xlate);
    impl_->realize = realize;
    impl_->target = target;
    impl_->iHatch = iHatch;
    Brushes().Add(&impl_->bo, impl_.get());
}

Brush::~Brush() {
    // Unregistered first, so that no lookup can reach a brush whose memory is being freed.
    Brushes().Remove(&impl_->bo);
    EngFreeMem(impl_->rbrush);
}

BRUSHOBJ* Brush::get() const {
    return &impl_->bo;
}

ULONG Brush::RealizeCalls() const {
    return impl_->realizeCalls;
}

SURFOBJ* Brush::PatternSurface() const {
    return impl_->pattern ? impl_->pattern->so() : nullptr;
}

// The engine's record of a brush's pattern, for its own drawing.
bool BrushPattern(const BRUSHOBJ* pbo, SURFOBJ** pattern, XLATEOBJ** xlate) {
    Brush::Impl* impl = Brushes().Find(pbo);
    // Reports the stored pattern without asking the driver to realise anything. On success *xlate
    // may still be null.
    if (impl == nullptr || !impl->pattern || impl->pattern->so() == nullptr) {
        return false;
    }
    *pattern = impl->pattern->so();
    *xlate = impl->xlate ? impl->xlate->get() : nullptr;
    return true;
}

} // namespace tsengine

using tsengine::Brush;

extern "C" PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
    Brush::Impl* impl = tsengine::Brushes().Find(pbo);
    if (impl == nullptr || cj == 0) {
        return nullptr;
    }
    PVOID p = EngAllocMem(FL_ZERO_MEMORY, cj, tsengine::kRbrushTag);
    if (p == nullptr) {
        return nullptr;
    }
    // Only a pvRbrush that points at the block freed below is cleared; a pointer the driver set to
    // something else stays. Allocating before freeing keeps the old realisation when memory runs
    // out.
    if (impl->bo.pvRbrush == impl->rbrush) {
        impl->bo.pvRbrush = nullptr;
    }
    EngFreeMem(impl->rbrush);
    impl->rbrush = p;
    return p;
}

extern "C" PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
    Brush::Impl* impl = tsengine::Brushes().Find(pbo);
    if (impl == nullptr) {
        // A BRUSHOBJ that is not registered has nothing to realise from, so it only gives back
        // what it already carries.
        return pbo != nullptr ? pbo->pvRbrush : nullptr;
    }
    if (impl->bo.pvRbrush != nullptr) {
        return impl->bo.pvRbrush;
    }
    // The realizing flag stops recursion: a driver that asks for the realisation from inside its
    // own DrvRealizeBrush gets null instead of another call to itself.
    if (impl->realize == nullptr || !impl->pattern || impl->realizing) {
        return nullptr;
    }
    impl->realizing = true;
    ++impl->realizeCalls;
    BOOL ok = impl->realize(pbo, impl->target, impl->pattern->so(), nullptr,
                            impl->xlate ? impl->xlate->get() : nullptr, impl->iHatch);
    impl->realizing = false;
    if (!ok) {
        // With pvRbrush null the next request calls the driver again.
        impl->bo.pvRbrush = nullptr;
        return nullptr;
    }
    // The engine keeps what the driver allocated as the realisation.
    if (impl->bo.pvRbrush == nullptr) {
        impl->bo.pvRbrush = impl->rbrush;
    }
    return impl->bo.pvRbrush;
}
