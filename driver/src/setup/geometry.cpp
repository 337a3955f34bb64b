/*
 * Computes the page geometry and device capabilities reported to the engine. FillDevCapsFix starts
 * from ggdiDefault, chooses a paper or user size, and works out its extents at 300 dpi.
 * ResizePrintableArea then applies pages per sheet and the real resolution, CalculateScaling
 * adjusts the offset, and SwapIt turns the result for landscape. These steps build on each other's
 * results in that order, and they also leave page and sheet sizes in the PDEV. Sizes pass through
 * an internal unit, of which kRealPerInch make an inch.
 */
#include "geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace tsgdi {

// Holds the values that do not depend on the page: a raster printer with one bit per pixel, and
// its colour data. FillDevCapsFix works on a copy, so this stays constant.
const GDIINFO ggdiDefault = [] {
    GDIINFO g{};
    g.ulTechnology = DT_RASPRINTER;
    g.cBitsPixel = 1;
    g.cPlanes = 1;
    g.ulNumColors = 2;
    g.ulNumPalReg = 256;
    g.ulHTPatternSize = HT_PATSIZE_8x8_M;
    g.ulHTOutputFormat = HT_FORMAT_1BPP;
    g.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    COLORINFO& c = g.ciDevice;
    c.Red = {6380, 3350, 0};
    c.Green = {2345, 6075, 0};
    c.Blue = {1410, 932, 0};
    c.Cyan = {2000, 2450, 0};
    c.Magenta = {5210, 2100, 0};
    c.Yellow = {4750, 5100, 0};
    c.AlignmentWhite = {3127, 3290, 0};
    c.RedGamma = c.GreenGamma = c.BlueGamma = 12500;
    c.MagentaInCyanDye = 585;
    c.YellowInCyanDye = 120;
    c.MagentaInYellowDye = 10000;
    return g;
}();

namespace {

// The product is formed in floating point, so v * mul may exceed a LONG without wrapping. A zero
// divisor gives 0, which covers a resolution that was never set.
LONG MulDivFloat(LONG v, LONG mul, LONG div) {
    if (div == 0) {
        return 0;
    }
    FLOATOBJ f;
    FLOATOBJ_SetLong(&f, v);
    FLOATOBJ_MulLong(&f, mul);
    FLOATOBJ_DivLong(&f, div);
    return FLOATOBJ_GetLong(&f);
}

// round(x) of the geometry: add 0.5 and truncate.
ULONG RoundRatio(double num, double den) {
    return den == 0 ? 0 : static_cast<ULONG>(num / den + 0.5);
}

// A value within the LONG range: the paper row of a damaged DEVMODE may hold
// any values, and the sizes made from it need not fit.
LONG Saturate(double v) {
    return static_cast<LONG>(std::clamp(v, static_cast<double>(std::numeric_limits<LONG>::min()),
                                        static_cast<double>(std::numeric_limits<LONG>::max())));
}

// a - b within the LONG range.
LONG Difference(LONG a, LONG b) {
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{a} - b, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
}

// Paper geometry starts at 300 dpi whatever the device resolution; ResizePrintableArea doubles it
// for the 600 dpi renderings.
LONG Px(LONG v) {
    return RealToPixel(v, 300);
}

// A printable extent below 0 (a user size smaller than its margins) is none.
ULONG Extent(LONG v) {
    return v > 0 ? static_cast<ULONG>(v) : 0;
}

// The printable area loses kUserMargin on both sides, while the offset counts it once, from the
// left and top edges.
void UserSizeGeometry(GDIINFO& g, LONG wr, LONG lr) {
    g.ptlPhysOffset = {Px(kUserMargin), Px(kUserMargin)};
    g.szlPhysSize = {Px(wr), Px(lr)};
    g.ulHorzRes = Extent(Px(wr - 2 * kUserMargin));
    g.ulVertRes = Extent(Px(lr - 2 * kUserMargin));
}

// Works in tenths of a millimetre. One side over its limit is cut to the limit, so 2100 x 2970
// becomes 1900 x 2970; with both over, a fixed 1001 x 1481 replaces the size.
void ApplyUserLimits(LONG& w, LONG& l) {
    bool wide = w > 1900;
    bool tall = l > 3550;
    if (wide && tall) {
        w = 1001;
        l = 1481;
    } else if (wide) {
        w = 1900;
    } else if (tall) {
        l = 3550;
    }
}

} // namespace

