// DrvCopyBits: 1-, 8- and 24-bit source bitmaps copied onto the page one
// pixel to one pixel, halftoned; other sources go to EngCopyBits.
#include "bitmap_paste.h"
#include "blt_dispatch.h"
#include "halftone.h"
#include "raster_trace.h"
#include "rop2_pens.h"
#include "tsgdi.h"

#include <algorithm>
#include <limits>

namespace tsgdi {

namespace {

LONG Clamp(LONGLONG v) {
    return static_cast<LONG>(std::clamp<LONGLONG>(v, std::numeric_limits<LONG>::min(),
                                                  std::numeric_limits<LONG>::max()));
}

// The part d of prclDst that is drawn: on the page, and where its source
// lies in the source bitmap (page pixel (x, y) takes source pixel
// pptlSrc + (x, y) - corner of prclDst); o is the source pixel of d's corner.
bool CopyGeometry(const PDEV* pdev, const SURFOBJ* psoSrc, const RECTL* prclDst,
                  const POINTL* pptlSrc, RECTL* d, POINTL* o) {
    const LONGLONG dx = static_cast<LONGLONG>(pptlSrc->x) - prclDst->left;
    const LONGLONG dy = static_cast<LONGLONG>(pptlSrc->y) - prclDst->top;
    const LONGLONG left = std::max<LONGLONG>({prclDst->left, 0, -dx});
    const LONGLONG top = std::max<LONGLONG>({prclDst->top, 0, -dy});
    const LONGLONG right = std::min<LONGLONG>(
        {prclDst->right, pdev->cxPage, pdev->lDelta * 8LL, psoSrc->sizlBitmap.cx - dx});
    const LONGLONG bottom =
        std::min<LONGLONG>({prclDst->bottom, pdev->cyPage, psoSrc->sizlBitmap.cy - dy});
    if (left >= right || top >= bottom) {
        return false;
    }
    *d = RECTL{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
               static_cast<LONG>(bottom)};
    *o = POINTL{static_cast<LONG>(left + dx), static_cast<LONG>(top + dy)};
    return true;
}

} // namespace

void PasteBitmapData(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                     POINTL* pptlSrc) {
    PDEV* pdev = PdevOf(psoDst);
    RECTL d;
    POINTL o;
    if (pdev == nullptr || pdev->pjPageBits == nullptr ||
        !CopyGeometry(pdev, psoSrc, prclDst, pptlSrc, &d, &o)) {
        return;
    }
    const bool list = pdev->clip.bPresent != 0;
    BYTE* pjDst = pdev->pjPageBits + static_cast<LONGLONG>(d.top) * pdev->lDelta + (d.left >> 3);
    const LONG rows = d.bottom - d.top, pixels = d.right - d.left;
    PixelRows src;
    switch (psoSrc->iBitmapFormat) {
    case BMF_1BPP:
        if (BitmapRows(psoSrc, &src)) {
            if (list) {
                Paste1BPPClippingRegionBitmapData(psoDst, src, pxlo, o.x, o.y, pco, &d, pdev);
            } else {
                Paste1BPPBitmapData(psoDst, src, pxlo, o.x, o.y, pco, &d, pdev);
            }
        }
        break;
    case BMF_8BPP:
        if (BitmapRows(psoSrc, &src)) {
            BuildGrayMap(pxlo, pdev->ajGrayMap);
            if (list) {
                Paste8BPPClippingRegionBitmapData(psoDst, src, o.x, o.y, pco, &d, pdev);
            } else {
                Paste8BPPBitmapData(pjDst, src.Row(o.y) + o.x, pco, rows, pixels, psoSrc->lDelta,
                                    &d, pdev, pdev->lDelta);
            }
        }
        break;
    case BMF_24BPP: {
        // The gray buffer holds the source from o on, rows back to back.
        const LONG rowLength = psoSrc->sizlBitmap.cx - o.x;
        const PixelRows gray =
            ByteRows(pdev->pjGrayBuf, rowLength, rowLength, psoSrc->sizlBitmap.cy - o.y);
        if (pdev->pjGrayBuf == nullptr ||
            static_cast<ULONGLONG>(rowLength) * gray.cy > pdev->cjGrayBuf) {
            break; // not converted for this source
        }
        if (list) {
            Paste24BPPClippingRegionBitmapData(psoDst, gray, 0, 0, pco, &d, pdev);
        } else {
            Paste24BPPBitmapData(pjDst, gray.pjTop, pco, rows, pixels, rowLength, &d, pdev,
                                 pdev->lDelta);
        }
        break;
    }
    default:
        break;
    }
}

BOOL TSNTGDICopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                     POINTL* pptlSrc) {
    PDEV* pdev = PdevOf(psoDst);
    if (pdev == nullptr) {
        return FALSE;
    }
    TraceRaster("TSNTGDICopyBits", psoSrc->iBitmapFormat, 1);
    switch (psoSrc->iBitmapFormat) {
    case BMF_1BPP:
    case BMF_8BPP:
        if (!RowsWithinBits(psoSrc, psoSrc->iBitmapFormat == BMF_1BPP ? 1 : 8)) {
            return FALSE;
        }
        break;
    case BMF_24BPP: {
        RECTL d;
        POINTL o;
        if (!RowsWithinBits(psoSrc, 24)) {
            return FALSE;
        }
        if (!CopyGeometry(pdev, psoSrc, prclDst, pptlSrc, &d, &o)) {
            return TRUE; // nothing of the source reaches the page
        }
        // Converted from the first pixel drawn on, so the buffer holds what
        // is written and every paste reads inside it.
        if (!GrowGrayBuffer(pdev, psoSrc, o.x, o.y) ||
            !ConvertToGrayAndBuildGrayMap(psoSrc, prclDst, &o, pdev)) {
            return FALSE;
        }
        break;
    }
    default:
        return FALSE;
    }
    PasteBitmapData(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
    return TRUE;
}

} // namespace tsgdi

