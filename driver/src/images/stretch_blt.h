// The four scalers of DrvStretchBlt, with its arguments. 1- and 4-bit
// sources go to the 1-bit scalers, 8-bit sources and the gray buffer of a
// 24-bit source to the 8-bit ones; the ClipRegion forms draw through the clip
// list. A mirrored destination is drawn unmirrored by all four. FALSE hands
// the call to the engine.
#pragma once

#include "pdev.h"

namespace tsgdi {

BOOL bDo1BPPStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                       RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
BOOL bDo8BPPStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                       XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                       RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
BOOL bDo1BPPClipRegionStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                 RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
BOOL bDo8BPPClipRegionStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                 RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);

} // namespace tsgdi
