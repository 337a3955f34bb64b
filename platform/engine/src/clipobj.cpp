// Clip objects: bounds, rectangle enumeration and the region's path.
#include "engine_objects.h"
#include "object_registry.h"
#include "path_internal.h"
#include "ts_engine_draw.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tsengine {

// CLIPOBJ calls find this record by the address of co. rects stays in the order given, while an
// enumeration sorts its own copy in order and uses next as the index of the first rectangle not
// yet handed out.
struct Clip::Impl {
    CLIPOBJ co{};
    std::vector<RECTL> rects; // as given, clamped to the surface, empty ones dropped
    std::vector<RECTL> order; // the running enumeration
    size_t next = 0;
};

namespace {

detail::ObjectRegistry<Clip::Impl>& Clips() {
    static detail::ObjectRegistry<Clip::Impl> registry;
    return registry;
}

// Gives each clip its own iUniq. It starts at 1 because 0 tells a driver not to cache the clip.
std::atomic<ULONG> clipSerial{1};

// Cuts r to the surface in place and returns whether anything is left. On a 16 by 8 surface {-5,
// 0, 20, 10} becomes {0, 0, 16, 8}, while {20, 0, 30, 5} ends with left 20 and right 16 and counts
// as empty.
bool Clamp(RECTL* r, SIZEL surface) {
    r->left = std::max<LONG>(r->left, 0);
    r->top = std::max<LONG>(r->top, 0);
    r->right = std::min<LONG>(r->right, surface.cx);
    r->bottom = std::min<LONG>(r->bottom, surface.cy);
    return r->left < r->right && r->top < r->bottom;
}

void Register(Clip::Impl* impl) {
    impl->co.iUniq = clipSerial++;
    Clips().Add(&impl->co, impl);
}

} // namespace

Clip::Clip(SIZEL surface) : impl_(std::make_unique<Impl>()) {
    // Negative sizes count as 0, and an empty surface leaves rects empty.
    RECTL all{0, 0, std::max<LONG>(surface.cx, 0), std::max<LONG>(surface.cy, 0)};
    impl_->co.rclBounds = all;
    impl_->co.iDComplexity = DC_TRIVIAL;
    impl_->co.iFComplexity = FC_RECT;
    impl_->co.iMode = TC_RECTANGLES;
    if (all.left < all.right && all.top < all.bottom) {
        impl_->rects.push_back(all);
    }
    Register(impl_.get());
}

Clip::Clip(SIZEL surface, const RECTL& rect) : impl_(std::make_unique<Impl>()) {
    RECTL r = rect;
    if (Clamp(&r, surface)) {
        impl_->rects.push_back(r);
    } else {
        // A rectangle wholly off the surface keeps DC_RECT with zero bounds, which ClipRegion then
        // drops, so nothing is drawn.
        r = RECTL{0, 0, 0, 0};
    }
    impl_->co.rclBounds = r;
    impl_->co.iDComplexity = DC_RECT;
    impl_->co.iFComplexity = FC_RECT;
    impl_->co.iMode = TC_RECTANGLES;
    Register(impl_.get());
}

Clip::Clip(SIZEL surface, std::vector<RECTL> rects, BYTE iMode) : impl_(std::make_unique<Impl>()) {
    RECTL bounds{0, 0, 0, 0};
    for (RECTL r : rects) {
        if (!Clamp(&r, surface)) {
            continue;
        }
        // The first rectangle kept sets the bounds; merging it with the initial zeros would
        // stretch them to the origin. {10, 10, 20, 20} and {30, 5, 40, 15} give {10, 5, 40, 20}.
        if (impl_->rects.empty()) {
            bounds = r;
        } else {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
        impl_->rects.push_back(r);
    }
    impl_->co.rclBounds = bounds;
    impl_->co.iDComplexity = DC_COMPLEX;
    impl_->co.iFComplexity = FC_COMPLEX;
    impl_->co.iMode = iMode;
    Register(impl_.get());
}

Clip::~Clip() {
    Clips().Remove(&impl_->co);
}

CLIPOBJ* Clip::get() const {
    return &impl_->co;
}

const std::vector<RECTL>& Clip::Rects() const {
    return impl_->rects;
}

} // namespace tsengine

using tsengine::Clip;