LONG RealToPixel(LONG v, LONG dpi) {
    return MulDivFloat(v, dpi, kRealPerInch);
}
LONG PixelToReal(LONG v, LONG dpi) {
    return MulDivFloat(v, kRealPerInch, dpi);
}
LONG MicronToReal(LONG v) {
    return MulDivFloat(v, kRealPerInch, 25400);
}
LONG RealToMicron(LONG v) {
    return MulDivFloat(v, 25400, kRealPerInch);
}

// Stores the size in microns, negated, from pixels and the logical resolution: 4800 pixels at 600
// dpi are 203200 microns. The logical resolution must therefore be final before this call.
void RecalculateSize(PDEV*, LONG cx, LONG cy, GDIINFO* gdi) {
    // Negated as unsigned: a size that saturates at the LONG minimum has no
    // signed negation.
    gdi->ulHorzSize =
        0u - static_cast<ULONG>(MulDivFloat(cx, 25400, static_cast<LONG>(gdi->ulLogPixelsX)));
    gdi->ulVertSize =
        0u - static_cast<ULONG>(MulDivFloat(cy, 25400, static_cast<LONG>(gdi->ulLogPixelsY)));
}

// Adapts the physical size and offset to a changed logical resolution or page count. w2 and h2
// matter only for two pages per sheet with the option bit clear, so other callers pass 0.
void TunePhysSizeForMSWord(GDIINFO* gdi, PDEV* pdev, ULONG w2, ULONG h2) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    POINTL& off = gdi->ptlPhysOffset;
    SIZEL& size = gdi->szlPhysSize;
    if (priv.wOptions & 0x1000) {
        // Leaves the sizes alone when no resolution is set, as it is the divisor below.
        LONG res = priv.wResolution;
        if (res == 0) {
            return;
        }
        auto scale = [&](LONG v, ULONG log) {
            return static_cast<LONG>(
                static_cast<SHORT>(Saturate(static_cast<double>(v) * log / res)));
        };
        off.x = scale(off.x, gdi->ulLogPixelsX);
        size.cx = scale(size.cx, gdi->ulLogPixelsX);
        off.y = scale(off.y, gdi->ulLogPixelsY);
        size.cy = scale(size.cy, gdi->ulLogPixelsY);
        return;
    }
    if (priv.wNup == 2) {
        auto scale = [](LONG v, ULONG num, ULONG den) {
            return den == 0 ? 0 : Saturate(static_cast<double>(v) * num / den + 0.5);
        };
        // Scales by new over old printable extent, so gdi must still hold the old extents;
        // ResizePrintableArea stores w2 and h2 only after this call.
        size.cx = scale(size.cx, w2, gdi->ulHorzRes);
        off.x = scale(off.x, w2, gdi->ulHorzRes);
        size.cy = scale(size.cy, h2, gdi->ulVertRes);
        off.y = scale(off.y, h2, gdi->ulVertRes);
    } else if (priv.wNup == 4) {
        size.cx /= 2;
        size.cy /= 2;
        off.x /= 2;
        off.y /= 2;
    }
}

