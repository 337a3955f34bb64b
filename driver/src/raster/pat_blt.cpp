// MyPatBlt: a ROP4 onto one of the seven pens, and the mix-to-ROP3 table.
#include "blt_dispatch.h"
#include "rop2_pens.h"
#include "string_utils.h"

namespace tsgdi {

// Chooses how a pattern fill is drawn. A mix word becomes a rop4 through this table, and the rop4
// is looked up among the pens, which gives a routine and the ROP2 mix to call it with. A rop4
// without a pen goes on to MyBitBlt. The target is cut to the clip bounds first, except in batch
// mode, where the rectangles wait in the PDEV.
const BYTE gaRop3FromMix[17] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

// Mix 0x0B0D gives 0xAA for the background and 0xF0 for the foreground, so 0xAAF0.
ULONG Rop4FromMix(ULONG mix) {
    // Both mixes are masked to four bits, so no mix word reads past the table.
    return static_cast<ULONG>(gaRop3FromMix[(mix >> 8) & 0x0F]) << 8 | gaRop3FromMix[mix & 0x0F];
}

namespace {

// One routine can serve several mixes, so the mix is passed along to tell them apart.
struct PenEntry {
    ULONG rop4;
    USHORT mix;
    PenRoutine pen;
};

constexpr PenEntry kPens[] = {
    {0x0000, R2_BLACK, BlackPen},       {0x0505, R2_NOTMERGEPEN, Not_DorS},
    {0x0A0A, R2_MASKNOTPEN, MaskPen},   {0x0F0F, R2_NOTCOPYPEN, PatternCopy},
    {0x5050, R2_MASKPENNOT, Not_DorS},  {0x5555, R2_NOT, NotPen},
    {0x5A5A, R2_XORPEN, XorPen},        {0x5F5F, R2_NOTMASKPEN, Not_DandS},
    {0xA0A0, R2_MASKPEN, MaskPen},      {0xA5A5, R2_NOTXORPEN, NotXorPen},
    {0xAFAF, R2_MERGENOTPEN, MergePen}, {0xAAF0, R2_COPYPEN, PatternCopy},
    {0xF0F0, R2_COPYPEN, PatternCopy},  {0xF5F5, R2_MERGEPENNOT, Not_DandS},
    {0xFAFA, R2_MERGEPEN, MergePen},    {0xFFFF, R2_WHITE, WhitePen},
};

// A null result means no pen: MyPatBlt then turns to MyBitBlt, and DrvPaint to EngPaint.
const PenEntry* FindPen(ULONG rop4) {
    for (const PenEntry& e : kPens) {
        if (e.rop4 == rop4) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace

bool IsPenRop4(ULONG rop4) {
    return rop4 == 0xAAAA || FindPen(rop4) != nullptr;
}

BOOL MyPatBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
              RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
              ULONG rop4, RBRUSH* rb, BOOL realized) {
    PDEV* pdev = PdevOf(psoTrg);
    if (pdev == nullptr || AbortPending(pdev, psoTrg)) {
        return FALSE;
    }
    // Stays empty in batch mode, where the pen takes its rectangles from the batch.
    RECTL rect{0, 0, 0, 0};
    if (!(pdev->ulFlags & PDEV_BATCH)) {
        if (prclTrg != nullptr && pco != nullptr) {
            if (!bIntersect(prclTrg, &pco->rclBounds, &rect)) {
                return FALSE;
            }
        } else if (prclTrg != nullptr) {
            rect = *prclTrg;
        } else if (pco != nullptr) {
            rect = pco->rclBounds;
        } else {
            return FALSE;
        }
    }
    if (rop4 == 0xAAAA) {
        return TRUE; // R2_NOP
    }
    const PenEntry* entry = FindPen(rop4);
    BOOL r;
    if (entry == nullptr) {
        r = MyBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4, rb, realized);
    } else {
        // 0xAAF0 has the same pen and mix as 0xF0F0, so this flag alone tells the pen which one it
        // draws.
        if (rop4 == 0xAAF0) {
            pdev->ulFlags |= PDEV_ORPATTERN;
        }
        r = entry->pen(psoTrg, rect, pco, pbo, rb, realized, entry->mix);
    }
    // Cleared after the call whatever its result, so that the flag cannot reach the next fill.
    pdev->ulFlags &= ~PDEV_ORPATTERN;
    return r;
}

} // namespace tsgdi
