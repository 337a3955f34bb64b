// Raster operations with a 1-bit source: the byte loop and the source fetch.
#include "raster_trace.h"
#include "rop2_pens.h"
#include "rop3_byte_loop.h"

#include <algorithm>

namespace tsgdi {

// Combines a 1-bit source bitmap and a pattern cell with the page, eight pixels at a time.
// Rop3ToBandSurface finds the PDEV, NewRop3OpToBandSurface clips the rectangle against page and
// source, and Rop3Row combines each remaining row. Source bits are shifted into step with the
// destination bytes, so source and target may start at different bit positions.
BYTE RetrieveSrcByte(const BYTE* row, LONG cjRow, LONG bit) {
    auto at = [&](LONG i) -> unsigned { return i >= 0 && i < cjRow ? row[i] : 0u; };
    LONG index = bit >> 3; // floors for positions before the row
    LONG c = bit & 7;
    // Bit 13 gives row[1] << 5 | row[2] >> 3. Bit -3 gives index -1 and c 5, so three zero pixels
    // precede the first five of the row.
    unsigned v = at(index) << c;
    if (c != 0) {
        v |= at(index + 1) >> (8 - c);
    }
    return static_cast<BYTE>(v);
}

void Rop3Row(BYTE* dst, LONG left, LONG right, const Rop3Code& rop, BYTE pattern,
             const BYTE* srcRow, LONG cjSrc, LONG bit, bool invert) {
    const LONG firstByte = left >> 3, lastByte = (right - 1) >> 3;
    const BYTE leftMask = static_cast<BYTE>(~(0xFF >> (left & 7)));
    const BYTE rightMask = static_cast<BYTE>(0xFF >> (((right - 1) & 7) + 1));
    // Every destination byte takes the next 8 source pixels.
    for (LONG b = firstByte; b <= lastByte; ++b, bit += 8) {
        BYTE mask =
            static_cast<BYTE>((b == firstByte ? leftMask : 0) | (b == lastByte ? rightMask : 0));
        BYTE s = RetrieveSrcByte(srcRow, cjSrc, bit);
        if (invert) {
            // Inverting also turns the zeros read outside the row into ones; the edge masks keep
            // those off the page.
            s = static_cast<BYTE>(~s);
        }
        BYTE d = dst[b];
        dst[b] = static_cast<BYTE>((rop(d, s, pattern) & ~mask) | (d & mask));
    }
}

BYTE RowPattern(const PatternCell* cell, LONG x, LONG y) {
    BYTE out[3];
    // Only the byte at index k is returned, and Rop3Row repeats it across the row.
    int k = GetYPatternArray(x, y, cell->bytes, out, cell->iLayout, TRUE);
    return out[k];
}

BOOL NewRop3OpToBandSurface(PDEV* pdev, LONG left, LONG top, LONG right, LONG bottom, USHORT rop3,
                            PatternCell* pattern, SURFOBJ* psoSrc, POINTL* pptlSrc, SURFOBJ*) {
    if (psoSrc == nullptr || pptlSrc == nullptr || psoSrc->iBitmapFormat != BMF_1BPP ||
        psoSrc->pvBits == nullptr || psoSrc->pvScan0 == nullptr || pdev->pjPageBits == nullptr ||
        pdev->lDelta <= 0) {
        return TRUE;
    }
    const LONG width = psoSrc->sizlBitmap.cx, height = psoSrc->sizlBitmap.cy;
    const LONG cjSrc = psoSrc->lDelta < 0 ? -psoSrc->lDelta : psoSrc->lDelta;
    // Page pixels whose source pixel lies outside the source stay as they are.
    LONG sx = pptlSrc->x;
    // Moving the left edge moves the source start equally: left -5 with source x 2 becomes left 0
    // with sx 7.
    if (left < 0) {
        sx -= left;
        left = 0;
    }
    if (sx < 0) {
        left -= sx;
        sx = 0;
    }
    // Uses the final left and sx, so both corrections above must come first.
    right = std::min<LONG>({right, left + (width - sx), pdev->lDelta * 8});
    if (left >= right || cjSrc == 0) {
        return TRUE;
    }
    const Rop3Code rop(static_cast<BYTE>(rop3));
    const bool invert = (pdev->ulFlags & PDEV_MONOINVERT) != 0;
    const auto* srcBits = static_cast<const BYTE*>(psoSrc->pvBits);
    for (LONG y = top, sy = pptlSrc->y; y < bottom && sy < height; ++y, ++sy) {
        // Skipped rows still advance y and sy together, and y is known to be non-negative before
        // the unsigned cast below.
        if (y < 0 || sy < 0) {
            continue;
        }
        // A row outside its bitmap ends the operation.
        ULONGLONG dstOffset = static_cast<ULONGLONG>(y) * static_cast<ULONGLONG>(pdev->lDelta);
        if (dstOffset + pdev->lDelta > pdev->cjPageBits) {
            break;
        }
        // Rows are located from pvScan0, so a negative lDelta walks backwards through the buffer;
        // the offset is then checked against the whole buffer.
        LONGLONG srcOffset = static_cast<const BYTE*>(psoSrc->pvScan0) - srcBits +
                             static_cast<LONGLONG>(sy) * psoSrc->lDelta;
        if (srcOffset < 0 || srcOffset + cjSrc > static_cast<LONGLONG>(psoSrc->cjBits)) {
            break;
        }
        // With left 13 and sx 0 the bit position is -5, which puts source pixel 0 on page pixel
        // 13.
        Rop3Row(pdev->pjPageBits + dstOffset, left, right, rop, RowPattern(pattern, left, y),
                srcBits + srcOffset, cjSrc, sx - (left & 7), invert);
    }
    return TRUE;
}

BOOL Rop3ToBandSurface(SURFOBJ* psoSrc, POINTL* pptlSrc, SURFOBJ* psoTrg, PatternCell* pattern,
                       LONG left, LONG top, LONG right, LONG bottom, USHORT rop3) {
    PDEV* pdev = PdevOf(psoTrg);
    if (pdev == nullptr) {
        return FALSE;
    }
    TraceRaster("Rop3ToBandSurface", rop3, 1);
    return NewRop3OpToBandSurface(pdev, left, top, right, bottom, rop3, pattern, psoSrc, pptlSrc,
                                  psoTrg);
}

} // namespace tsgdi
