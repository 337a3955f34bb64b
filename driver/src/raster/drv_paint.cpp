// DrvPaint: a mix over the clip region, in batches of 49 rectangles for a
// complex region; mixes without a pen go to EngPaint.
#include "blt_dispatch.h"
#include "rop2_pens.h"
#include "tsgdi.h"

using namespace tsgdi;

namespace {

// The enumeration of DrvPaint fills the batch itself: the count and at most
// 49 rectangles (788 bytes).
constexpr ULONG kPaintEnumBytes = sizeof(ULONG) + 49 * sizeof(RECTL);
static_assert(kPaintEnumBytes == 788 && kPaintEnumBytes <= sizeof(BATCHRECTS));

BOOL Draw(SURFOBJ* pso, CLIPOBJ* pco, RECTL* prcl, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
          ULONG rop4) {
    if (pbo != nullptr && pbo->iSolidColor == 0xFFFFFFFF) {
        return DrvBitBlt(pso, nullptr, nullptr, pco, nullptr, prcl, nullptr, nullptr, pbo,
                         pptlBrushOrg, rop4);
    }
    return MyPatBlt(pso, nullptr, nullptr, pco, nullptr, prcl, nullptr, nullptr, pbo, pptlBrushOrg,
                    rop4, nullptr, FALSE);
}

} // namespace

extern "C" BOOL APIENTRY DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                  MIX mix) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || AbortPending(pdev, pso)) {
        return FALSE;
    }
    ULONG rop4 = Rop4FromMix(mix);
    // Foreground and background mixes the pens do not draw as one (0xAAA0
    // among them) are painted by the engine.
    if (rop4 == 0xAAA0 || !IsPenRop4(rop4)) {
        return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
    }
    if (pco != nullptr && (pco->iDComplexity == DC_COMPLEX || pco->iMode == TC_PATHOBJ)) {
        CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
        BOOL r = TRUE;
        BOOL more;
        do {
            pdev->batch.c = 0;
            more = CLIPOBJ_bEnum(pco, kPaintEnumBytes, reinterpret_cast<ULONG*>(&pdev->batch));
            if (pdev->batch.c == 0) {
                return TRUE;
            }
            if (pdev->batch.c > 49) {
                pdev->batch.c = 49;
            }
            pdev->ulFlags |= PDEV_BATCH | PDEV_INPAINT;
            r = Draw(pso, pco, nullptr, pbo, pptlBrushOrg, rop4);
            pdev->ulFlags &= ~(PDEV_BATCH | PDEV_INPAINT);
            pdev->batch.c = 0;
        } while (more && !(pdev->ulFlags & PDEV_ABORT));
        return r;
    }
    // Without a clip object the page is the region.
    RECTL bounds = pco != nullptr ? pco->rclBounds : RECTL{0, 0, pdev->cxPage, pdev->cyPage};
    pdev->ulFlags |= PDEV_INPAINT;
    BOOL r = Draw(pso, pco, &bounds, pbo, pptlBrushOrg, rop4);
    pdev->ulFlags &= ~PDEV_INPAINT;
    return r;
}
