// The pattern cell of a raster operation and the pattern byte of a row.
#include "halftone.h"
#include "rop3.h"

#include <cstring>

namespace tsgdi {

namespace {

LONG Mod(LONG v, LONG n) {
    LONG m = v % n;
    return m < 0 ? m + n : m;
}

// The device colour of a stored brush pixel, or false when it has none.
bool BrushPixelGray(RBRUSH* rb, LONG c, LONG r, BYTE* gray) {
    const BYTE* row = RbrushBits(rb) + static_cast<size_t>(r) * rb->cjScan;
    ULONG index = 0;
    switch (rb->format) {
    case BMF_1BPP:
        index = (row[c >> 3] >> (7 - (c & 7))) & 1;
        break;
    case BMF_4BPP:
        index = (c & 1) ? row[c >> 1] & 0x0F : row[c >> 1] >> 4;
        break;
    case BMF_8BPP:
        index = row[c];
        break;
    case BMF_24BPP: {
        const BYTE* px = row + 3 * c;
        // Converted 16- and 32-bit patterns lie red first, as device colours.
        *gray = (rb->flags & kRbrushRedFirst) ? GrayOfBytes(px[0], px[1], px[2])
                                              : GrayOfBytes(px[2], px[1], px[0]);
        return true;
    }
    default:
        return false;
    }
    if (rb->cColors == 0) {
        *gray = rb->format == BMF_1BPP && index ? 255 : GrayOfBytes(0, 0, 0);
        return true;
    }
    ULONG color = index < rb->cColors ? RbrushColors(rb)[index] : 0;
    *gray = GrayOfColor(color);
    return true;
}

// A realized brush screened into an 8 x 8 cell anchored at the page origin:
// each brush pixel's gray, through the tone map, against the dither cell.
void RealizedCell(PDEV* pdev, RBRUSH* rb, PatternCell* cell) {
    std::memset(cell->bytes, 0xFF, sizeof cell->bytes);
    cell->iLayout = 1;
    if (rb == nullptr || rb->type != kRbrushPatternBitmap || rb->cx <= 0 || rb->cy <= 0) {
        return;
    }
    for (LONG r = 0; r < 8; ++r) {
        BYTE out = 0;
        for (LONG c = 0; c < 8; ++c) {
            BYTE g = 0;
            if (!BrushPixelGray(rb, Mod(c, rb->cx), Mod(r, rb->cy), &g)) {
                return;
            }
            BYTE v = pdev->ajToneMap[g];
            out |= static_cast<BYTE>(dither_table[v][r] & (0x80 >> c));
        }
        cell->bytes[r] = out;
    }
}

} // namespace

void PatternProcess(PDEV* pdev, BRUSHOBJ* pbo, RBRUSH* rb, PatternCell* cell, ULONG brushKind,
                    USHORT) {
    if (brushKind == kBrushRealized) {
        RealizedCell(pdev, rb, cell);
        return;
    }
    std::memset(cell->bytes, 0xFF, sizeof cell->bytes);
    cell->iLayout = 1;
    if (pbo == nullptr) {
        return; // operations that read no pattern
    }
    BYTE g = SolidGray(pdev, pbo->iSolidColor);
    if (pdev->iHalftone == 1) {
        std::memcpy(cell->bytes, dither_table[g].data(), 8);
    } else {
        // The enhanced family reads its cell as 6 rows of 3 bytes: its own
        // 24 x 6 screen cell of the gray.
        std::memcpy(cell->bytes, &Pattern75x45P2[GrayMap75x45[g] * 18], 18);
        cell->iLayout = 0;
    }
}

int GetYPatternArray(LONG x, LONG y, const BYTE* pattern, BYTE out[3], ULONG iHalftone, BOOL keep) {
    for (int k = 0; k < 3; ++k) {
        BYTE b = iHalftone == 1 ? pattern[Mod(y, 8)] : pattern[Mod(y, 6) * 3 + k];
        out[k] = keep ? b : static_cast<BYTE>(~b);
    }
    return static_cast<int>(Mod(x, 24) / 8);
}

} // namespace tsgdi
