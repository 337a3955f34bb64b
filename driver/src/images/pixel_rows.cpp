// Reading source rows of 1, 4 and 8 bits per pixel.
#include "pixel_rows.h"

namespace tsgdi {

// Validates the memory behind a source bitmap, describes its rows as a PixelRows, and unpacks
// pixels to one byte each. BitmapRows fills the descriptor only after RowsWithinBits accepts the
// bitmap. ReadPixels and GatherPixels check no bounds, so their callers must keep rows and columns
// inside the source.
bool RowsWithinBits(const SURFOBJ* pso, ULONG bits) {
    if (pso == nullptr || pso->pvBits == nullptr || pso->pvScan0 == nullptr) {
        return false;
    }
    const LONG cx = pso->sizlBitmap.cx, cy = pso->sizlBitmap.cy;
    const LONGLONG step = pso->lDelta;
    const LONGLONG stride = step < 0 ? -step : step;
    if (cx <= 0 || cy <= 0 || stride * 8 < static_cast<LONGLONG>(cx) * bits) {
        return false;
    }
    // The first and the last row must lie within the bits.
    const LONGLONG first =
        static_cast<const BYTE*>(pso->pvScan0) - static_cast<const BYTE*>(pso->pvBits);
    // The step is signed: with 3 rows, step -4 and first 8, last is 8 + 2 * -4 = 0. Rows between
    // these two need no test of their own.
    const LONGLONG last = first + (cy - 1) * step;
    // The highest offset at which a whole row still fits; negative when the bits are shorter than
    // one row, which fails the test below.
    const LONGLONG room = static_cast<LONGLONG>(pso->cjBits) - stride;
    return first >= 0 && last >= 0 && first <= room && last <= room;
}

bool BitmapRows(const SURFOBJ* pso, PixelRows* out) {
    if (pso == nullptr) {
        return false;
    }
    ULONG bits;
    switch (pso->iBitmapFormat) {
    case BMF_1BPP:
        bits = 1;
        break;
    case BMF_4BPP:
        bits = 4;
        break;
    case BMF_8BPP:
        bits = 8;
        break;
    default:
        return false;
    }
    if (!RowsWithinBits(pso, bits)) {
        return false;
    }
    *out = PixelRows{static_cast<const BYTE*>(pso->pvScan0), pso->lDelta, pso->sizlBitmap.cx,
                     pso->sizlBitmap.cy, bits};
    return true;
}

// Neither pj nor the buffer's size is checked here; that is left to the caller.
PixelRows ByteRows(const BYTE* pj, LONG lStep, LONG cx, LONG cy) {
    return PixelRows{pj, lStep, cx, cy, 8};
}

void ReadPixels(const PixelRows& src, LONG y, LONG x0, LONG n, BYTE* out) {
    const BYTE* row = src.Row(y);
    switch (src.bits) {
    case 8:
        for (LONG i = 0; i < n; ++i) {
            out[i] = row[x0 + i];
        }
        break;
    case 4:
        for (LONG i = 0, x = x0; i < n; ++i, ++x) {
            const BYTE b = row[x >> 1];
            out[i] = (x & 1) ? b & 0x0F : b >> 4;
        }
        break;
    default:
        for (LONG i = 0, x = x0; i < n; ++i, ++x) {
            // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
            out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        break;
    }
}

// Columns are looked up independently, so cols may repeat or run backwards. For 8-bit rows map
// needs 256 entries.
void GatherPixels(const PixelRows& src, LONG y, const LONG* cols, LONG n, const BYTE* map,
                  BYTE* out) {
    const BYTE* row = src.Row(y);
    switch (src.bits) {
    case 8:
        for (LONG i = 0; i < n; ++i) {
            out[i] = map[row[cols[i]]];
        }
        break;
    case 4:
        for (LONG i = 0; i < n; ++i) {
            const LONG x = cols[i];
            const BYTE b = row[x >> 1];
            out[i] = map[(x & 1) ? b & 0x0F : b >> 4];
        }
        break;
    default:
        for (LONG i = 0; i < n; ++i) {
            const LONG x = cols[i];
            out[i] = map[(row[x >> 3] >> (7 - (x & 7))) & 1];
        }
        break;
    }
}

} // namespace tsgdi
