// DrvStrokePath and DrvLineTo: cosmetic strokes of lines, boxes and Bezier
// curves drawn by the driver; geometric (wide) pens and path fills are
// refused, for the engine to draw through the driver's fills.
#include "raster.h"
#include "lines_text.h"
#include "tsgdi.h"

using namespace tsgdi;

namespace {

// Path coordinates are 28.4 fixed point. The shift drops the fraction downward, not toward zero:
// 40 (2.5) gives 2, and -8 (-0.5) gives -1.
POINTL Pixel(POINTFIX p) {
    return POINTL{p.x >> 4, p.y >> 4};
}

// The clip list and the line attributes live for one stroke.
struct StrokeScope {
    PDEV* pdev;
    // Runs on every return after the scope is made, so a refused or aborted stroke leaves no clip
    // list or dash bitmap on the PDEV.
    ~StrokeScope() {
        ReleaseEnumClipLine(pdev);
        LineAttrs_Release(pdev);
    }
};

// Walks the path record by record. current and start live outside the loop because a subpath may
// run over several records. A geometric pen is refused at the first piece that would be drawn,
// before any pixel is touched; a path with nothing to draw gives TRUE even then.
BOOL StrokeBatches(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, PDEV* pdev, MIX mix,
                   ULONG rop4) {
    const bool geometric = pdev->line.lWidth != 0;
    POINTFIX current{0, 0}, start{0, 0};
    PATHDATA pd{};
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        more = PATHOBJ_bEnum(ppo, &pd);
        if (pd.count == 0 || pd.pptfx == nullptr) {
            // In a do-while this jumps to the test of more, so an empty last record still ends the
            // loop.
            continue;
        }
        ULONG i = 0;
        if (pd.flags & PD_BEGINSUBPATH) {
            // A closed box in a single record is drawn whole here, its fourth side included, so it
            // skips the closing step below and leaves current and start alone.
            if (pd.count == 4 && !(pd.flags & PD_BEZIERS) && (pd.flags & PD_CLOSEFIGURE) &&
                _isrightbox(pdev, pd.pptfx)) {
                if (geometric) {
                    return FALSE;
                }
                for (int k = 0; k < 4; ++k) {
                    POINTL a = Pixel(pd.pptfx[k]), b = Pixel(pd.pptfx[(k + 1) % 4]);
                    TSNTGDIDrawLine(pso, pco, pbo, a.x, a.y, b.x, b.y, nullptr, rop4);
                }
                continue;
            }
            // The first point of a new subpath is only a position, so drawing begins at index 1. A
            // continuing record begins at index 0, from the current point of the record before.
            current = start = pd.pptfx[0];
            i = 1;
        }
        if (pd.flags & PD_BEZIERS) {
            // Each curve takes three points beyond the current one: a first record of 7 points
            // holds two curves, while one of 6 leaves 5 and is refused.
            if ((pd.count - i) % 3 != 0) {
                EngSetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            for (; i + 2 < pd.count; i += 3) {
                if (geometric) {
                    return FALSE;
                }
                POINTL curve[4] = {Pixel(current), Pixel(pd.pptfx[i]), Pixel(pd.pptfx[i + 1]),
                                   Pixel(pd.pptfx[i + 2])};
                if (!TSNTGDIDrawBezierCurve(pso, pco, pbo, curve, mix)) {
                    return FALSE;
                }
                current = pd.pptfx[i + 2];
            }
        } else {
            for (; i < pd.count; ++i) {
                if (geometric) {
                    return FALSE;
                }
                POINTL a = Pixel(current), b = Pixel(pd.pptfx[i]);
                TSNTGDIDrawLine(pso, pco, pbo, a.x, a.y, b.x, b.y, nullptr, rop4);
                // Kept in fixed point, not pixels, so that the closing test below compares exact
                // positions.
                current = pd.pptfx[i];
            }
        }
        // A figure whose last point is already its start gets no closing line.
        if ((pd.flags & PD_ENDSUBPATH) && (pd.flags & PD_CLOSEFIGURE) &&
            (current.x != start.x || current.y != start.y)) {
            if (geometric) {
                return FALSE;
            }
            POINTL a = Pixel(current), b = Pixel(start);
            TSNTGDIDrawLine(pso, pco, pbo, a.x, a.y, b.x, b.y, nullptr, rop4);
            current = start;
        }
        // Line results are ignored above, so an abort during lines is noticed here, once per
        // record.
        if (pdev->ulFlags & PDEV_ABORT) {
            return FALSE;
        }
    } while (more);
    return TRUE;
}

} // namespace

extern "C" BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                       BRUSHOBJ* pbo, POINTL*, LINEATTRS* plineattrs, MIX mix) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || AbortPending(pdev, pso) || ppo == nullptr) {
        return FALSE;
    }
    RECTFX fx{};
    PATHOBJ_vGetBounds(ppo, &fx);
    // Right and bottom are exclusive in a RECTL, hence the added 1: an xRight of 40 lies in pixel
    // 2 and gives 3.
    RECTL bounds{fx.xLeft >> 4, fx.yTop >> 4, (fx.xRight >> 4) + 1, (fx.yBottom >> 4) + 1};
    const ULONG rop4 = Rop4FromMix(mix);
    // Made before the clip and the attributes are set up, so the early return below releases them
    // too.
    StrokeScope scope{pdev};
    bDoClipObj(pdev, pco, pbo, nullptr, &bounds, rop4);
    // Fails for null attributes and for a geometric width that comes out as 0.
    if (!SetLineAttrs(pdev, plineattrs, pxo)) {
        return FALSE;
    }
    return StrokeBatches(pso, ppo, pco, pbo, pdev, mix, rop4);
}

extern "C" BOOL APIENTRY DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1,
                                   LONG x2, LONG y2, RECTL* prclBounds, MIX mix) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || AbortPending(pdev, pso)) {
        return FALSE;
    }
    const ULONG rop4 = Rop4FromMix(mix);
    StrokeScope scope{pdev};
    // A solid line: no dash of an earlier stroke applies.
    LineAttrs_Release(pdev);
    bDoClipObj(pdev, pco, pbo, nullptr, prclBounds, rop4);
    // The ends are whole pixels already and need no shift. The result is FALSE when the abort flag
    // is set.
    return TSNTGDIDrawLine(pso, pco, pbo, x1, y1, x2, y2, nullptr, rop4);
}

// No argument is touched, so the engine takes over with nothing drawn and nothing to release.
extern "C" BOOL APIENTRY DrvFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return FALSE;
}

extern "C" BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*,
                                              LINEATTRS*, BRUSHOBJ*, POINTL*, MIX, FLONG) {
    return FALSE;
}
