// The six pastes: one rectangle or the clip list, a row at a time.
#include "bitmap_paste.h"

#include "fill_rects.h"
#include "halftone.h"
#include "image_screen.h"
#include "rop2_pens.h"
#include "string_utils.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tsgdi {

namespace {

// Where a paste writes: rows of lStep bytes from pjBase (row 0, pixel 0), of
// which cRows rows and cPixels pixels a row exist.
struct Destination {
    BYTE* pjBase;
    LONGLONG lStep;
    LONG cPixels;
    LONG cRows;
};

Destination PageOf(const PDEV* pdev) {
    const RECTL page = DrawablePage(pdev);
    return Destination{pdev->pjPageBits, pdev->lDelta, page.right, page.bottom};
}

// Screens draw (within d) onto the destination: pixel (x, y) takes source
// pixel (sx + x - d.left, sy + y - d.top) through tone. Rows and pixels whose
// source or destination does not exist are left alone. With abortOn, an abort
// found before a row stops the paste: FALSE.
BOOL PasteRect(PDEV* pdev, const Destination& dst, const PixelRows& src, LONG sx, LONG sy,
               const RECTL& d, RECTL draw, const BYTE* tone, SURFOBJ* abortOn) {
    if (dst.pjBase == nullptr || src.pjTop == nullptr) {
        return TRUE;
    }
    // Source pixel of destination x is x + dx.
    const LONGLONG dx = static_cast<LONGLONG>(sx) - d.left;
    const LONGLONG dy = static_cast<LONGLONG>(sy) - d.top;
    const LONGLONG left = std::max<LONGLONG>({draw.left, d.left, 0, -dx});
    const LONGLONG right =
        std::min<LONGLONG>({draw.right, d.right, dst.cPixels, static_cast<LONGLONG>(src.cx) - dx});
    const LONGLONG top = std::max<LONGLONG>({draw.top, d.top, 0, -dy});
    const LONGLONG bottom =
        std::min<LONGLONG>({draw.bottom, d.bottom, dst.cRows, static_cast<LONGLONG>(src.cy) - dy});
    if (left >= right || top >= bottom) {
        return TRUE;
    }
    const LONG n = static_cast<LONG>(right - left);
    std::vector<BYTE> values(static_cast<size_t>(n));
    // A source on the destination's own rows whose rows lie above the rows
    // they land on is walked from the bottom up, so no row is read after it
    // was written; a row is read whole before it is written.
    const auto at = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    const uintptr_t dstBegin = at(dst.pjBase), dstEnd = dstBegin + dst.cRows * dst.lStep;
    const bool upward = dy < 0 && at(src.pjTop) >= dstBegin && at(src.pjTop) < dstEnd;
    for (LONGLONG k = 0; k < bottom - top; ++k) {
        const LONG y = static_cast<LONG>(upward ? bottom - 1 - k : top + k);
        if (abortOn != nullptr && AbortPending(pdev, abortOn)) {
            return FALSE;
        }
        ReadPixels(src, static_cast<LONG>(y + dy), static_cast<LONG>(left + dx), n, values.data());
        for (BYTE& v : values) {
            v = tone[v];
        }
        ScreenRun(pdev, dst.pjBase + y * dst.lStep, static_cast<LONG>(left), y, values.data(), n);
    }
    return TRUE;
}

// The destination of a plain paste given by the address of prclDst's first
// pixel: its rows from prclDst's top on, cRows of them.
Destination FromFirstPixel(BYTE* pjDst, const RECTL& d, LONG cRows, LONG lDstDelta) {
    // pjDst lies d.top rows and d.left >> 3 bytes into the destination.
    BYTE* base = pjDst - static_cast<LONGLONG>(d.top) * lDstDelta - (d.left >> 3);
    return Destination{base, lDstDelta, lDstDelta * 8, d.top + cRows};
}

BOOL PlainPaste(BYTE* pjDst, const BYTE* pjSrc, CLIPOBJ* pco, LONG cRows, LONG cPixels,
                LONG lSrcDelta, RECTL* prclDst, PDEV* pdev, LONG lDstDelta, const BYTE* tone) {
    if (pjDst == nullptr || pjSrc == nullptr || prclDst == nullptr || pdev == nullptr ||
        cRows <= 0 || cPixels <= 0 || prclDst->left < 0 || prclDst->top < 0) {
        return FALSE;
    }
    RECTL c = *prclDst;
    if (pco != nullptr && !bIntersect(&c, &pco->rclBounds, &c)) {
        return TRUE;
    }
    const Destination dst = FromFirstPixel(pjDst, *prclDst, cRows, lDstDelta);
    const PixelRows src = ByteRows(pjSrc, lSrcDelta, cPixels, cRows);
    return PasteRect(pdev, dst, src, 0, 0, *prclDst, c, tone, nullptr);
}

// The clip-list paste onto the page: every list rectangle inside the clip
// bounds, within prclDst.
BOOL ClipListPaste(SURFOBJ* psoDst, const PixelRows& src, LONG sx, LONG sy, CLIPOBJ* pco,
                   RECTL* prclDst, PDEV* pdev, const BYTE* tone) {
    if (psoDst == nullptr || prclDst == nullptr || pdev == nullptr) {
        return FALSE;
    }
    const Destination page = PageOf(pdev);
    const CLIPLIST& list = pdev->clip;
    for (ULONG i = 0; list.prcl != nullptr && i < list.c; ++i) {
        const RECTL& l = list.prcl[i];
        if (InsideClipBounds(pco, l) &&
            !PasteRect(pdev, page, src, sx, sy, *prclDst, l, tone, psoDst)) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

BOOL Paste8BPPBitmapData(BYTE* pjDst, const BYTE* pjSrc, CLIPOBJ* pco, LONG cRows, LONG cPixels,
                         LONG lSrcDelta, RECTL* prclDst, PDEV* pdev, LONG lDstDelta) {
    if (pdev == nullptr) {
        return FALSE;
    }
    BYTE tone[256];
    LevelsOfGrayMap(pdev, tone);
    return PlainPaste(pjDst, pjSrc, pco, cRows, cPixels, lSrcDelta, prclDst, pdev, lDstDelta, tone);
}

BOOL Paste24BPPBitmapData(BYTE* pjDst, const BYTE* pjSrc, CLIPOBJ* pco, LONG cRows, LONG cPixels,
                          LONG lSrcDelta, RECTL* prclDst, PDEV* pdev, LONG lDstDelta) {
    if (pdev == nullptr) {
        return FALSE;
    }
    BYTE tone[256];
    LevelsOfTone(pdev, tone);
    return PlainPaste(pjDst, pjSrc, pco, cRows, cPixels, lSrcDelta, prclDst, pdev, lDstDelta, tone);
}

BOOL Paste1BPPBitmapData(SURFOBJ* psoDst, const PixelRows& src, XLATEOBJ* pxlo, LONG sx, LONG sy,
                         CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev) {
    if (psoDst == nullptr || prclDst == nullptr || pdev == nullptr) {
        return FALSE;
    }
    BuildGrayMap(pxlo, pdev->ajGrayMap);
    BYTE tone[256];
    LevelsOfGrayMap(pdev, tone);
    RECTL c = *prclDst;
    if (pco != nullptr && !bIntersect(&c, &pco->rclBounds, &c)) {
        return TRUE;
    }
    return PasteRect(pdev, PageOf(pdev), src, sx, sy, *prclDst, c, tone, psoDst);
}

BOOL Paste1BPPClippingRegionBitmapData(SURFOBJ* psoDst, const PixelRows& src, XLATEOBJ* pxlo,
                                       LONG sx, LONG sy, CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev) {
    if (pdev == nullptr) {
        return FALSE;
    }
    BuildGrayMap(pxlo, pdev->ajGrayMap);
    BYTE tone[256];
    LevelsOfGrayMap(pdev, tone);
    return ClipListPaste(psoDst, src, sx, sy, pco, prclDst, pdev, tone);
}

BOOL Paste8BPPClippingRegionBitmapData(SURFOBJ* psoDst, const PixelRows& src, LONG sx, LONG sy,
                                       CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev) {
    if (pdev == nullptr) {
        return FALSE;
    }
    BYTE tone[256];
    LevelsOfGrayMap(pdev, tone);
    return ClipListPaste(psoDst, src, sx, sy, pco, prclDst, pdev, tone);
}

BOOL Paste24BPPClippingRegionBitmapData(SURFOBJ* psoDst, const PixelRows& gray, LONG sx, LONG sy,
                                        CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev) {
    // The gray map is the identity on every level of the gray buffer.
    return Paste8BPPClippingRegionBitmapData(psoDst, gray, sx, sy, pco, prclDst, pdev);
}

BOOL GrowGrayBuffer(PDEV* pdev, const SURFOBJ* psoSrc, LONG x0, LONG y0) {
    const LONGLONG cols = static_cast<LONGLONG>(psoSrc->sizlBitmap.cx) - x0;
    const LONGLONG rows = static_cast<LONGLONG>(psoSrc->sizlBitmap.cy) - y0;
    if (x0 < 0 || y0 < 0 || cols <= 0 || rows <= 0 || cols * rows > 0xFFFFFFFFll) {
        return FALSE;
    }
    PVOID p = pdev->pjGrayBuf;
    AllocMemory(&p, &pdev->cjGrayBuf, static_cast<ULONG>(cols * rows));
    pdev->pjGrayBuf = static_cast<BYTE*>(p);
    return pdev->pjGrayBuf != nullptr;
}

} // namespace tsgdi