void ResizePrintableArea(GDIINFO* gdi, PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    ULONG w = gdi->ulHorzRes;
    ULONG h = gdi->ulVertRes;
    switch (priv.wNup) {
    case 1:
        TunePhysSizeForMSWord(gdi, pdev, 0, 0);
        break;
    case 2: {
        ULONG w2, h2;
        // Fits a turned page into half the sheet with its proportions kept; the test tells which
        // side limits it. For w = 2400 and h = 3200, 11.52 million exceeds 10.24 million, so w2 =
        // 1600 and h2 = 2133. Doubles keep the squares from overflowing.
        if (2.0 * w * w > static_cast<double>(h) * h) {
            w2 = h / 2;
            h2 = RoundRatio(static_cast<double>(h) * h, 2.0 * w);
        } else {
            w2 = RoundRatio(static_cast<double>(w) * w, h);
            h2 = w;
        }
        // The resolution shrinks by the same ratio as the page, so the page keeps its logical size
        // in inches: 600 * 1600 / 2400 gives 400.
        gdi->ulLogPixelsX = RoundRatio(static_cast<double>(gdi->ulLogPixelsX) * w2, w);
        gdi->ulLogPixelsY = RoundRatio(static_cast<double>(gdi->ulLogPixelsY) * h2, h);
        TunePhysSizeForMSWord(gdi, pdev, w2, h2);
        gdi->ulHorzRes = w2;
        gdi->ulVertRes = h2;
        break;
    }
    case 4:
        gdi->ulLogPixelsX /= 2;
        gdi->ulLogPixelsY /= 2;
        gdi->ulHorzRes /= 2;
        gdi->ulVertRes /= 2;
        TunePhysSizeForMSWord(gdi, pdev, 0, 0);
        break;
    default:
        break;
    }
    // These two modes render at 600 dpi, twice the 300 dpi base used so far.
    if (priv.wResolution == 600 || priv.wResolution == 1260) {
        gdi->ulHorzRes *= 2;
        gdi->ulVertRes *= 2;
        gdi->ptlPhysOffset.x = Saturate(2.0 * gdi->ptlPhysOffset.x);
        gdi->ptlPhysOffset.y = Saturate(2.0 * gdi->ptlPhysOffset.y);
        gdi->szlPhysSize.cx = Saturate(2.0 * gdi->szlPhysSize.cx);
        gdi->szlPhysSize.cy = Saturate(2.0 * gdi->szlPhysSize.cy);
    }
    // Rounds down to a multiple of 32, for example 4810 to 4800, so that a one-bit row fills whole
    // 32-bit words. It follows the doubling and precedes RecalculateSize, so the reported size and
    // the PDEV's page match the rounded extent.
    gdi->ulHorzRes &= ~31u;
    gdi->ulVertRes &= ~31u;
    RecalculateSize(pdev, static_cast<LONG>(gdi->ulHorzRes), static_cast<LONG>(gdi->ulVertRes),
                    gdi);
    pdev->cxPage = static_cast<LONG>(gdi->ulHorzRes);
    pdev->cyPage = static_cast<LONG>(gdi->ulVertRes);
}

// Only the offset is scaled here; the logical resolution already contains the scale through
// ulScaledQuality.
void CalculateScaling(PDEV* pdev, GDIINFO* gdi) {
    LONG s = pdev->dmPublic.dmScale;
    auto scale = [s](LONG v) { return Saturate(static_cast<double>(v) * s / 100.0); };
    if (s != 100) {
        gdi->ptlPhysOffset.x = scale(gdi->ptlPhysOffset.x);
        gdi->ptlPhysOffset.y = scale(gdi->ptlPhysOffset.y);
    }
}

// Exchanges each horizontal value with its vertical partner, including the page size
// ResizePrintableArea put into the PDEV, so it must run after that. A second call would undo the
// first.
void SwapIt(GDIINFO* gdi, PDEV* pdev) {
    std::swap(gdi->szlPhysSize.cx, gdi->szlPhysSize.cy);
    std::swap(gdi->ptlPhysOffset.x, gdi->ptlPhysOffset.y);
    std::swap(gdi->ulHorzSize, gdi->ulVertSize);
    std::swap(gdi->ulHorzRes, gdi->ulVertRes);
    std::swap(gdi->ulLogPixelsX, gdi->ulLogPixelsY);
    std::swap(gdi->ulAspectX, gdi->ulAspectY);
    std::swap(pdev->cxPage, pdev->cyPage);
}

