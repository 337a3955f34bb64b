// The seven ROP2 pens: each turns a solid brush colour into its 16 x 16 fill
// pattern (inverted for the second mix of its pair) and applies its mix; a
// realized brush goes to the brush-bitmap fill.
#include "halftone.h"
#include "raster_trace.h"
#include "rop2_pens.h"

namespace tsgdi {

namespace {

ULONG RectsOfCall(SURFOBJ* pso) {
    PDEV* pdev = PdevOf(pso);
    return pdev != nullptr && (pdev->ulFlags & PDEV_BATCH) ? pdev->batch.c : 1;
}

// invertedMix: the mix of the pair drawn with the inverted pattern (0: none).
BOOL PenFill(const char* name, SURFOBJ* pso, const RECTL& rect, CLIPOBJ* pco, BRUSHOBJ* pbo,
             RBRUSH* rb, BOOL realized, USHORT mix, USHORT invertedMix) {
    TraceRaster(name, mix, RectsOfCall(pso));
    if (realized) {
        if (rb == nullptr) {
            return FALSE;
        }
        return Rop2ExtHSPatToBandSurface(pso, pco, rb, rect.left, rect.top, rect.right, rect.bottom,
                                         mix);
    }
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || pbo == nullptr) {
        return FALSE; // a pen without a brush has no colour to draw
    }
    RBRUSH record{};
    record.gray = SolidGray(pdev, pbo->iSolidColor);
    const std::array<BYTE, 32>& pattern = SolidFillPattern(pdev, pbo->iSolidColor);
    for (size_t i = 0; i < pattern.size(); ++i) {
        record.pattern[i] = mix == invertedMix ? static_cast<BYTE>(~pattern[i]) : pattern[i];
    }
    return Rop2ToBandSurface(pso, pco, &record, rect.left, rect.top, rect.right, rect.bottom, mix);
}

} // namespace

BOOL PatternCopy(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
                 USHORT mix) {
    return PenFill("PatternCopy", pso, rect, pco, pbo, rb, realized, mix, R2_NOTCOPYPEN);
}

BOOL MergePen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
              USHORT mix) {
    return PenFill("MergePen", pso, rect, pco, pbo, rb, realized, mix, R2_MERGENOTPEN);
}

BOOL Not_DorS(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
              USHORT mix) {
    return PenFill("Not_DorS", pso, rect, pco, pbo, rb, realized, mix, R2_MASKPENNOT);
}

BOOL Not_DandS(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
               USHORT mix) {
    return PenFill("Not_DandS", pso, rect, pco, pbo, rb, realized, mix, R2_MERGEPENNOT);
}

BOOL MaskPen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
             USHORT mix) {
    return PenFill("MaskPen", pso, rect, pco, pbo, rb, realized, mix, R2_MASKNOTPEN);
}

BOOL XorPen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
            USHORT mix) {
    return PenFill("XorPen", pso, rect, pco, pbo, rb, realized, mix, 0);
}

BOOL NotPen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ*, RBRUSH* rb, BOOL, USHORT mix) {
    TraceRaster("NotPen", mix, RectsOfCall(pso));
    return Rop2ToBandSurface(pso, pco, rb, rect.left, rect.top, rect.right, rect.bottom, mix);
}

} // namespace tsgdi
