// Bounded pixel access to engine bitmaps.
#include "pixel_access.h"
#include "ts_engine_draw.h"

namespace tsengine::detail {

// A format not listed gives 0, which the pixel functions take as a bitmap they cannot access.
ULONG FormatBits(ULONG iFormat) {
    switch (iFormat) {
    case BMF_1BPP:
        return 1;
    case BMF_4BPP:
        return 4;
    case BMF_8BPP:
        return 8;
    case BMF_16BPP:
        return 16;
    case BMF_24BPP:
        return 24;
    case BMF_32BPP:
        return 32;
    default:
        return 0;
    }
}

// With a negative lDelta the rows run backwards through the bits. For 10 rows of 4 bytes, pvScan0
// is pvBits + 36 and lDelta is -4, so row 9 lies at offset 36 - 36 = 0.
BYTE* SurfaceRow(const SURFOBJ* so, LONG y) {
    if (so == nullptr || so->pvScan0 == nullptr || so->pvBits == nullptr || y < 0 ||
        y >= so->sizlBitmap.cy) {
        return nullptr;
    }
    auto* base = static_cast<BYTE*>(so->pvBits);
    LONGLONG offset = static_cast<BYTE*>(so->pvScan0) - base +
                      static_cast<LONGLONG>(y) * static_cast<LONGLONG>(so->lDelta);
    LONGLONG stride = so->lDelta < 0 ? -static_cast<LONGLONG>(so->lDelta) : so->lDelta;
    // The whole stride must fit into cjBits, not just its first byte, so callers may use every
    // byte of the row.
    if (offset < 0 || offset + stride > static_cast<LONGLONG>(so->cjBits)) {
        return nullptr;
    }
    return base + offset;
}

namespace {

// The row and the byte offset of pixel x in it, when the pixel lies in the
// bitmap and its bytes lie in the row.
BYTE* PixelBytes(const SURFOBJ* so, LONG x, LONG y, ULONG* bits) {
    *bits = FormatBits(so ? so->iBitmapFormat : 0);
    // A null surface has left *bits at 0, so the first test ends the chain before so is
    // dereferenced.
    if (*bits == 0 || x < 0 || x >= so->sizlBitmap.cx) {
        return nullptr;
    }
    BYTE* row = SurfaceRow(so, y);
    if (row == nullptr) {
        return nullptr;
    }
    LONGLONG stride = so->lDelta < 0 ? -static_cast<LONGLONG>(so->lDelta) : so->lDelta;
    // The count of bits up to and including pixel x, rounded up to bytes: x = 8 at 1 bit needs 9
    // bits, hence 2 bytes.
    LONGLONG end = (static_cast<LONGLONG>(x) + 1) * *bits;
    if ((end + 7) / 8 > stride) {
        return nullptr;
    }
    return row;
}

} // namespace

bool ReadPixel(const SURFOBJ* so, LONG x, LONG y, ULONG* value) {
    ULONG bits = 0;
    BYTE* row = PixelBytes(so, x, y, &bits);
    if (row == nullptr) {
        return false;
    }
    switch (bits) {
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
    case 1:
        *value = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    // Even pixels are in the high half of the byte, odd ones in the low half.
    case 4:
        *value = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        break;
    case 8:
        *value = row[x];
        break;
    case 16:
        *value = row[2 * x] | static_cast<ULONG>(row[2 * x + 1]) << 8;
        break;
    case 24:
        *value = row[3 * x] | static_cast<ULONG>(row[3 * x + 1]) << 8 |
                 static_cast<ULONG>(row[3 * x + 2]) << 16;
        break;
    default:
        *value = row[4 * x] | static_cast<ULONG>(row[4 * x + 1]) << 8 |
                 static_cast<ULONG>(row[4 * x + 2]) << 16 |
                 static_cast<ULONG>(row[4 * x + 3]) << 24;
        break;
    }
    return true;
}

void WritePixel(const SURFOBJ* so, LONG x, LONG y, ULONG value) {
    ULONG bits = 0;
    BYTE* row = PixelBytes(so, x, y, &bits);
    if (row == nullptr) {
        return;
    }
    // Pixels smaller than a byte are merged into it, so that their neighbours keep their values.
    switch (bits) {
    case 1: {
        BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<BYTE>((value & 1) ? row[x >> 3] | mask : row[x >> 3] & ~mask);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? static_cast<BYTE>((row[x >> 1] & 0xF0) | (value & 0x0F))
                              : static_cast<BYTE>((row[x >> 1] & 0x0F) | (value & 0x0F) << 4);
        break;
    default:
        // Low byte first, the order ReadPixel puts together; at 24 bits the top byte of value is
        // dropped.
        for (ULONG i = 0; i < bits / 8; ++i) {
            row[x * (bits / 8) + i] = static_cast<BYTE>(value >> (8 * i));
        }
        break;
    }
}

ULONG DeviceColorOf(ULONG iFormat, ULONG raw, XLATEOBJ* pxlo) {
    // A trivial translation changes nothing, so the raw value is then read by its format as if no
    // table were given.
    if (pxlo != nullptr && !(pxlo->flXlate & XO_TRIVIAL)) {
        ULONG color = XLATEOBJ_iXlate(pxlo, raw);
        return color == XLATE_NO_COLOR ? 0 : color;
    }
    switch (iFormat) {
    case BMF_1BPP:
        return raw ? 0xFFFFFF : 0;
    case BMF_4BPP:
    case BMF_8BPP: {
        // An index without a table: read as a gray ramp over its range.
        ULONG top = iFormat == BMF_4BPP ? 15 : 255;
        // Scaled so that the top index gives 255: index 7 of 15 becomes 119, the gray 0x777777.
        ULONG level = raw * 255 / top;
        return level | level << 8 | level << 16;
    }
    case BMF_16BPP: {
        // 5-5-5 as the engine's default 16-bit layout.
        ULONG r = (raw >> 10) & 0x1F, g = (raw >> 5) & 0x1F, b = raw & 0x1F;
        // The top bits are repeated at the bottom so that the range is filled: 31 becomes 255 and
        // 16 becomes 132.
        return (r << 3 | r >> 2) | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2) << 16;
    }
    default:
        // 24 and 32 bits lie blue, green, red in memory.
        return (raw >> 16 & 0xFF) | (raw & 0xFF00) | (raw & 0xFF) << 16;
    }
}

} // namespace tsengine::detail

namespace tsengine {

// The weights add up to 16, so the shift by 4 brings the sum back to 0 to 255. Pure green gives
// 143 and counts as white; pure red gives 79 and does not.
bool IsWhite(ULONG color) {
    ULONG level = (5 * (color & 0xFF) + 9 * (color >> 8 & 0xFF) + 2 * (color >> 16 & 0xFF)) >> 4;
    return level >= 128;
}

} // namespace tsengine
