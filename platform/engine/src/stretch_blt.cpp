// EngStretchBlt: a source bitmap of any format scaled onto a 1-bit surface
// by nearest pixels, a destination row at a time, halftoned with the
// engine's own screen in HALFTONE mode.
#include "engine_objects.h"
#include "source_gray.h"

#include <algorithm>
#include <vector>

namespace {

// One axis of the scaling: destination [d0, d1) onto source [s0, s1), the
// source run reversed when the two are given in opposite directions.
struct Axis {
    LONGLONG d0, d1, s0, s1;
    bool mirrored;

    Axis(LONG dA, LONG dB, LONG sA, LONG sB)
        : d0(std::min(dA, dB)), d1(std::max(dA, dB)), s0(std::min(sA, sB)), s1(std::max(sA, sB)),
          mirrored((dA > dB) != (sA > sB)) {}
    bool Empty() const { return d0 == d1 || s0 == s1; }
    // The source coordinate of destination coordinate d, from pixel centres.
    LONGLONG Source(LONGLONG d) const {
        LONGLONG k = d - d0;
        if (mirrored) {
            k = d1 - d0 - 1 - k;
        }
        // Edges up to 2^32 apart: the product needs more than 64 bits.
        return s0 + static_cast<LONGLONG>(static_cast<__int128>(2 * k + 1) * (s1 - s0) /
                                          (2 * (d1 - d0)));
    }
};

} // namespace

extern "C" BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                       CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*,
                                       POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL*,
                                       ULONG iMode) {
    tsengine::DrawCall call{tsengine::DrawCall::StretchBlt, 0, 0, 0, psoSrc != nullptr, false,
                            prclDest ? *prclDest : RECTL{}};
    call.iMode = iMode;
    tsengine::RecordDrawCall(call);
    if (psoDest == nullptr || prclDest == nullptr || prclSrc == nullptr || psoMask != nullptr ||
        tsengine::detail::MonoTargetRow(psoDest, 0) == nullptr) {
        return FALSE;
    }
    tsengine::detail::SourceGray source(psoSrc, pxlo, psoDest);
    if (!source.Readable()) {
        return FALSE;
    }
    const Axis ax(prclDest->left, prclDest->right, prclSrc->left, prclSrc->right);
    const Axis ay(prclDest->top, prclDest->bottom, prclSrc->top, prclSrc->bottom);
    if (ax.Empty() || ay.Empty()) {
        return TRUE;
    }
    const bool halftone = iMode == HALFTONE;
    const POINTL org = pptlHTOrg ? *pptlHTOrg : POINTL{0, 0};

    // The destination columns on the surface whose source column lies in the
    // bitmap: one run, as the column map is monotone.
    const LONG x0 = static_cast<LONG>(std::max<LONGLONG>(ax.d0, 0));
    const LONG x1 = static_cast<LONG>(std::min<LONGLONG>(ax.d1, psoDest->sizlBitmap.cx));
    std::vector<LONG> columns;
    LONG runLeft = x1, runRight = x0;
    LONG srcMin = source.Width(), srcMax = -1;
    for (LONG x = x0; x < x1; ++x) {
        LONGLONG sx = ax.Source(x);
        if (sx >= 0 && sx < source.Width()) {
            runLeft = std::min(runLeft, x);
            runRight = std::max(runRight, x + 1);
            srcMin = std::min(srcMin, static_cast<LONG>(sx));
            srcMax = std::max(srcMax, static_cast<LONG>(sx));
        }
        columns.push_back(static_cast<LONG>(sx));
    }
    if (runLeft >= runRight) {
        return TRUE;
    }
    const LONG y0 = static_cast<LONG>(std::max<LONGLONG>(ay.d0, 0));
    const LONG y1 = static_cast<LONG>(std::min<LONGLONG>(ay.d1, psoDest->sizlBitmap.cy));
    std::vector<BYTE> sourceRow(static_cast<size_t>(srcMax - srcMin + 1));
    std::vector<BYTE> gray(static_cast<size_t>(runRight - runLeft));
    for (RECTL clip : tsengine::ClipRegion(pco, psoDest->sizlBitmap)) {
        const LONG l = std::max(clip.left, runLeft), r = std::min(clip.right, runRight);
        const LONG t = std::max(clip.top, y0), b = std::min(clip.bottom, y1);
        if (l >= r || t >= b) {
            continue;
        }
        LONGLONG loaded = -1;
        for (LONG y = t; y < b; ++y) {
            const LONGLONG sy = ay.Source(y);
            BYTE* row = tsengine::detail::MonoTargetRow(psoDest, y);
            if (row == nullptr || sy < 0 || sy >= source.Height()) {
                continue;
            }
            if (sy != loaded) {
                if (!source.Row(static_cast<LONG>(sy), srcMin, srcMax - srcMin + 1,
                                sourceRow.data())) {
                    continue;
                }
                loaded = sy;
            }
            for (LONG x = l; x < r; ++x) {
                gray[x - l] = sourceRow[columns[x - x0] - srcMin];
            }
            tsengine::detail::WriteGrayRun(row, l, y, gray.data(), r - l, halftone, org);
        }
    }
    return TRUE;
}
