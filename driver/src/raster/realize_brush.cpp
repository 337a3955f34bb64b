// DrvRealizeBrush: a pattern brush's bits and colours into an RBRUSH the
// engine owns; DrvDitherColor leaves colours to the engine's halftoning.
#include "rbrush.h"
#include "rop2_pens.h"
#include "tsgdi.h"

#include <algorithm>
#include <cstring>

namespace tsgdi {

// Packs a pattern bitmap into one block: the fixed header, the rows from the top down, then the
// colour table. The row size computed here fixes both the allocation and the distance between
// stored rows. 16- and 32-bit pixels are translated to three-byte colours on the way, while other
// formats are copied as they are. The finished record is left in pvRbrush, where RealizedBrush
// finds it.
ULONG RbrushRowBytes(ULONG iFormat, LONG cx) {
    ULONGLONG w;
    switch (iFormat) {
    case BMF_1BPP:
        w = static_cast<ULONGLONG>(cx);
        break;
    case BMF_4BPP:
        w = 4ull * cx;
        break;
    case BMF_8BPP:
        w = 8ull * cx;
        break;
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP:
        // 16- and 32-bit patterns count 24 bits a pixel because they are stored converted.
        w = 24ull * cx;
        break;
    default:
        return 0;
    }
    // Rows are rounded up to 4 bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) >> 5 = 4
    // words, or 16 bytes.
    ULONGLONG bytes = ((w + 31) >> 5) * 4;
    // A row too large for a positive LONG gives 0, as an unknown format does, and the caller
    // refuses both.
    return bytes > 0x7FFFFFFFull ? 0 : static_cast<ULONG>(bytes);
}

} // namespace tsgdi

using namespace tsgdi;

namespace {

// Row y of the pattern from its top, when it lies within its bits.
const BYTE* PatternRow(const SURFOBJ* pso, LONG y) {
    const auto* bits = static_cast<const BYTE*>(pso->pvBits);
    // pvScan0 is the top row, so a negative lDelta walks back towards pvBits. With 4 rows and an
    // lDelta of -8, row 0 lies at offset 24 and row 3 at offset 0.
    LONGLONG offset =
        static_cast<const BYTE*>(pso->pvScan0) - bits + static_cast<LONGLONG>(y) * pso->lDelta;
    LONGLONG stride = pso->lDelta < 0 ? -static_cast<LONGLONG>(pso->lDelta) : pso->lDelta;
    // The whole stride must fit within cjBits, not only the first byte of the row.
    if (offset < 0 || offset + stride > static_cast<LONGLONG>(pso->cjBits)) {
        return nullptr;
    }
    return bits + offset;
}

} // namespace

extern "C" BOOL APIENTRY DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                         SURFOBJ*, XLATEOBJ* pxlo, ULONG iHatch) {
    PDEV* pdev = PdevOf(psoTarget);
    if (pdev == nullptr || AbortPending(pdev, psoTarget)) {
        return FALSE;
    }
    if (pbo == nullptr || psoPattern == nullptr || psoPattern->pvBits == nullptr ||
        psoPattern->pvScan0 == nullptr) {
        return FALSE;
    }
    const ULONG format = psoPattern->iBitmapFormat;
    const LONG cx = psoPattern->sizlBitmap.cx, cy = psoPattern->sizlBitmap.cy;
    const ULONG rowBytes = RbrushRowBytes(format, cx);
    if (cx <= 0 || cy <= 0 || rowBytes == 0) {
        return FALSE;
    }
    // Colours are taken only from a translation that carries a table, and at most 65536 of them.
    const ULONG cColors = pxlo != nullptr && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate != nullptr
                              ? std::min<ULONG>(pxlo->cEntries, 65536)
                              : 0;
    const ULONGLONG bits = static_cast<ULONGLONG>(rowBytes) * static_cast<ULONGLONG>(cy);
    // Summed in 64 bits so that a huge pattern is refused rather than wrapped. An 8 x 8 pattern of
    // 1 bit with two colours takes 72 + 32 + 8 = 112 bytes, its colours at offset 104.
    const ULONGLONG size = sizeof(RBRUSH) + bits + 4ull * cColors;
    if (size > 0x7FFFFFFFull) {
        return FALSE;
    }
    // The engine frees this memory together with the brush, so the driver must not.
    auto* rb = static_cast<RBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, static_cast<ULONG>(size)));
    if (rb == nullptr) {
        return FALSE;
    }
    // Rows that the loops below do not reach stay zero, as do the gray and pattern fields.
    std::memset(rb, 0, static_cast<size_t>(size));
    rb->iHatch = iHatch;
    rb->cColors = cColors;
    rb->offColors = static_cast<ULONG>(sizeof(RBRUSH) + bits);
    // Stored rows are rowBytes apart whatever the pattern's own stride.
    rb->cjScan = rowBytes;
    rb->type = kRbrushPatternBitmap;
    rb->cx = cx;
    rb->cy = cy;
    rb->flags = psoPattern->fjBitmap;
    if (cColors > 0) {
        std::memcpy(reinterpret_cast<BYTE*>(rb) + rb->offColors, pxlo->pulXlate, 4ull * cColors);
    }
    BYTE* out = RbrushBits(rb);
    const ULONG stride =
        static_cast<ULONG>(psoPattern->lDelta < 0 ? -psoPattern->lDelta : psoPattern->lDelta);
    if (format == BMF_16BPP || format == BMF_32BPP) {
        // Device colours, three bytes red first, rows top first.
        rb->format = BMF_24BPP;
        // Added to the pattern's own flags, so it has to follow their assignment above.
        rb->flags |= BMF_TOPDOWN | kRbrushRedFirst;
        const ULONG pixelBytes = format == BMF_16BPP ? 2 : 4;
        for (LONG y = 0; y < cy; ++y) {
            const BYTE* row = PatternRow(psoPattern, y);
            // Stops at the first row outside the bits, or at once when the stride cannot hold cx
            // pixels; the brush is still realized.
            if (row == nullptr || stride < pixelBytes * static_cast<ULONG>(cx)) {
                break;
            }
            BYTE* dst = out + static_cast<size_t>(y) * rowBytes;
            for (LONG x = 0; x < cx; ++x) {
                const BYTE* px = row + static_cast<size_t>(x) * pixelBytes;
                // Built byte by byte, low byte first, so the row needs no alignment.
                ULONG pixel = px[0] | static_cast<ULONG>(px[1]) << 8;
                if (pixelBytes == 4) {
                    pixel |= static_cast<ULONG>(px[2]) << 16 | static_cast<ULONG>(px[3]) << 24;
                }
                ULONG color = XLATEOBJ_iXlate(pxlo, pixel);
                dst[3 * x] = static_cast<BYTE>(color);
                dst[3 * x + 1] = static_cast<BYTE>(color >> 8);
                dst[3 * x + 2] = static_cast<BYTE>(color >> 16);
            }
        }
    } else {
        rb->format = format;
        // The smaller of the two strides keeps the copy inside both the source row and the stored
        // row.
        const ULONG copy = std::min(stride, rowBytes);
        for (LONG y = 0; y < cy; ++y) {
            const BYTE* row = PatternRow(psoPattern, y);
            if (row == nullptr) {
                break;
            }
            std::memcpy(out + static_cast<size_t>(y) * rowBytes, row, copy);
        }
    }
    pbo->pvRbrush = rb;
    return TRUE;
}

extern "C" ULONG APIENTRY DrvDitherColor(DHPDEV, ULONG, ULONG, ULONG*) {
    // With this answer the engine does the halftoning itself, so the output array is left
    // unwritten.
    return DCR_HALFTONE;
}
