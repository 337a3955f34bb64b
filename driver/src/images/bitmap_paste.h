// The pastes that halftone a source region into a 1-bit destination, one
// source pixel to one destination pixel: the page, or the work buffer of a
// raster operation. Every pixel written is screened in the device's family
// at its destination coordinates; what lies outside the source or the
// destination is not drawn.
#pragma once

#include "pixel_rows.h"

namespace tsgdi {

// pjDst: the destination byte of prclDst's first pixel; pjSrc: the first
// source pixel (8-bit: an index; 24-bit: a byte of pjGrayBuf); cRows rows of
// cPixels source pixels, the source stepping lSrcDelta and the destination
// lDstDelta bytes a row, clipped to pco's bounds when given. The 8-bit paste
// takes each index through ajGrayMap, both through ajToneMap. FALSE when
// nothing was pasted.
BOOL Paste8BPPBitmapData(BYTE* pjDst, const BYTE* pjSrc, CLIPOBJ* pco, LONG cRows, LONG cPixels,
                         LONG lSrcDelta, RECTL* prclDst, PDEV* pdev, LONG lDstDelta);
BOOL Paste24BPPBitmapData(BYTE* pjDst, const BYTE* pjSrc, CLIPOBJ* pco, LONG cRows, LONG cPixels,
                          LONG lSrcDelta, RECTL* prclDst, PDEV* pdev, LONG lDstDelta);

// The pastes onto the page of psoDst of a source whose pixel (sx, sy) of src
// lands on prclDst's corner: the 1-bit paste within pco's bounds (its gray map
// built from pxlo), and the three clip-list forms, one list rectangle after
// another. Each checks for an abort per row; FALSE when aborted.
BOOL Paste1BPPBitmapData(SURFOBJ* psoDst, const PixelRows& src, XLATEOBJ* pxlo, LONG sx, LONG sy,
                         CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev);
BOOL Paste1BPPClippingRegionBitmapData(SURFOBJ* psoDst, const PixelRows& src, XLATEOBJ* pxlo,
                                       LONG sx, LONG sy, CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev);
BOOL Paste8BPPClippingRegionBitmapData(SURFOBJ* psoDst, const PixelRows& src, LONG sx, LONG sy,
                                       CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev);
BOOL Paste24BPPClippingRegionBitmapData(SURFOBJ* psoDst, const PixelRows& gray, LONG sx, LONG sy,
                                        CLIPOBJ* pco, RECTL* prclDst, PDEV* pdev);

// The copy of a 1-, 8- or 24-bit source onto the page (FALSE for other
// formats and for a source whose bits do not hold its rows), and the paste it
// chooses: page pixel (x, y) of prclDst takes the source pixel at its offset
// from prclDst's corner from pptlSrc on.
BOOL TSNTGDICopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                     POINTL* pptlSrc);
void PasteBitmapData(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                     POINTL* pptlSrc);

// Grows the gray buffer to one byte for each pixel of the source from
// (x0, y0) to its right and bottom edges, as ConvertToGrayAndBuildGrayMap
// writes them; FALSE when that cannot be had.
BOOL GrowGrayBuffer(PDEV* pdev, const SURFOBJ* psoSrc, LONG x0, LONG y0);

} // namespace tsgdi
