// Source rows as gray levels and gray runs onto 1-bit rows.
#include "source_gray.h"

#include "engine_objects.h"
#include "pixel_access.h"

#include <algorithm>
#include <cstring>

namespace tsengine::detail {

namespace {

// Reads spans of a source bitmap as gray levels and writes gray runs onto 1-bit rows. The
// SourceGray constructor checks the bitmap, copies its bits if the target shares them, and picks a
// layout from the pixel depth and the colour translation. Row then follows that layout, through
// tables where it can and pixel by pixel where it must. WriteGrayRun turns the resulting levels
// into bits against a fixed or ordered threshold, on a row that MonoTargetRow supplies.
LONGLONG Stride(const SURFOBJ& so) {
    return so.lDelta < 0 ? -static_cast<LONGLONG>(so.lDelta) : so.lDelta;
}

// The channel of a bit mask: its shift and a table from the shifted value to
// 0..255. Masks wider than 16 bits keep their top 16.
void MakeChannel(FLONG mask, int* shift, std::vector<BYTE>* scale) {
    *shift = 0;
    // An absent channel keeps this single zero entry, so FieldsGray masks its index to 0 and reads
    // 0.
    scale->assign(1, 0);
    if (mask == 0) {
        return;
    }
    while (!((mask >> *shift) & 1)) {
        ++*shift;
    }
    FLONG m = mask >> *shift;
    // The table is indexed by the masked value: a mask of contiguous bits,
    // at most 16 of them kept.
    while (m > 0xFFFF) {
        // Dropping a low bit moves the shift with it: a 20-bit mask starting at bit 0 ends with
        // shift 4 and m = 0xFFFF.
        m >>= 1;
        ++*shift;
    }
    // Gaps are filled, 101b becoming 111b, so the table size is a power of two and size - 1 can
    // serve as the index mask in FieldsGray.
    while ((m & (m + 1)) != 0) {
        m |= m >> 1;
    }
    // For mask 0xF800 the shift is 11 and the table has 32 entries; value 16 maps to 16 * 255 / 31
    // = 131.
    scale->resize(m + 1);
    for (FLONG v = 0; v <= m; ++v) {
        (*scale)[v] = static_cast<BYTE>(v * 255 / m);
    }
}

} // namespace

SourceGray::SourceGray(const SURFOBJ* so, XLATEOBJ* pxlo, const SURFOBJ* target) {
    if (so == nullptr || so->pvBits == nullptr || so->pvScan0 == nullptr) {
        return;
    }
    so_ = *so;
    // Row still translates through this pointer for 16-bit and PerPixel sources, so the
    // translation must stay valid as long as rows are read.
    pxlo_ = pxlo;
    bits_ = FormatBits(so->iBitmapFormat);
    // A row must have room for its pixels: 10 pixels of 24 bits need a stride of at least 30
    // bytes. The 64-bit products cannot overflow.
    if (bits_ == 0 || so_.sizlBitmap.cx <= 0 || so_.sizlBitmap.cy <= 0 ||
        Stride(so_) * 8 < static_cast<LONGLONG>(so_.sizlBitmap.cx) * bits_) {
        return;
    }
    // Drawing would otherwise overwrite source pixels not yet read. pvScan0 keeps its offset
    // within the copy, so a bottom-up bitmap, whose first scan is not at the start of the bits,
    // still reads correctly.
    if (target != nullptr && target->pvBits == so->pvBits) {
        const auto* bytes = static_cast<const BYTE*>(so->pvBits);
        snapshot_.assign(bytes, bytes + so->cjBits);
        so_.pvBits = snapshot_.data();
        so_.pvScan0 = snapshot_.data() + (static_cast<const BYTE*>(so->pvScan0) - bytes);
    }
    const bool translated = pxlo != nullptr && !(pxlo->flXlate & XO_TRIVIAL);
    switch (bits_) {
    case 1:
    case 4:
    case 8:
        layout_ = Layout::Indexed;
        for (ULONG v = 0; v < (1u << bits_); ++v) {
            indexed_[v] = GrayOfDeviceColor(DeviceColorOf(so->iBitmapFormat, v, pxlo));
        }
        break;
    case 16:
        layout_ = Layout::Values16;
        values16_.assign(65536, -1);
        break;
    default: {
        FLONG masks[3];
        // Without a real translation the bytes are taken as blue, green, red, which Row can weigh
        // directly with no table.
        if (!translated || pxlo->iSrcType == PAL_BGR) {
            layout_ = Layout::BlueFirst;
        } else if (pxlo->iSrcType == PAL_RGB && !(pxlo->flXlate & XO_TABLE)) {
            layout_ = Layout::RedFirst;
        } else if (!(pxlo->flXlate & XO_TABLE) && XlateBitfields(pxlo, masks)) {
            layout_ = Layout::Fields;
            for (int i = 0; i < 3; ++i) {
                MakeChannel(masks[i], &fields_[i].shift, &fields_[i].scale);
            }
        } else {
            layout_ = Layout::PerPixel;
        }
        break;
    }
    }
    // Set last, so each early return above leaves an object whose Row refuses to read.
    readable_ = true;
}

ULONG SourceGray::PixelValue(const BYTE* p) const {
    ULONG v = p[0] | static_cast<ULONG>(p[1]) << 8 | static_cast<ULONG>(p[2]) << 16;
    // The fourth byte is read for 32-bit pixels alone; at 24 bits it belongs to the next pixel or
    // lies past the row.
    return bits_ == 32 ? v | static_cast<ULONG>(p[3]) << 24 : v;
}

BYTE SourceGray::FieldsGray(ULONG value) const {
    ULONG c[3];
    for (int i = 0; i < 3; ++i) {
        const std::vector<BYTE>& t = fields_[i].scale;
        c[i] = t[(value >> fields_[i].shift) & (t.size() - 1)];
    }
    return GrayOfDeviceColor(c[0] | c[1] << 8 | c[2] << 16);
}

bool SourceGray::Row(LONG y, LONG x0, LONG n, BYTE* out) {
    // Comparing x0 with cx - n avoids the sum x0 + n, which could overflow.
    if (!readable_ || n <= 0 || x0 < 0 || x0 > so_.sizlBitmap.cx - n) {
        return false;
    }
    const BYTE* row = SurfaceRow(&so_, y);
    if (row == nullptr) {
        return false;
    }
    switch (layout_) {
    case Layout::Indexed:
        if (bits_ == 8) {
            for (LONG i = 0; i < n; ++i) {
                out[i] = indexed_[row[x0 + i]];
            }
        } else if (bits_ == 4) {
            for (LONG i = 0, x = x0; i < n; ++i, ++x) {
                BYTE b = row[x >> 1];
                // The high half is the left pixel: x = 5 is the low half of byte 2.
                out[i] = indexed_[(x & 1) ? b & 0x0F : b >> 4];
            }
        } else {
            for (LONG i = 0, x = x0; i < n; ++i, ++x) {
                // Bit 7 is leftmost: x = 10 is bit 5 of byte 1.
                out[i] = indexed_[(row[x >> 3] >> (7 - (x & 7))) & 1];
            }
        }
        break;
    case Layout::Values16: {
        const BYTE* p = row + 2 * static_cast<size_t>(x0);
        for (LONG i = 0; i < n; ++i, p += 2) {
            ULONG v = p[0] | static_cast<ULONG>(p[1]) << 8;
            // Grays 0 to 255 fit a short beside the -1 mark, so a value is translated the first
            // time it is met and looked up afterwards.
            short g = values16_[v];
            if (g < 0) {
                g = GrayOfDeviceColor(DeviceColorOf(BMF_16BPP, v, pxlo_));
                values16_[v] = g;
            }
            out[i] = static_cast<BYTE>(g);
        }
        break;
    }
    case Layout::BlueFirst:
    case Layout::RedFirst: {
        const size_t step = bits_ / 8;
        const BYTE* p = row + step * static_cast<size_t>(x0);
        const bool blue = layout_ == Layout::BlueFirst;
        for (LONG i = 0; i < n; ++i, p += step) {
            ULONG r = blue ? p[2] : p[0], b = blue ? p[0] : p[2];
            // The weights of GrayOfDeviceColor, which add up to 16: white stays 255 and pure red
            // gives 1275 >> 4 = 79.
            out[i] = static_cast<BYTE>((5 * r + 9 * p[1] + 2 * b) >> 4);
        }
        break;
    }
    case Layout::Fields: {
        const size_t step = bits_ / 8;
        const BYTE* p = row + step * static_cast<size_t>(x0);
        for (LONG i = 0; i < n; ++i, p += step) {
            out[i] = FieldsGray(PixelValue(p));
        }
        break;
    }
    case Layout::PerPixel: {
        // A translation the engine does not know the layout of.
        const size_t step = bits_ / 8;
        const BYTE* p = row + step * static_cast<size_t>(x0);
        for (LONG i = 0; i < n; ++i, p += step) {
            out[i] = GrayOfDeviceColor(DeviceColorOf(so_.iBitmapFormat, PixelValue(p), pxlo_));
        }
        break;
    }
    }
    return true;
}

namespace {

// The engine's 8 x 8 ordered screen: a pixel is white when its gray is at
// least 4 * order + 2.
constexpr BYTE kOrder[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

} // namespace

void WriteGrayRun(BYTE* row, LONG x0, LONG y, const BYTE* gray, LONG n, bool halftone, POINTL org) {
    BYTE threshold[8];
    for (int i = 0; i < 8; ++i) {
        // Unsigned arithmetic: an origin far off the surface still wraps.
        ULONG cx = static_cast<ULONG>(x0) + static_cast<ULONG>(i) - static_cast<ULONG>(org.x);
        ULONG cy = static_cast<ULONG>(y) - static_cast<ULONG>(org.y);
        // Screen thresholds run from 2 to 254, so gray 0 stays black and 255 white under any
        // order. Eight entries suffice since the screen repeats every 8 columns.
        threshold[i] = halftone ? static_cast<BYTE>(4 * kOrder[cy & 7][cx & 7] + 2) : BYTE{128};
    }
    LONG x = x0;
    const LONG end = x0 + n;
    int phase = 0; // (x - x0) & 7
    while (x < end) {
        const LONG at = x >> 3;
        const int first = x & 7;
        // A run of 7 from x = 5 covers bits 5 to 7 of byte 0, then bits 0 to 3 of byte 1, counted
        // from the left.
        const int last = static_cast<int>(std::min<LONG>(8, first + (end - x)));
        BYTE bits = 0, mask = 0;
        for (int b = first; b < last; ++b, ++x) {
            const BYTE m = static_cast<BYTE>(0x80 >> b);
            mask |= m;
            if (*gray++ >= threshold[phase]) {
                bits |= m;
            }
            // The phase counts from x0, as threshold does, not from the byte boundary.
            phase = (phase + 1) & 7;
        }
        // Bits outside the mask are kept, so neighbours sharing an end byte survive.
        row[at] = static_cast<BYTE>((row[at] & ~mask) | bits);
    }
}

BYTE* MonoTargetRow(const SURFOBJ* target, LONG y) {
    if (target == nullptr || target->iBitmapFormat != BMF_1BPP ||
        Stride(*target) * 8 < target->sizlBitmap.cx) {
        return nullptr;
    }
    // The surface descriptor is const here, but the row returned is writable.
    return SurfaceRow(target, y);
}

} // namespace tsengine::detail
