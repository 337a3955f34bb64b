// Line attributes and dashes: the dash bitmap of a style and the dash test
// of a line pixel.
#include "lines_text.h"
#include "raster.h"

#include <cstdlib>

namespace tsgdi {

namespace {

// The dash period must fit the 16-bit cStyle: longer styles draw solid.
constexpr LONGLONG kMaxStylePixels = 0xFFFF;

BOOL AllocStyle(PDEV* pdev, ULONG cBits, BOOL fill) {
    const ULONG cj = (cBits + 7) / 8;
    if (cj == 0) {
        return FALSE;
    }
    auto* pj = static_cast<BYTE*>(EngAllocMem(0, cj, kPoolTag));
    if (pj == nullptr) {
        return FALSE; // the line stays solid
    }
    for (ULONG i = 0; i < cj; ++i) {
        pj[i] = fill ? 0xFF : 0x00;
    }
    pdev->line.pjStyle = pj;
    pdev->line.cjStyle = static_cast<USHORT>(cj);
    pdev->line.cStyle = static_cast<USHORT>(cBits);
    return TRUE;
}

} // namespace

BOOL GetBit(const BYTE* pj, ULONG cBitsPerRow, ULONG, ULONG i, ULONG row) {
    const ULONG bit = row * cBitsPerRow + i;
    return (pj[bit >> 3] >> (7 - (bit & 7))) & 1;
}

void SetBit(BYTE* pj, ULONG cBitsPerRow, ULONG, ULONG i, ULONG row, BOOL value) {
    const ULONG bit = row * cBitsPerRow + i;
    const BYTE mask = static_cast<BYTE>(0x80 >> (bit & 7));
    pj[bit >> 3] = static_cast<BYTE>(value ? pj[bit >> 3] | mask : pj[bit >> 3] & ~mask);
}

LONG EToFX(FLOATL e) {
    FLOATOBJ f;
    FLOATOBJ_SetFloat(&f, e);
    return FLOATOBJ_GetLong(&f);
}

void LineAttrs_Release(PDEV* pdev) {
    if (pdev->line.pjStyle != nullptr) {
        EngFreeMem(pdev->line.pjStyle);
    }
    pdev->line = LINESTATE{};
    pdev->ulFlags &= ~PDEV_DASHPIXELS;
}

BOOL SetLineAttrs(PDEV* pdev, LINEATTRS* pla, XFORMOBJ*) {
    // Nothing of an earlier stroke (a geometric width, a dash) carries over.
    LineAttrs_Release(pdev);
    if (pla == nullptr) {
        return FALSE;
    }
    if (pla->fl & LA_GEOMETRIC) {
        pdev->line.lWidth = EToFX(pla->elWidth.e);
        return pdev->line.lWidth != 0;
    }
    const BOOL startGap = (pla->fl & LA_STARTGAP) != 0;
    if (pla->fl & LA_ALTERNATE) {
        if (!AllocStyle(pdev, 2, !startGap)) {
            return TRUE;
        }
        SetBit(pdev->line.pjStyle, 2, 1, 1, 0, startGap);
        pdev->line.iStyleStart = static_cast<USHORT>(pla->elStyleState.l);
        pdev->line.bStyled = 1;
        return TRUE;
    }
    if (pla->cstyle == 0 || pla->pstyle == nullptr) {
        return TRUE;
    }
    const LONG unit = pdev->dmPublic.dmPrintQuality / 25;
    LONGLONG total = 0;
    for (ULONG i = 0; i < pla->cstyle; ++i) {
        const LONGLONG length = static_cast<LONGLONG>(pla->pstyle[i].l) * unit;
        if (length < 0) {
            return TRUE; // a negative entry: solid
        }
        total += length;
        if (total > kMaxStylePixels) {
            return TRUE;
        }
    }
    if (pla->cstyle & 1) {
        total += static_cast<LONGLONG>(pla->pstyle[pla->cstyle - 1].l) * unit;
    }
    if (total == 0 || total > kMaxStylePixels) {
        return TRUE;
    }
    if (!AllocStyle(pdev, static_cast<ULONG>(total), !startGap)) {
        return TRUE;
    }
    ULONG at = 0;
    for (ULONG i = 0; i < pla->cstyle; ++i) {
        const ULONG length = static_cast<ULONG>(pla->pstyle[i].l * unit);
        if (i & 1) {
            for (ULONG k = 0; k < length; ++k) {
                SetBit(pdev->line.pjStyle, pdev->line.cStyle, 1, at + k, 0, startGap);
            }
        }
        at += length;
    }
    pdev->line.iStyleStart = static_cast<USHORT>(pla->elStyleState.l * unit);
    pdev->line.bStyled = 1;
    return TRUE;
}

// The dash position of a pixel comes from its place along the line alone:
// its distance from the line's start, plus, once the stroke steps dashes by
// pixels, the pixels of the stroke's earlier lines. Clipping moves nothing.
BOOL isOnDash(PDEV* pdev, LONG x, LONG y, LONG) {
    const LINESTATE& line = pdev->line;
    if (!line.bStyled || line.cStyle == 0 || line.pjStyle == nullptr) {
        return TRUE;
    }
    // The distance along the line is taken whole and then kept to 16 bits
    // (each axis cut to 16 bits first would mix the axes past 65,536 pixels).
    const LONGLONG dx = std::llabs(static_cast<LONGLONG>(x) - line.xStyleOrigin);
    const LONGLONG dy = std::llabs(static_cast<LONGLONG>(y) - line.yStyleOrigin);
    ULONG d = static_cast<ULONG>(dx > dy ? dx : dy);
    if (pdev->ulFlags & PDEV_DASHPIXELS) {
        d += static_cast<ULONG>(line.iStylePixel);
    }
    const ULONG bit = ((d + line.iStyleStart) & 0xFFFF) % line.cStyle;
    return GetBit(line.pjStyle, line.cStyle, 1, bit, 0);
}

} // namespace tsgdi