BOOL FillDevCapsFix(PDEV* pdev, ULONG* pdevcaps, ULONG cj) {
    GDIINFO g = ggdiDefault;
    g.ulVersion = 0x400;
    DEVMODEW& dm = pdev->dmPublic;
    PrivateDevmode& priv = pdev->dmPrivate;
    const PAPERINFO& info = Driver().PaperInfo;

    if (dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) {
        pdev->bCustomPaperSize = TRUE;
        LONG w = dm.dmPaperWidth;
        LONG l = dm.dmPaperLength;
        // Taken before ApplyUserLimits changes w and l, so it reflects the size the caller asked
        // for.
        bool within = w <= 1900 && l <= 3550;
        ApplyUserLimits(w, l);
        LONG code = priv.CurrentPaper.printerPaperCode;
        if (within && (code == 13 || code == 21)) {
            pdev->iPaper = static_cast<ULONG>(code);
            pdev->ulFlags |= PDEV_CUSTOMPAPER;
            pdev->bCustomPaperSize = FALSE;
        }
        // Tenths of a millimetre times 100 are microns.
        LONG wr = MicronToReal(w * 100);
        LONG lr = MicronToReal(l * 100);
        const PaperRecord* same = nullptr;
        for (ULONG i = 0; i < info.cPapers && same == nullptr; ++i) {
            // The user-size row names no paper of its own.
            if (info.aPapers[i].paperId != DMPAPER_USER && info.aPapers[i].width == wr &&
                info.aPapers[i].length == lr) {
                same = &info.aPapers[i];
            }
        }
        // Setting DM_PAPERSIZE sends a matched size through the next block, which takes the
        // geometry from the table row and clears bCustomPaperSize again.
        if (same != nullptr) {
            // The size of a paper of the table is that paper.
            priv.CurrentPaper = *same;
            dm.dmPaperSize = static_cast<SHORT>(same->paperId);
            dm.dmFields |= DM_PAPERSIZE;
        } else {
            if (!(pdev->ulFlags & PDEV_CUSTOMPAPER)) {
                pdev->iPaper = kCustomPaperIndex;
            }
            UserSizeGeometry(g, wr, lr);
        }
    }
    // Deliberately not an else branch, since the block above may have just set this bit.
    if (dm.dmFields & DM_PAPERSIZE) {
        if (dm.dmPaperSize == DMPAPER_USER) {
            pdev->iPaper = kCustomPaperIndex;
            LONG w = priv.wCustomWidth;
            LONG l = priv.wCustomLength;
            ApplyUserLimits(w, l);
            UserSizeGeometry(g, MicronToReal(w * 100), MicronToReal(l * 100));
            pdev->bCustomPaperSize = TRUE;
        } else {
            // The custom index stays in place if the paper number is not found in Paper95RLQ;
            // otherwise iPaper is the row's position there.
            pdev->iPaper = kCustomPaperIndex;
            ULONG rows = std::min<ULONG>(info.cPapers, kPaperRows);
            for (ULONG i = 0; i < rows; ++i) {
                if (Paper95RLQ[i][0] == dm.dmPaperSize) {
                    pdev->iPaper = i;
                    break;
                }
            }
            const PaperRecord& p = priv.CurrentPaper;
            g.ulHorzRes = Extent(Px(Difference(p.imageableRight, p.imageableLeft)));
            g.ulVertRes = Extent(Px(Difference(p.imageableTop, p.imageableBottom)));
            // Paper coordinates rise from the bottom edge while the offset counts from the top: a
            // length of 100 with its imageable top at 95 gives 5.
            g.ptlPhysOffset = {Px(p.imageableLeft), Px(Difference(p.length, p.imageableTop))};
            g.szlPhysSize = {Px(p.width), Px(p.length)};
            pdev->bCustomPaperSize = FALSE;
        }
    }

    ULONG quality = dm.dmPrintQuality > 0 ? static_cast<ULONG>(dm.dmPrintQuality) : 0;
    g.ulDACRed = g.ulDACGreen = g.ulDACBlue = 0;
    g.flRaster = 0;
    g.ulLogPixelsX = g.ulLogPixelsY = pdev->ulScaledQuality;
    g.xStyleStep = g.yStyleStep = 1;
    g.ulAspectX = g.ulAspectY = quality;
    // The diagonal is the quality times about the square root of 2, in integers: 600 gives 848.
    g.ulAspectXY = quality * 1414 / 1000;
    g.denStyleStep = static_cast<LONG>(quality / 25);
    g.ulDevicePelsDPI = 0;

    ResizePrintableArea(&g, pdev);
    CalculateScaling(pdev, &g);
    if (priv.bLsOrientation) {
        SwapIt(&g, pdev);
    }
    // The sheet is composed from final pages, already swapped for landscape. Two pages lie side by
    // side in portrait and one above the other in landscape: portrait pages of 1600 x 2112 make a
    // sheet of 3200 x 2112.
    switch (priv.wNup) {
    case 4:
        pdev->cxSheet = 2 * pdev->cxPage;
        pdev->cySheet = 2 * pdev->cyPage;
        break;
    case 2:
        pdev->cxSheet = priv.bLsOrientation ? pdev->cxPage : 2 * pdev->cxPage;
        pdev->cySheet = priv.bLsOrientation ? 2 * pdev->cyPage : pdev->cyPage;
        break;
    default:
        pdev->cxSheet = pdev->cxPage;
        pdev->cySheet = pdev->cyPage;
        break;
    }
    if (pdevcaps != nullptr) {
        // A caller with a smaller structure gets just its leading part. With a null pointer only
        // the PDEV is updated.
        std::memcpy(pdevcaps, &g, std::min<size_t>(cj, sizeof g));
    }
    return TRUE;
}

} // namespace tsgdi
