// The region of an engine-drawn shape, painted through the driver's fills.
#include "engine_objects.h"
#include "region_paint.h"
#include "ts_engine.h"
#include "ts_engine_draw.h"

#include <algorithm>

namespace tsengine::detail {

// Cuts each clip rectangle with each rectangle of the shape. Right and bottom are exclusive:
// columns 0 to 10 and 8 to 20 leave 8 to 10, while 0 to 8 and 8 to 20 only touch and leave
// nothing.
std::vector<RECTL> ClipShape(const std::vector<RECTL>& shape, CLIPOBJ* pco, SIZEL surface) {
    std::vector<RECTL> out;
    const std::vector<RECTL> region = ClipRegion(pco, surface);
    for (const RECTL& c : region) {
        for (const RECTL& s : shape) {
            RECTL r{std::max(c.left, s.left), std::max(c.top, s.top), std::min(c.right, s.right),
                    std::min(c.bottom, s.bottom)};
            if (r.left < r.right && r.top < r.bottom) {
                out.push_back(r);
            }
        }
    }
    return out;
}

BOOL PaintRegion(SURFOBJ* pso, const std::vector<RECTL>& rects, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                 MIX mix) {
    if (pso == nullptr) {
        return FALSE;
    }
    // Nothing to paint counts as success, and the driver is not called.
    if (rects.empty()) {
        return TRUE;
    }
    // Lives on the stack, so the clip object is valid only during the paint call.
    Clip region(pso->sizlBitmap, rects);
    using PaintFn = BOOL(APIENTRY*)(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX);
    auto info = DescribeSurface(pso->hsurf);
    PFN paint = DeviceFunction(pso->hdev, INDEX_DrvPaint);
    // The driver's function is used only when this surface hooks painting and the device supplies
    // the entry.
    if (info && (info->flHooks & HOOK_PAINT) && paint != nullptr) {
        return reinterpret_cast<PaintFn>(paint)(pso, region.get(), pbo, pptlBrushOrg, mix);
    }
    return EngPaint(pso, region.get(), pbo, pptlBrushOrg, mix);
}

} // namespace tsengine::detail
