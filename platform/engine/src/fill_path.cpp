// EngFillPath and EngStrokeAndFillPath: the path's figures closed, flattened
// and scan-converted with the alternate or winding rule, then painted through
// the driver's fills.
#include "region_paint.h"
#include "stroke_outline.h"

namespace {

BOOL Fill(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
          FLONG flOptions) {
    using namespace tsengine::detail;
    std::vector<Polygon> polygons;
    // The points are moved out because the figures are not used again after this loop.
    for (Figure& f : FlattenPath(ppo)) {
        polygons.push_back(std::move(f.points));
    }
    RECTL limit{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    // The limit is the whole surface; the clip region comes in afterwards through ClipShape. The
    // flag matters where figures overlap: the inner of two nested squares drawn in the same
    // direction is filled by the winding rule and left empty by the alternate rule.
    std::vector<RECTL> shape = ScanConvert(polygons, (flOptions & FP_WINDINGMODE) != 0, limit);
    return PaintRegion(pso, ClipShape(shape, pco, pso->sizlBitmap), pbo, pptlBrushOrg, mix);
}

} // namespace

extern "C" BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                     POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
    if (pso == nullptr || ppo == nullptr || EngCheckAbort(pso)) {
        return FALSE;
    }
    return Fill(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

extern "C" BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco,
                                              XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                              LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                              POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
    if (pso == nullptr || ppo == nullptr || plineattrs == nullptr || EngCheckAbort(pso)) {
        return FALSE;
    }
    // The interior is painted first so that the stroke lies on top of it. When it fails the
    // outline is not attempted.
    if (!Fill(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions)) {
        return FALSE;
    }
    // The outline is made as rectangles too, so it takes the same clipping and painting steps as
    // the interior, with the stroke brush.
    std::vector<RECTL> outline = tsengine::detail::StrokeShape(pso, ppo, pxo, plineattrs);
    return tsengine::detail::PaintRegion(pso,
                                         tsengine::detail::ClipShape(outline, pco, pso->sizlBitmap),
                                         pboStroke, pptlBrushOrg, mixFill);
}
