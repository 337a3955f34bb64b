// The pastes of 8- and 24-bit sources that halftone a source region into a
// 1-bit destination (the page, or the work buffer of a raster operation).
#pragma once

#include "pdev.h"

namespace tsgdi {

// pjDst: the destination byte of prclDst's first pixel; pjSrc: the first
// source pixel (8-bit: an index; 24-bit: a byte of pjGrayBuf); cRows rows of
// cPixels source pixels, the source stepping lSrcDelta and the destination
// lDstDelta bytes a row. FALSE when nothing was pasted.
BOOL Paste8BPPBitmapData(BYTE* pjDst, const BYTE* pjSrc, CLIPOBJ* pco, LONG cRows, LONG cPixels,
                         LONG lSrcDelta, RECTL* prclDst, PDEV* pdev, LONG lDstDelta);
BOOL Paste24BPPBitmapData(BYTE* pjDst, const BYTE* pjSrc, CLIPOBJ* pco, LONG cRows, LONG cPixels,
                          LONG lSrcDelta, RECTL* prclDst, PDEV* pdev, LONG lDstDelta);

} // namespace tsgdi
