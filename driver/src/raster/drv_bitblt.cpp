// DrvBitBlt: brush fills through the clip list or MyPatBlt, source blits as
// copies, and what the driver does not draw goes back to EngBitBlt.
#include "blt_dispatch.h"
#include "rop2_pens.h"
#include "tsgdi.h"

using namespace tsgdi;

extern "C" BOOL APIENTRY DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                   XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                                   POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
    PDEV* pdev = PdevOf(psoTrg);
    if (pdev == nullptr || AbortPending(pdev, psoTrg)) {
        return FALSE;
    }
    if (pbo == nullptr) {
        // Every source operation without a pattern is drawn as a copy.
        BOOL r = psoSrc != nullptr ? DrvCopyBits(psoTrg, psoSrc, pco, pxlo, prclTrg, pptlSrc)
                                   : MyPatBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc,
                                              pptlMask, pbo, pptlBrush, rop4, nullptr, FALSE);
        return r ? r
                 : HandToEngine(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                                pptlBrush, rop4);
    }
    if (!pdev->clip.bPresent && !(pdev->ulFlags & PDEV_INPAINT) &&
        bDoClipObj(pdev, pco, pbo, nullptr, nullptr, rop4) && pdev->clip.bPresent) {
        ClipFill outcome = ClipFill::Failed;
        BOOL r = bDoClippingRegion(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask,
                                   pbo, pptlBrush, rop4, &outcome);
        ReleaseEnumClipLine(pdev);
        switch (outcome) {
        case ClipFill::Drawn:
            return r;
        case ClipFill::Nothing:
            return TRUE; // the region and the target do not meet
        case ClipFill::Failed:
            // The engine draws it through the region; the whole bounds
            // would paint outside it.
            return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                             pptlBrush, rop4);
        }
    }
    RBRUSH* rb = nullptr;
    BOOL realized = FALSE;
    if (pbo->iSolidColor == 0xFFFFFFFF) {
        rb = RealizedBrush(pbo);
        if (rb == nullptr) {
            return HandToEngine(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                                pptlBrush, rop4);
        }
        realized = TRUE;
    }
    BOOL r = MyPatBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                      pptlBrush, rop4, rb, realized);
    if (r || (pdev->ulFlags & PDEV_ABORT)) {
        return r;
    }
    return HandToEngine(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                        pptlBrush, rop4);
}
