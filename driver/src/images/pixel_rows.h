// The rows of an image source as the pastes and scalers read them: a bitmap
// of 1, 4 or 8 bits per pixel, or the gray buffer of a 24-bit bitmap.
#pragma once

#include "pdev.h"

namespace tsgdi {

struct PixelRows {
    const BYTE* pjTop; // row 0, the top row of the picture
    LONGLONG lStep;    // from one row to the next one down (signed)
    LONG cx, cy;       // pixels in a row, rows
    ULONG bits;        // 1, 4 or 8

    const BYTE* Row(LONG y) const { return pjTop + y * lStep; }
};

// True when every row the bitmap claims lies within its bits and holds its
// width at this many bits per pixel.
bool RowsWithinBits(const SURFOBJ* pso, ULONG bits);
// The rows of a 1-, 4- or 8-bit bitmap, when its bits hold every row it
// claims; false for any other source.
bool BitmapRows(const SURFOBJ* pso, PixelRows* out);
// Rows of one byte per pixel laid out back to back.
PixelRows ByteRows(const BYTE* pj, LONG lStep, LONG cx, LONG cy);

// The values of pixels x0 .. x0 + n - 1 of row y (all within the rows).
void ReadPixels(const PixelRows& src, LONG y, LONG x0, LONG n, BYTE* out);
// The values of the pixels at columns cols[0 .. n - 1] of row y, each
// through map.
void GatherPixels(const PixelRows& src, LONG y, const LONG* cols, LONG n, const BYTE* map,
                  BYTE* out);

} // namespace tsgdi
