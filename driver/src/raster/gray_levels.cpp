// The gray rule, the tone-map rule for solid colours, and the gray maps of
// source bitmaps.
#include "halftone.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsgdi {

namespace {

// Turns colours into gray levels and applies those levels to solid fills and source bitmaps.
// Single colours and whole rows follow the same rule: each byte is raised by 5, weighted and
// summed, and the sum is divided by 16. Solid colours may then pass the device's tone map before a
// fill pattern is picked. Bitmaps instead leave their gray bytes in pjGrayBuf and the levels they
// use in ajGrayMap, both held in the PDEV, so a later conversion overwrites an earlier one.
BYTE Raised(BYTE b) {
    return static_cast<BYTE>(b <= 250 ? b + 5 : 255);
}

// The gray bytes of n 24-bit pixels: the bytes raised by 5 (saturating) and
// weighted 5, 9, 2 by position; sixteen pixels at a time with SSE2.
void GrayRow(const BYTE* row, LONG n, BYTE* out) {
    // Shared by both loops: the scalar loop finishes the up to 15 pixels that the SSE2 loop
    // leaves, or does the whole row without SSE2.
    LONG i = 0;
#if defined(__SSE2__)
    // Eight words are not a multiple of three bytes, so the 5, 9, 2 cycle starts at a different
    // place in each vector. The six vectors cover the 48 bytes of 16 pixels, after which the cycle
    // begins again.
    alignas(16) static constexpr USHORT kWeights[6][8] = {
        {5, 9, 2, 5, 9, 2, 5, 9}, {2, 5, 9, 2, 5, 9, 2, 5}, {9, 2, 5, 9, 2, 5, 9, 2},
        {5, 9, 2, 5, 9, 2, 5, 9}, {2, 5, 9, 2, 5, 9, 2, 5}, {9, 2, 5, 9, 2, 5, 9, 2},
    };
    const __m128i five = _mm_set1_epi8(5), zero = _mm_setzero_si128();
    alignas(16) USHORT weighted[48];
    // A step needs 16 whole pixels, so its three 16-byte loads stay within the row.
    for (; i + 16 <= n; i += 16) {
        const BYTE* p = row + 3 * i;
        for (int k = 0; k < 3; ++k) {
            const __m128i raised =
                _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)), five);
            // Bytes are widened to 16 bits first, as a product can reach 9 * 255 = 2295.
            const __m128i lo =
                _mm_mullo_epi16(_mm_unpacklo_epi8(raised, zero),
                                _mm_load_si128(reinterpret_cast<const __m128i*>(kWeights[2 * k])));
            const __m128i hi = _mm_mullo_epi16(
                _mm_unpackhi_epi8(raised, zero),
                _mm_load_si128(reinterpret_cast<const __m128i*>(kWeights[2 * k + 1])));
            _mm_store_si128(reinterpret_cast<__m128i*>(weighted + 16 * k), lo);
            _mm_store_si128(reinterpret_cast<__m128i*>(weighted + 16 * k + 8), hi);
        }
        for (int q = 0; q < 16; ++q) {
            out[i + q] = static_cast<BYTE>(
                (weighted[3 * q] + weighted[3 * q + 1] + weighted[3 * q + 2]) >> 4);
        }
    }
#endif
    for (; i < n; ++i) {
        out[i] = GrayOfBytes(row[3 * i], row[3 * i + 1], row[3 * i + 2]);
    }
}

} // namespace

BYTE GrayOfBytes(BYTE b0, BYTE b1, BYTE b2) {
    // The weights add up to 16, so the shift by 4 brings the sum back to a byte. Bytes 255, 0, 0
    // give (1275 + 45 + 10) >> 4 = 83; three zero bytes give 5, the lowest result.
    return static_cast<BYTE>((5 * Raised(b0) + 9 * Raised(b1) + 2 * Raised(b2)) >> 4);
}

