// MyBitBlt: a raster operation with a source, by the source's depth, and the
// hand back of a call to the engine.
#include "blt_dispatch.h"
#include "raster_trace.h"
#include "rop2_pens.h"
#include "rop3.h"
#include "string_utils.h"

#include <algorithm>

namespace tsgdi {

namespace {

// The source, and the mask, of a part of the target follow its offset from
// the target's corner.
POINTL Moved(const POINTL* p, const RECTL& part, const RECTL* prclTrg) {
    // With the target's left edge at 100, a part starting at 130 and a source x of 5, the part
    // reads from x 35.
    return POINTL{p->x + part.left - prclTrg->left, p->y + part.top - prclTrg->top};
}

// A two-colour source whose colours translate crosswise is used inverted.
bool Crosswise(XLATEOBJ* pxlo) {
    if (pxlo == nullptr || pxlo->cEntries != 2 || pxlo->flXlate != XO_TABLE ||
        pxlo->pulXlate == nullptr) {
        return false;
    }
    // The table {1, 0} passes: entry 1 gives 0 and entry 0 gives 1. The identity table {0, 1}
    // fails, since entry 0 gives 0 and not 1.
    ULONG first = pxlo->pulXlate[0], second = pxlo->pulXlate[1];
    return XLATEOBJ_iXlate(pxlo, first) == second && XLATEOBJ_iXlate(pxlo, second) == first;
}

} // namespace

// Calls the engine once per rectangle. The result is that of the last call, and an empty list
// gives TRUE. Without prclTrg there is no corner to measure from, so each rectangle gets the
// source and mask points unchanged.
BOOL EngineForRects(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                    XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                    BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG rop4, const RECTL* rects, ULONG n) {
    BOOL r = TRUE;
    for (ULONG i = 0; i < n; ++i) {
        RECTL part = rects[i];
        POINTL src{0, 0}, mask{0, 0};
        if (pptlSrc != nullptr) {
            src = prclTrg ? Moved(pptlSrc, part, prclTrg) : *pptlSrc;
        }
        if (pptlMask != nullptr) {
            mask = prclTrg ? Moved(pptlMask, part, prclTrg) : *pptlMask;
        }
        r = EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, &part, pptlSrc ? &src : nullptr,
                      pptlMask ? &mask : nullptr, pbo, pptlBrush, rop4);
    }
    return r;
}

BOOL HandToEngine(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                  POINTL* pptlBrush, ULONG rop4) {
    PDEV* pdev = PdevOf(psoTrg);
    // The batch stands in only for an absent target rectangle; a call that brings its own goes
    // straight through and leaves the batch untouched.
    if (prclTrg != nullptr || pdev == nullptr || !(pdev->ulFlags & PDEV_BATCH)) {
        return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                         pptlBrush, rop4);
    }
    // The rectangles are copied and the batch is closed before the engine draws, so the record no
    // longer announces them during those calls and the list in use cannot change underneath.
    BATCHRECTS batch = pdev->batch;
    pdev->batch.c = 0;
    pdev->ulFlags &= ~PDEV_BATCH;
    return EngineForRects(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                          pptlBrush, rop4, batch.arcl, std::min<ULONG>(batch.c, kBatchRects));
}

namespace {

struct MonoInvertScope {
    PDEV* pdev;
    ~MonoInvertScope() { pdev->ulFlags &= ~PDEV_MONOINVERT; }
};

} // namespace

