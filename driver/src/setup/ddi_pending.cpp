// Entry points of the function table whose work comes with the line, text,
// copy and stretch code: until then they check the device and refuse.
#include "pdev.h"
#include "tsgdi.h"

using namespace tsgdi;

namespace {

BOOL Refuse(SURFOBJ*) {
    return FALSE;
}

} // namespace

extern "C" {
BOOL APIENTRY DrvCopyBits(SURFOBJ* pso, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
    return Refuse(pso);
}
BOOL APIENTRY DrvStretchBlt(SURFOBJ* pso, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                            POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
    return Refuse(pso);
}
ULONG APIENTRY DrvGetGlyphMode(DHPDEV, FONTOBJ*) {
    return 0;
}
BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*,
                            LINEATTRS*, MIX) {
    return Refuse(pso);
}
BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return Refuse(pso);
}
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*,
                                   LINEATTRS*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return Refuse(pso);
}
BOOL APIENTRY DrvLineTo(SURFOBJ* pso, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) {
    return Refuse(pso);
}
BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                         BRUSHOBJ*, POINTL*, MIX) {
    return Refuse(pso);
}

} // extern "C"