BYTE GrayOfColor(ULONG color) {
    return GrayOfBytes(static_cast<BYTE>(color), static_cast<BYTE>(color >> 8),
                       static_cast<BYTE>(color >> 16));
}

bool ToneChanged(const PDEV* pdev) {
    return pdev->dmPrivate.wBrightness != 50 || pdev->dmPrivate.wContrast != 50;
}

BYTE SolidGray(const PDEV* pdev, ULONG color) {
    BYTE g = GrayOfColor(color);
    // The page is always 1-bit, so only the tone settings decide.
    return ToneChanged(pdev) && pdev->cBitsPerPel == 1 ? pdev->ajToneMap[g] : g;
}

const std::array<BYTE, 32>& SolidFillPattern(const PDEV* pdev, ULONG color) {
    // PatIndex300 serves both families, since Pat300 and Pat600 have the same 129 levels.
    BYTE level = PatIndex300[SolidGray(pdev, color)];
    return pdev->iHalftone == 1 ? Pat300[level] : Pat600[level];
}

// Entries past the end of the colour table keep their earlier values.
void BuildGrayMap(XLATEOBJ* pxlo, BYTE* gray) {
    if (pxlo == nullptr || gray == nullptr || pxlo->iSrcType == PAL_RGB ||
        pxlo->iSrcType == PAL_BGR || pxlo->pulXlate == nullptr) {
        return;
    }
    // The map has 256 entries whatever the table claims.
    ULONG n = pxlo->cEntries < 256 ? pxlo->cEntries : 256;
    for (ULONG i = 0; i < n; ++i) {
        gray[i] = GrayOfColor(pxlo->pulXlate[i]);
    }
}

BOOL ConvertToGrayAndBuildGrayMap(SURFOBJ* psoSrc, RECTL*, POINTL* pptlSrc, PDEV* pdev) {
    if (psoSrc == nullptr || pptlSrc == nullptr || pdev == nullptr ||
        psoSrc->iBitmapFormat != BMF_24BPP || psoSrc->pvScan0 == nullptr) {
        return FALSE;
    }
    // Cleared before the bounds test, so a start point outside the source leaves an empty map.
    std::memset(pdev->ajGrayMap, 0, sizeof pdev->ajGrayMap);
    LONG x0 = pptlSrc->x, y0 = pptlSrc->y;
    LONG cx = psoSrc->sizlBitmap.cx, cy = psoSrc->sizlBitmap.cy;
    if (x0 < 0 || y0 < 0 || x0 >= cx || y0 >= cy) {
        return TRUE; // nothing of the source lies there
    }
    // Checked in 64 bits before the first byte is written. Rows are packed without padding: a
    // 100-pixel source from x = 10 takes 90 bytes a row.
    ULONGLONG need = static_cast<ULONGLONG>(cx - x0) * static_cast<ULONGLONG>(cy - y0);
    if (pdev->pjGrayBuf == nullptr || need > pdev->cjGrayBuf) {
        return FALSE;
    }
    // A row is converted, then its levels are marked present.
    bool present[256] = {};
    BYTE* out = pdev->pjGrayBuf;
    const LONG n = cx - x0;
    for (LONG y = y0; y < cy; ++y, out += n) {
        // The signed lDelta also walks bottom-up bitmaps, where pvScan0 is the top row and the
        // stride is negative.
        const BYTE* row = static_cast<const BYTE*>(psoSrc->pvScan0) +
                          static_cast<LONGLONG>(y) * psoSrc->lDelta + 3 * static_cast<LONGLONG>(x0);
        GrayRow(row, n, out);
        for (LONG i = 0; i < n; ++i) {
            present[out[i]] = true;
        }
    }
    for (int g = 0; g < 256; ++g) {
        if (present[g]) {
            pdev->ajGrayMap[g] = static_cast<BYTE>(g);
        }
    }
    return TRUE;
}

} // namespace tsgdi