extern "C" ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG, ULONG iDirection,
                                             ULONG cLimit) {
    Clip::Impl* impl = tsengine::Clips().Find(pco);
    if (impl == nullptr) {
        return 0;
    }
    // Each start takes a fresh copy, so an enumeration can be restarted or change direction at any
    // point.
    impl->order = impl->rects;
    // Sorts by top, then by left within equal tops. For corners (10,0), (0,0), (0,8) right-down
    // gives (0,0), (10,0), (0,8) and left-up gives (0,8), (10,0), (0,0).
    auto byRows = [](bool down, bool right) {
        return [down, right](const RECTL& a, const RECTL& b) {
            if (a.top != b.top) {
                return down ? a.top < b.top : a.top > b.top;
            }
            return right ? a.left < b.left : a.left > b.left;
        };
    };
    switch (iDirection) {
    case CD_RIGHTDOWN:
        std::stable_sort(impl->order.begin(), impl->order.end(), byRows(true, true));
        break;
    case CD_LEFTDOWN:
        std::stable_sort(impl->order.begin(), impl->order.end(), byRows(true, false));
        break;
    case CD_RIGHTUP:
        std::stable_sort(impl->order.begin(), impl->order.end(), byRows(false, true));
        break;
    case CD_LEFTUP:
        std::stable_sort(impl->order.begin(), impl->order.end(), byRows(false, false));
        break;
    // Any other direction leaves the rectangles in the order given.
    default:
        break;
    }
    impl->next = 0;
    ULONG count = static_cast<ULONG>(impl->order.size());
    // cLimit only bounds the counting: 5 rectangles with a limit of 3 report CLIPOBJ_ENUM_UNKNOWN,
    // yet CLIPOBJ_bEnum still delivers all 5. A limit of 0 means no limit.
    return cLimit != 0 && count > cLimit ? CLIPOBJ_ENUM_UNKNOWN : count;
}

extern "C" BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pv) {
    Clip::Impl* impl = tsengine::Clips().Find(pco);
    if (pv == nullptr || cj < sizeof(ULONG)) {
        return FALSE;
    }
    if (impl == nullptr) {
        *pv = 0;
        return FALSE;
    }
    // The buffer holds a count followed by rectangles. With 4-byte fields, 40 bytes leave 36 after
    // the count, room for 2 rectangles; under 20 bytes there is room for none and the enumeration
    // does not advance.
    size_t room = (cj - sizeof(ULONG)) / sizeof(RECTL);
    size_t n = std::min(room, impl->order.size() - impl->next);
    *pv = static_cast<ULONG>(n);
    auto* out = reinterpret_cast<BYTE*>(pv) + sizeof(ULONG);
    if (n > 0) {
        std::memcpy(out, impl->order.data() + impl->next, n * sizeof(RECTL));
    }
    impl->next += n;
    // FALSE can come with the last batch, so the caller must use the rectangles before testing the
    // result. Before any CLIPOBJ_cEnumStart the order is empty and the count is 0.
    return impl->next < impl->order.size() ? TRUE : FALSE;
}

extern "C" PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
    Clip::Impl* impl = tsengine::Clips().Find(pco);
    if (impl == nullptr) {
        return nullptr;
    }
    // A path around the pixels: its last point lies on the last pixel.
    const RECTL& b = impl->co.rclBounds;
    // FIX has 4 fraction bits, hence the factor 16. Bounds {0, 0, 10, 5} give corners from (0, 0)
    // to (144, 64), which is pixel (9, 4).
    FIX l = b.left * 16, t = b.top * 16, r = (b.right - 1) * 16, btm = (b.bottom - 1) * 16;
    tsengine::detail::Subpath box;
    box.start = POINTFIX{l, t};
    box.runs.push_back(tsengine::detail::PathRun{false, {{r, t}, {r, btm}, {l, btm}}});
    box.closed = true;
    return tsengine::detail::AdoptPath({box});
}

namespace tsengine {

std::vector<RECTL> ClipRegion(const CLIPOBJ* pco, SIZEL surface) {
    RECTL all{0, 0, surface.cx, surface.cy};
    // No clip and a trivial clip both mean the whole surface passed in.
    if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
        return {all};
    }
    Clip::Impl* impl = Clips().Find(pco);
    std::vector<RECTL> rects;
    // A complex clip that is not registered here has no known rectangles, so it falls back to its
    // bounds.
    if (impl != nullptr && pco->iDComplexity == DC_COMPLEX) {
        rects = impl->rects;
    } else {
        rects.push_back(pco->rclBounds);
    }
    std::vector<RECTL> kept;
    for (RECTL r : rects) {
        // Clamped again because this surface may be smaller than the one the clip was made for. An
        // empty result means that nothing is drawn.
        if (Clamp(&r, surface)) {
            kept.push_back(r);
        }
    }
    return kept;
}

} // namespace tsengine