// Sources deeper than one bit go to TsRop4OpProcess. A 1-bit source is clipped to the clip bounds
// and the page, then drawn by Rop3ToBandSurface, either as one rectangle or once for each
// rectangle of the batch; certain realized pattern brushes go to the engine instead.
BOOL MyBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
              RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
              ULONG rop4, RBRUSH* rb, BOOL realized) {
    PDEV* pdev = PdevOf(psoTrg);
    if (pdev == nullptr) {
        return FALSE;
    }
    // PDEV_MONOINVERT lives for this call only, whichever way it returns.
    MonoInvertScope scope{pdev};
    // Any value other than kBrushRealized is treated as a solid brush.
    const ULONG kind = realized == kBrushRealized ? kBrushRealized : kBrushSolid;
    // Of the two ROP3 codes in rop4, the one in bits 8 to 15 is taken: 0xCCCC gives 0xCC. The
    // engine and TsRop4OpProcess still get the whole rop4.
    const USHORT rop3 = static_cast<USHORT>((rop4 >> 8) & 0xFF);
    if (psoSrc == nullptr) {
        return FALSE;
    }
    if (psoSrc->iBitmapFormat != BMF_1BPP) {
        return TsRop4OpProcess(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                               pptlBrush, rop4, rb, kind);
    }
    if (pptlSrc == nullptr || prclTrg == nullptr) {
        return FALSE;
    }
    if (Crosswise(pxlo)) {
        pdev->ulFlags |= PDEV_MONOINVERT;
    }
    RECTL rect = *prclTrg;
    if (pco != nullptr && !bIntersect(prclTrg, &pco->rclBounds, &rect)) {
        return FALSE;
    }
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        return FALSE;
    }
    RECTL page{0, 0, pdev->cxPage, pdev->cyPage};
    // A target wholly off the page counts as done, whereas one that is empty or clipped away has
    // already returned FALSE.
    if (!bIntersect(&rect, &page, &rect)) {
        return TRUE;
    }
    PatternCell cell{};
    PatternProcess(pdev, pbo, rb, &cell, kind, rop3);

    // Pattern brushes other than hatches are left to the engine: the whole
    // target, or each rectangle of the batch with its own source point.
    if (kind == kBrushRealized && rb != nullptr && rb->iHatch > 5 &&
        rb->type == kRbrushPatternBitmap) {
        if (!(pdev->ulFlags & PDEV_BATCH)) {
            return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                             pptlBrush, rop4);
        }
        // Same order as in HandToEngine: copy, close the batch, then draw. Here prclTrg is set, so
        // each rectangle gets a shifted source point.
        BATCHRECTS batch = pdev->batch;
        pdev->batch.c = 0;
        pdev->ulFlags &= ~PDEV_BATCH;
        return EngineForRects(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                              pptlBrush, rop4, batch.arcl, std::min<ULONG>(batch.c, kBatchRects));
    }
    if (!(pdev->ulFlags & PDEV_BATCH)) {
        // Clipping may have moved the corner, and the source must follow: a target left of -10 cut
        // to 0 moves a source x of 0 to 10.
        POINTL origin = Moved(pptlSrc, rect, prclTrg);
        return Rop3ToBandSurface(psoSrc, &origin, psoTrg, &cell, rect.left, rect.top, rect.right,
                                 rect.bottom, rop3);
    }
    BOOL r = TRUE;
    ULONG count = std::min<ULONG>(pdev->batch.c, kBatchRects);
    for (ULONG i = 0; i < count; ++i) {
        RECTL part = pdev->batch.arcl[i];
        // An empty or refused rectangle is skipped and the rest are still drawn, so r tells only
        // how the last one went.
        if (part.left >= part.right || part.top >= part.bottom ||
            !isValidateCoordinate(pdev, pco, part.left, part.top, part.right, part.bottom)) {
            r = FALSE;
            continue;
        }
        // The offset is measured from the corner of the unclipped target, because pptlSrc belongs
        // to that corner and not to rect's.
        POINTL origin = Moved(pptlSrc, part, prclTrg);
        r = Rop3ToBandSurface(psoSrc, &origin, psoTrg, &cell, part.left, part.top, part.right,
                              part.bottom, rop3);
    }
    // The loop reads the rectangles in place, so the batch may be closed only after it.
    pdev->batch.c = 0;
    pdev->ulFlags &= ~PDEV_BATCH;
    return r;
}

} // namespace tsgdi
