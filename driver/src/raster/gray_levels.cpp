// The gray rule, the tone-map rule for solid colours, and the gray maps of
// source bitmaps.
#include "halftone.h"

#include <cstring>

namespace tsgdi {

namespace {

BYTE Raised(BYTE b) {
    return static_cast<BYTE>(b <= 250 ? b + 5 : 255);
}

} // namespace

BYTE GrayOfBytes(BYTE b0, BYTE b1, BYTE b2) {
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
    BYTE level = PatIndex300[SolidGray(pdev, color)];
    return pdev->iHalftone == 1 ? Pat300[level] : Pat600[level];
}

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
    std::memset(pdev->ajGrayMap, 0, sizeof pdev->ajGrayMap);
    LONG x0 = pptlSrc->x, y0 = pptlSrc->y;
    LONG cx = psoSrc->sizlBitmap.cx, cy = psoSrc->sizlBitmap.cy;
    if (x0 < 0 || y0 < 0 || x0 >= cx || y0 >= cy) {
        return TRUE; // nothing of the source lies there
    }
    ULONGLONG need = static_cast<ULONGLONG>(cx - x0) * static_cast<ULONGLONG>(cy - y0);
    if (pdev->pjGrayBuf == nullptr || need > pdev->cjGrayBuf) {
        return FALSE;
    }
    BYTE* out = pdev->pjGrayBuf;
    for (LONG y = y0; y < cy; ++y) {
        const BYTE* row = static_cast<const BYTE*>(psoSrc->pvScan0) +
                          static_cast<LONGLONG>(y) * psoSrc->lDelta + 3 * static_cast<LONGLONG>(x0);
        for (LONG x = x0; x < cx; ++x, row += 3) {
            BYTE g = GrayOfBytes(row[0], row[1], row[2]);
            pdev->ajGrayMap[g] = g;
            *out++ = g;
        }
    }
    return TRUE;
}

} // namespace tsgdi
