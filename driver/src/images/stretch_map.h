// The geometry of a stretch: which source row and column each destination
// row and column takes, and the drawing of one destination rectangle.
#pragma once

#include "pixel_rows.h"

namespace tsgdi {

struct StretchMap {
    RECTL D; // the destination, left/right and top/bottom in order
    RECTL S; // the source rectangle within the source bitmap
    LONGLONG dw, dh, sw, sh;

    // Destination row D.top + k takes source row S.top + ceil((k + 1) * sh / dh) - 1,
    // what the accumulators of the row walk give; likewise the columns.
    // sh and sw are at most the bitmap's size, so the products fit.
    LONGLONG SourceRow(LONG y) const {
        return S.top + ((static_cast<LONGLONG>(y) - D.top + 1) * sh - 1) / dh;
    }
    LONGLONG SourceColumn(LONG x) const {
        return S.left + ((static_cast<LONGLONG>(x) - D.left + 1) * sw - 1) / dw;
    }
};

// The map of a stretch from prclDest onto prclSrc of the source: the source
// rectangle put in order and replaced by the whole bitmap when it is wider or
// taller than the bitmap. false when a rectangle is empty or the source
// rectangle starts outside the bitmap (nothing is drawn).
bool MakeStretchMap(const SURFOBJ* psoSrc, const RECTL* prclDest, const RECTL* prclSrc,
                    StretchMap* map);

// Draws rectangle r of the destination (on the page, within D): each pixel
// takes the source pixel of its row and column through tone, src holding the
// source from (x0, y0) on; pixels whose source lies outside src are not
// drawn. Checks for an abort before every row: FALSE when aborted.
BOOL StretchRect(PDEV* pdev, SURFOBJ* pso, const StretchMap& map, const PixelRows& src, LONG x0,
                 LONG y0, const BYTE* tone, RECTL r);

} // namespace tsgdi
