// EngLineTo: a one-pixel solid line (its last pixel left out), painted
// through the driver's fills.
#include "region_paint.h"
#include "stroke_outline.h"

#include <algorithm>

extern "C" BOOL APIENTRY EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1,
                                   LONG x2, LONG y2, RECTL*, MIX mix) {
    if (pso == nullptr || EngCheckAbort(pso)) {
        return FALSE;
    }
    std::vector<RECTL> shape;
    const RECTL limit{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    tsengine::detail::PixelLine(x1, y1, x2, y2, limit, &shape);
    return tsengine::detail::PaintRegion(
        pso, tsengine::detail::ClipShape(shape, pco, pso->sizlBitmap), pbo, nullptr, mix);
}
