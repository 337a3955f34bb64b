// DrvStretchBlt and its four scalers: 1-, 4-, 8- and 24-bit sources scaled
// by nearest pixels and halftoned, over one rectangle or the clip list; what
// the driver declines goes to EngStretchBlt in HALFTONE mode.
#include "bitmap_paste.h"
#include "blt_dispatch.h"
#include "fill_rects.h"
#include "halftone.h"
#include "image_screen.h"
#include "rop2_pens.h"
#include "stretch_blt.h"
#include "stretch_map.h"
#include "tsgdi.h"

#include <algorithm>
#include <vector>

namespace tsgdi {

namespace {

// What both forms of a scaler draw with.
struct Stretch {
    StretchMap map;
    PixelRows src;
    LONG x0, y0; // the source coordinates of src's first pixel
    BYTE tone[256];
};

// FALSE: the engine draws the call; TRUE with *draw false: nothing to draw.
BOOL Prepare(PDEV* pdev, SURFOBJ* psoSrc, XLATEOBJ* pxlo, RECTL* prclDest, RECTL* prclSrc,
             Stretch* st, bool* draw) {
    *draw = false;
    if (psoSrc == nullptr || prclDest == nullptr || prclSrc == nullptr) {
        return FALSE;
    }
    const LONG top = std::min(prclDest->top, prclDest->bottom);
    const LONG bottom = std::max(prclDest->top, prclDest->bottom);
    if (top < 0 && bottom <= 1) {
        return FALSE; // above the page: the engine draws it
    }
    if (!MakeStretchMap(psoSrc, prclDest, prclSrc, &st->map)) {
        return TRUE;
    }
    if (psoSrc->iBitmapFormat == BMF_24BPP) {
        // The gray buffer holds the source from S's corner on (DrvStretchBlt).
        const RECTL& s = st->map.S;
        const LONG rowLength = psoSrc->sizlBitmap.cx - s.left;
        st->src = ByteRows(pdev->pjGrayBuf, rowLength, rowLength, psoSrc->sizlBitmap.cy - s.top);
        st->x0 = s.left;
        st->y0 = s.top;
        if (st->src.pjTop == nullptr ||
            static_cast<ULONGLONG>(rowLength) * st->src.cy > pdev->cjGrayBuf) {
            return FALSE; // not converted for this source
        }
    } else {
        if (!BitmapRows(psoSrc, &st->src)) {
            return FALSE;
        }
        BuildGrayMap(pxlo, pdev->ajGrayMap);
        st->x0 = st->y0 = 0;
    }
    LevelsOfGrayMap(pdev, st->tone);
    *draw = true;
    return TRUE;
}

RECTL Intersection(const RECTL& a, const RECTL& b) {
    return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

// Both forms of the scalers: the destination in order, on the page and in
// the clip bounds; with the clip list, each of its rectangles inside the
// bounds within that, so that a mirrored destination is drawn the same way
// with and without a complex clip.
BOOL Scale(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
           RECTL* prclSrc, bool throughList) {
    PDEV* pdev = PdevOf(psoDest);
    if (pdev == nullptr) {
        return FALSE;
    }
    Stretch st;
    bool draw = false;
    BOOL ok = Prepare(pdev, psoSrc, pxlo, prclDest, prclSrc, &st, &draw);
    if (!ok || !draw) {
        return ok;
    }
    RECTL c = Intersection(st.map.D, DrawablePage(pdev));
    if (pco != nullptr) {
        c = Intersection(c, pco->rclBounds);
    }
    if (!throughList) {
        return StretchRect(pdev, psoDest, st.map, st.src, st.x0, st.y0, st.tone, c);
    }
    const CLIPLIST& list = pdev->clip;
    for (ULONG i = 0; list.prcl != nullptr && i < list.c; ++i) {
        const RECTL& l = list.prcl[i];
        if (InsideClipBounds(pco, l) && !StretchRect(pdev, psoDest, st.map, st.src, st.x0, st.y0,
                                                     st.tone, Intersection(l, c))) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

BOOL bDo1BPPStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG) {
    return Scale(psoDest, psoSrc, pco, pxlo, prclDest, prclSrc, false);
}

BOOL bDo8BPPStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG) {
    return Scale(psoDest, psoSrc, pco, pxlo, prclDest, prclSrc, false);
}

BOOL bDo1BPPClipRegionStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*, RECTL* prclDest,
                                 RECTL* prclSrc, POINTL*, ULONG) {
    return Scale(psoDest, psoSrc, pco, pxlo, prclDest, prclSrc, true);
}

BOOL bDo8BPPClipRegionStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco,
                                 XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*, RECTL* prclDest,
                                 RECTL* prclSrc, POINTL*, ULONG) {
    return Scale(psoDest, psoSrc, pco, pxlo, prclDest, prclSrc, true);
}

} // namespace tsgdi

