// EngStrokePath: a geometric pen's figures widened with its joins and end
// caps and filled; a cosmetic pen's as one-pixel lines. The shape is painted
// through the driver's fills.
#include "region_paint.h"
#include "stroke_outline.h"

#include <cmath>

namespace tsengine::detail {

// The pixels of a path stroked with the pen, before the clip.
std::vector<RECTL> StrokeShape(SURFOBJ* pso, PATHOBJ* ppo, XFORMOBJ* pxo, LINEATTRS* pla) {
    std::vector<Figure> figures = FlattenPath(ppo);
    std::vector<RECTL> shape;
    RECTL limit{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    if (pla->fl & LA_GEOMETRIC) {
        double width = pla->elWidth.e;
        XFORML m{};
        if (pxo != nullptr && XFORMOBJ_iGetXform(pxo, &m) != GX_IDENTITY) {
            width *= std::sqrt(std::fabs(static_cast<double>(m.eM11) * m.eM22 -
                                         static_cast<double>(m.eM12) * m.eM21));
        }
        std::vector<Polygon> outline =
            WidenFigures(figures, std::max(width, 1.0), pla->iJoin, pla->iEndCap, pla->eMiterLimit);
        return ScanConvert(outline, true, limit);
    }
    for (const Figure& f : figures) {
        auto pixel = [](const PointD& p) {
            return POINTL{static_cast<LONG>(std::floor(p.x)), static_cast<LONG>(std::floor(p.y))};
        };
        size_t n = f.points.size();
        for (size_t i = 0; i + 1 < n + (f.closed ? 1 : 0); ++i) {
            POINTL a = pixel(f.points[i]), b = pixel(f.points[(i + 1) % n]);
            PixelLine(a.x, a.y, b.x, b.y, limit, &shape);
        }
    }
    return shape;
}

} // namespace tsengine::detail

extern "C" BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                       BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                                       MIX mix) {
    if (pso == nullptr || ppo == nullptr || plineattrs == nullptr || EngCheckAbort(pso)) {
        return FALSE;
    }
    std::vector<RECTL> shape = tsengine::detail::StrokeShape(pso, ppo, pxo, plineattrs);
    return tsengine::detail::PaintRegion(
        pso, tsengine::detail::ClipShape(shape, pco, pso->sizlBitmap), pbo, pptlBrushOrg, mix);
}
