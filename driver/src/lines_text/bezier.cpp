// Cubic Bezier curves: midpoint subdivision on the PDEV's fixed stack until
// every leg of the control polygon is within the flatness, then the legs.
#include "lines_text.h"
#include "raster.h"

#include <cstdlib>

namespace tsgdi {

// Emptying the stack also drops whatever a curve that ended early left on it. n must stay below 16
// for the shifted value to fit the USHORT; n = 1 gives a flatness of 2.
void BezierInit(PDEV* pdev, ULONG n) {
    pdev->bezier.usFlatness = static_cast<USHORT>(1u << n);
    pdev->bezier.cPoints = 0;
}

// Room for all four points is checked before the first is stored, so a refused push leaves the
// stack as it was.
BOOL PushBezierPoint(PDEV* pdev, const POINTL* pptl) {
    BEZIERSTACK& s = pdev->bezier;
    if (s.cPoints + 4u > kBezierPoints) {
        return FALSE;
    }
    for (int i = 0; i < 4; ++i) {
        s.aptl[s.cPoints++] = pptl[i];
    }
    return TRUE;
}

BOOL PopBezierPoint(PDEV* pdev, POINTL* pptl) {
    BEZIERSTACK& s = pdev->bezier;
    if (s.cPoints < 4) {
        return FALSE;
    }
    // The count drops first and the points are then read upward, so they come back in the order
    // they were pushed.
    s.cPoints = static_cast<USHORT>(s.cPoints - 4);
    for (int i = 0; i < 4; ++i) {
        pptl[i] = s.aptl[s.cPoints + i];
    }
    return TRUE;
}

// Each axis is compared on its own and the limit is included: at flatness 2, (0,0) and (2,2) are
// near, (0,0) and (3,0) are not.
BOOL isNearest(PDEV* pdev, POINTL p, POINTL q) {
    const long f = pdev->bezier.usFlatness;
    return std::labs(static_cast<long>(p.x) - q.x) <= f &&
           std::labs(static_cast<long>(p.y) - q.y) <= f;
}

// The first side must be horizontal; a box that starts with a vertical side gives FALSE and is
// stroked as ordinary lines.
BOOL _isrightbox(PDEV*, const POINTFIX* p) {
    return p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
}

BOOL TSNTGDIDrawBezierLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* pptl,
                           ULONG rop4) {
    BOOL r = TRUE;
    for (int i = 0; i < 3; ++i) {
        const POINTL a = pptl[i], b = pptl[i + 1];
        // A leg without length goes to TSNTGDIDrawPixels, whose walk then has no steps and draws
        // nothing, where TSNTGDIDrawLine could paint a one-pixel rectangle.
        r = a.x == b.x && a.y == b.y
                ? TSNTGDIDrawPixels(pso, pco, pbo, a.x, a.y, b.x, b.y, rop4)
                : TSNTGDIDrawLine(pso, pco, pbo, a.x, a.y, b.x, b.y, nullptr, rop4);
    }
    return r;
}

BOOL TSNTGDIDrawBezierCurve(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* pptl,
                            MIX mix) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr) {
        return FALSE;
    }
    const ULONG rop4 = Rop4FromMix(mix);
    BezierInit(pdev, 1);
    if (!PushBezierPoint(pdev, pptl)) {
        return FALSE;
    }
    POINTL p[4];
    while (PopBezierPoint(pdev, p)) {
        if (isNearest(pdev, p[0], p[1]) && isNearest(pdev, p[1], p[2]) &&
            isNearest(pdev, p[2], p[3])) {
            TSNTGDIDrawBezierLine(pso, pco, pbo, p, rop4);
            // The results of the legs are not used; the flag tells of an abort in any of them.
            if (pdev->ulFlags & PDEV_ABORT) {
                return FALSE;
            }
            continue;
        }
        // Integer midpoints, truncated toward zero, without overflow.
        auto mid = [](POINTL a, POINTL b) {
            return POINTL{static_cast<LONG>((static_cast<LONGLONG>(a.x) + b.x) / 2),
                          static_cast<LONG>((static_cast<LONGLONG>(a.y) + b.y) / 2)};
        };
        // Heights 0, 8, 8, 0 give m01 4, m12 8, m23 4, then 6 and 6, and m0123 6. The halves are
        // 0, 4, 6, 6 and 6, 6, 4, 0, sharing the point m0123, so they meet without a gap.
        const POINTL m01 = mid(p[0], p[1]), m12 = mid(p[1], p[2]), m23 = mid(p[2], p[3]);
        const POINTL m012 = mid(m01, m12), m123 = mid(m12, m23), m0123 = mid(m012, m123);
        const POINTL first[4] = {p[0], m01, m012, m0123};
        const POINTL second[4] = {m0123, m123, m23, p[3]};
        // The second half ends on top and is drawn before the first. A split takes one curve off
        // and puts two on, so the stack grows by one curve a level.
        if (!PushBezierPoint(pdev, first) || !PushBezierPoint(pdev, second)) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace tsgdi