using namespace tsgdi;

extern "C" BOOL APIENTRY DrvCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                     RECTL* prclDst, POINTL* pptlSrc) {
    // The device and the abort come first: an aborted document is not drawn
    // on, not even white.
    PDEV* pdev = PdevOf(psoDst);
    if (pdev == nullptr || AbortPending(pdev, psoDst)) {
        return FALSE;
    }
    if (psoSrc == nullptr || prclDst == nullptr || pptlSrc == nullptr) {
        return FALSE;
    }
    if (psoSrc->iType != STYPE_BITMAP) {
        return EngEraseSurface(psoDst, prclDst, 0xFFFFFFFF);
    }
    bool built = false;
    if (!pdev->clip.bPresent && !(pdev->ulFlags & PDEV_INPAINT)) {
        bDoClipObj(pdev, pco, nullptr, nullptr, nullptr, 0);
        built = pdev->clip.bPresent != 0;
    }
    RECTL rect = *prclDst;
    const SIZEL src = psoSrc->sizlBitmap;
    const bool exact = pptlSrc->x == 0 && pptlSrc->y == 0 && rect.left >= 0 && rect.top >= 0 &&
                       rect.right <= psoDst->sizlBitmap.cx &&
                       rect.bottom <= psoDst->sizlBitmap.cy &&
                       static_cast<LONGLONG>(rect.right) - rect.left == src.cx &&
                       static_cast<LONGLONG>(rect.bottom) - rect.top == src.cy;
    if (!exact) {
        rect.right = Clamp(
            std::min<LONGLONG>(rect.right, static_cast<LONGLONG>(rect.left) + src.cx - pptlSrc->x));
        rect.bottom = Clamp(
            std::min<LONGLONG>(rect.bottom, static_cast<LONGLONG>(rect.top) + src.cy - pptlSrc->y));
    }
    BOOL r = TSNTGDICopyBits(psoDst, psoSrc, pco, pxlo, &rect, pptlSrc);
    if (!r) {
        r = EngCopyBits(psoDst, psoSrc, pco, pxlo, prclDst, pptlSrc);
    }
    if (built) {
        ReleaseEnumClipLine(pdev);
    }
    return r;
}
