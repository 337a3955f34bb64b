// Raster operations with 8- and 24-bit sources: the source is halftoned into
// the 1-bit work buffer, whose screen is anchored at the source origin, and
// the byte loop runs over the work buffer.
#include "bitmap_paste.h"
#include "halftone.h"
#include "raster_trace.h"
#include "rop2_pens.h"
#include "rop3_byte_loop.h"
#include "string_utils.h"

#include <algorithm>
#include <cstring>

namespace tsgdi {

void MasksoSrcData(BYTE*, SURFOBJ*) {}

namespace {

// One rectangle over the work buffer: page pixel (x, y) takes work pixel
// (x - origin.left, y - origin.top); the walk stops at the last work row and
// column.
void WorkRect(PDEV* pdev, LONG stride, LONG workRows, LONG workCols, const RECTL& origin, RECTL r,
              const Rop3Code& rop, const PatternCell* pattern) {
    // Work column 0 lies at origin.left, so a smaller left edge would index before the work row;
    // the top may stay above origin.top because the loop skips those rows. lDelta * 8 is the
    // number of pixels a page row has bytes for.
    r.left = std::max({r.left, origin.left, LONG{0}});
    r.top = std::max(r.top, LONG{0});
    r.right = std::min({r.right, origin.left + workCols, pdev->cxPage, pdev->lDelta * 8});
    r.bottom = std::min(r.bottom, pdev->cyPage);
    if (r.left >= r.right || r.top >= r.bottom) {
        return;
    }
    for (LONG y = r.top; y < r.bottom; ++y) {
        LONG wy = y - origin.top;
        if (wy < 0) {
            continue;
        }
        if (wy >= workRows) {
            break;
        }
        ULONGLONG dstOffset = static_cast<ULONGLONG>(y) * static_cast<ULONGLONG>(pdev->lDelta);
        ULONGLONG workOffset = static_cast<ULONGLONG>(wy) * static_cast<ULONGLONG>(stride);
        // Both rows must fit whole inside their buffers. The offsets are 64-bit so the products
        // cannot wrap before the comparison, and as both grow with y, the first row that fails
        // ends the walk.
        if (dstOffset + pdev->lDelta > pdev->cjPageBits || workOffset + stride > pdev->cjWorkBits) {
            break;
        }
        // Work bit under the first pixel of the page byte that holds r.left, negative when that
        // byte starts left of the work row. With origin.left 10 and r.left 13 it is 3 - 5 = -2, so
        // page pixel 13 still meets work bit 3.
        LONG bit = (r.left - origin.left) - (r.left & 7);
        Rop3Row(pdev->pjPageBits + dstOffset, r.left, r.right, rop, RowPattern(pattern, r.left, y),
                pdev->pjWorkBits + workOffset, stride, bit, false);
    }
}

} // namespace

// Draws the batched rectangles or the single target from one halftoned work buffer. WorkRect gets
// the unclipped *prclTrg as origin in both cases, so clipping and batching change which pixels are
// drawn but not which source pixel lands where.
BOOL Rop4OpToBandSurface(PDEV* pdev, LONG stride, RECTL* prclTrg, USHORT rop3, PatternCell* pattern,
                         SURFOBJ* psoSrc, POINTL* pptlSrc, CLIPOBJ* pco, SURFOBJ*) {
    const LONG workRows = psoSrc->sizlBitmap.cy - pptlSrc->y;
    const LONG workCols = psoSrc->sizlBitmap.cx - pptlSrc->x;
    const Rop3Code rop(static_cast<BYTE>(rop3));
    if (pdev->ulFlags & PDEV_BATCH) {
        // The cap bounds the index whatever batch.c holds. An empty batch returns TRUE; otherwise
        // each pass overwrites the result, so the last rectangle decides it.
        ULONG count = std::min<ULONG>(pdev->batch.c, kBatchRects);
        BOOL result = TRUE;
        for (ULONG i = 0; i < count; ++i) {
            const RECTL& r = pdev->batch.arcl[i];
            if (r.left >= r.right || r.top >= r.bottom ||
                !isValidateCoordinate(pdev, pco, r.left, r.top, r.right, r.bottom)) {
                result = FALSE;
                continue;
            }
            result = TRUE;
            WorkRect(pdev, stride, workRows, workCols, *prclTrg, r, rop, pattern);
        }
        // The batch counts as consumed even when rectangles were rejected, so a later call does
        // not draw them again.
        pdev->batch.c = 0;
        pdev->ulFlags &= ~PDEV_BATCH;
        return result;
    }
    RECTL r = *prclTrg;
    if (pco != nullptr && !bIntersect(&r, &pco->rclBounds, &r)) {
        return TRUE;
    }
    WorkRect(pdev, stride, workRows, workCols, *prclTrg, r, rop, pattern);
    return TRUE;
}

// Halftones the source from pptlSrc onward, builds one pattern cell for all rectangles, then
// combines both with the page. Sources that cannot be drawn return TRUE with the page untouched;
// missing arguments and failed buffers return FALSE.
BOOL TsRop4OpProcess(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                     XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL*, BRUSHOBJ* pbo,
                     POINTL*, ULONG rop4, RBRUSH* rb, ULONG brushKind) {
    PDEV* pdev = PdevOf(psoTrg);
    if (pdev == nullptr || psoSrc == nullptr || prclTrg == nullptr || pptlSrc == nullptr) {
        return FALSE;
    }
    const USHORT rop3 = static_cast<USHORT>((rop4 >> 8) & 0xFF);
    TraceRaster("TsRop4OpProcess", rop3, 1);
    const ULONG format = psoSrc->iBitmapFormat;
    if (format != BMF_8BPP && format != BMF_24BPP) {
        return TRUE; // other formats are not drawn
    }
    const LONG cols = psoSrc->sizlBitmap.cx - pptlSrc->x;
    const LONG rows = psoSrc->sizlBitmap.cy - pptlSrc->y;
    if (pptlSrc->x < 0 || pptlSrc->y < 0 || cols <= 0 || rows <= 0 || psoSrc->pvScan0 == nullptr) {
        return TRUE;
    }
    if (!RowsWithinBits(psoSrc, format == BMF_8BPP ? 8 : 24)) {
        return TRUE; // a source whose bits do not hold its rows is not read
    }
    // Rows are rounded up to 16-bit words plus one spare word: 100 columns need 7 words, 14 bytes,
    // so the stride is 16.
    const LONG stride = ((cols + 15) >> 4) * 2 + 2;
    // Computed in 64 bits because the allocation takes a ULONG; a larger size would be cut short
    // by the cast.
    ULONGLONG workBytes = static_cast<ULONGLONG>(stride) * psoSrc->sizlBitmap.cy;
    if (workBytes > 0xFFFFFFFFull) {
        return FALSE;
    }
    PVOID work = pdev->pjWorkBits;
    AllocMemory(&work, &pdev->cjWorkBits, static_cast<ULONG>(workBytes));
    pdev->pjWorkBits = static_cast<BYTE*>(work);
    if (pdev->pjWorkBits == nullptr) {
        return FALSE;
    }
    // All bits start as 1, so padding and pixels the paste leaves alone do not keep data from an
    // earlier call.
    std::memset(pdev->pjWorkBits, 0xFF, static_cast<size_t>(workBytes));
    RECTL workRect{0, 0, cols, rows};
    BOOL pasted = FALSE;
    if (format == BMF_8BPP) {
        BuildGrayMap(pxlo, pdev->ajGrayMap);
        // The row product is signed and 64-bit: with a negative lDelta the rows run towards lower
        // addresses from pvScan0.
        const BYTE* src = static_cast<const BYTE*>(psoSrc->pvScan0) +
                          static_cast<LONGLONG>(pptlSrc->y) * psoSrc->lDelta + pptlSrc->x;
        LONG cjRow = psoSrc->lDelta < 0 ? -psoSrc->lDelta : psoSrc->lDelta;
        pasted = Paste8BPPBitmapData(pdev->pjWorkBits, src, nullptr, rows, cjRow, psoSrc->lDelta,
                                     &workRect, pdev, stride);
    } else {
        // One gray byte for each pixel converted, kept between calls.
        if (!GrowGrayBuffer(pdev, psoSrc, pptlSrc->x, pptlSrc->y) ||
            !ConvertToGrayAndBuildGrayMap(psoSrc, prclTrg, pptlSrc, pdev)) {
            return FALSE;
        }
        // The gray rows are packed without padding, so cols serves as both row length and row
        // step.
        pasted = Paste24BPPBitmapData(pdev->pjWorkBits, pdev->pjGrayBuf, nullptr, rows, cols, cols,
                                      &workRect, pdev, stride);
    }
    if (!pasted) {
        return TRUE; // the source could not be halftoned: nothing is drawn
    }
    if (psoMask != nullptr) {
        MasksoSrcData(pdev->pjWorkBits, psoMask);
    }
    PatternCell cell{};
    PatternProcess(pdev, pbo, rb, &cell, brushKind, rop3);
    return Rop4OpToBandSurface(pdev, stride, prclTrg, rop3, &cell, psoSrc, pptlSrc, pco, psoTrg);
}

} // namespace tsgdi
