// Blit, paint and brush entry points: until their code exists they refuse.
#include "pdev.h"
#include "tsgdi.h"

using namespace tsgdi;

namespace {

BOOL Refuse(SURFOBJ*) {
    return FALSE;
}

} // namespace

extern "C" {
ULONG APIENTRY DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) {
    return DCR_HALFTONE;
}
BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ*, SURFOBJ* pso, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
    return Refuse(pso);
}
BOOL APIENTRY DrvBitBlt(SURFOBJ* pso, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*,
                        POINTL*, BRUSHOBJ*, POINTL*, ROP4) {
    return Refuse(pso);
}
BOOL APIENTRY DrvPaint(SURFOBJ* pso, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX) {
    return Refuse(pso);
}

} // extern "C"