using namespace tsgdi;

extern "C" BOOL APIENTRY DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                       CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                       POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                       POINTL* pptlMask, ULONG iMode) {
    PDEV* pdev = PdevOf(psoDest);
    if (pdev == nullptr || AbortPending(pdev, psoDest)) {
        return FALSE;
    }
    if (psoSrc == nullptr || prclDest == nullptr || prclSrc == nullptr) {
        return FALSE;
    }
    // A source on the page's own bits is read from a copy, as the scalers
    // write rows they may still read.
    std::vector<BYTE> snapshot;
    SURFOBJ copy{};
    if (psoSrc->pvBits != nullptr && psoSrc->pvBits == psoDest->pvBits &&
        psoSrc->pvScan0 != nullptr) {
        const auto* bits = static_cast<const BYTE*>(psoSrc->pvBits);
        snapshot.assign(bits, bits + psoSrc->cjBits);
        copy = *psoSrc;
        copy.pvBits = snapshot.data();
        copy.pvScan0 = snapshot.data() + (static_cast<const BYTE*>(psoSrc->pvScan0) - bits);
        psoSrc = &copy;
    }
    bool built = false;
    if (!pdev->clip.bPresent && !(pdev->ulFlags & PDEV_INPAINT)) {
        bDoClipObj(pdev, pco, nullptr, nullptr, nullptr, 0);
        built = pdev->clip.bPresent != 0;
    }
    const bool list = pdev->clip.bPresent != 0;
    BOOL r = FALSE;
    switch (psoSrc->iBitmapFormat) {
    case BMF_1BPP:
    case BMF_4BPP:
        r = (list ? bDo1BPPClipRegionStretchBlt : bDo1BPPStretchBlt)(psoDest, psoSrc, psoMask, pco,
                                                                     pxlo, pca, pptlHTOrg, prclDest,
                                                                     prclSrc, pptlMask, iMode);
        break;
    case BMF_8BPP:
        r = (list ? bDo8BPPClipRegionStretchBlt : bDo8BPPStretchBlt)(psoDest, psoSrc, psoMask, pco,
                                                                     pxlo, pca, pptlHTOrg, prclDest,
                                                                     prclSrc, pptlMask, iMode);
        break;
    case BMF_24BPP: {
        // The gray buffer is converted from the source rectangle the scaler
        // uses, after an oversized one became the whole bitmap.
        StretchMap map;
        if (!MakeStretchMap(psoSrc, prclDest, prclSrc, &map)) {
            r = TRUE;
            break;
        }
        POINTL corner{map.S.left, map.S.top};
        if (!RowsWithinBits(psoSrc, 24) || !GrowGrayBuffer(pdev, psoSrc, corner.x, corner.y) ||
            !ConvertToGrayAndBuildGrayMap(psoSrc, prclDest, &corner, pdev)) {
            break;
        }
        r = (list ? bDo8BPPClipRegionStretchBlt : bDo8BPPStretchBlt)(psoDest, psoSrc, psoMask, pco,
                                                                     pxlo, pca, pptlHTOrg, prclDest,
                                                                     prclSrc, pptlMask, iMode);
        break;
    }
    default:
        break;
    }
    if (built) {
        ReleaseEnumClipLine(pdev);
    }
    if (!r && !(pdev->ulFlags & PDEV_ABORT)) {
        // An aborted document is not drawn on by the engine either.
        r = EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                          pptlMask, HALFTONE);
    }
    return r;
}
