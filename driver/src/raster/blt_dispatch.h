// BitBlt and Paint dispatch: MyPatBlt (ROP4 to a pen), MyBitBlt (raster
// operations with a source), the clip list of a complex clip, and the hand
// back to the engine.
#pragma once

#include "rbrush.h"

namespace tsgdi {

BOOL MyPatBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
              RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
              ULONG rop4, RBRUSH* rb, BOOL realized);
BOOL MyBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
              RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
              ULONG rop4, RBRUSH* rb, BOOL realized);
// The rop4 values MyPatBlt draws with a pen (or as R2_NOP).
bool IsPenRop4(ULONG rop4);

// The call goes back to EngBitBlt. Without a target rectangle the rectangles
// of a waiting batch are handed over one by one (and the batch consumed).
BOOL HandToEngine(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                  POINTL* pptlBrush, ULONG rop4);

// EngBitBlt for each of the rectangles, the source and mask points moved by
// each rectangle's offset from the corner of prclTrg (when given).
BOOL EngineForRects(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                    XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                    BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG rop4, const RECTL* rects, ULONG n);

// Classifies the clip object; builds the clip list for a complex one.
BOOL bDoClipObj(PDEV* pdev, CLIPOBJ* pco, BRUSHOBJ* pbo, RECTL* out, RECTL* prclTrg, ULONG rop4);
void InitEnumClipLine(PDEV* pdev);
BOOL EnumClipLine(PDEV* pdev, CLIPOBJ* pco);
void ReleaseEnumClipLine(PDEV* pdev);

// What a fill through the clip list came to.
enum class ClipFill {
    Drawn,   // batches were flushed (the result is that of the last)
    Nothing, // no list rectangle met the target: nothing to draw
    Failed,  // the brush could not be realized: nothing was drawn
};
BOOL bDoClippingRegion(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                       XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                       BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG rop4, ClipFill* outcome = nullptr);

// The realized brush of a pattern brush (pvRbrush, or realized now).
RBRUSH* RealizedBrush(BRUSHOBJ* pbo);

} // namespace tsgdi
