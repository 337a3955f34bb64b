// EngCopyBits: a source bitmap of any format onto a 1-bit surface, a row
// span at a time: a 1-bit source pixel for pixel, deeper sources halftoned
// with the engine's own screen anchored at the surface origin, so that an
// image a driver declines still prints as one.
#include "engine_objects.h"
#include "source_gray.h"

#include <algorithm>
#include <vector>

extern "C" BOOL APIENTRY EngCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                     RECTL* prclDst, POINTL* pptlSrc) {
    tsengine::RecordDrawCall({tsengine::DrawCall::CopyBits, 0, 0, 0, psoSrc != nullptr, false,
                              prclDst ? *prclDst : RECTL{}});
    if (psoDst == nullptr || prclDst == nullptr || pptlSrc == nullptr ||
        tsengine::detail::MonoTargetRow(psoDst, 0) == nullptr) {
        return FALSE;
    }
    tsengine::detail::SourceGray source(psoSrc, pxlo, psoDst);
    if (!source.Readable()) {
        return FALSE;
    }
    // Page pixel (x, y) takes source pixel (x + dx, y + dy); only the part of
    // prclDst whose source lies in the bitmap is drawn.
    const LONGLONG dx = static_cast<LONGLONG>(pptlSrc->x) - prclDst->left;
    const LONGLONG dy = static_cast<LONGLONG>(pptlSrc->y) - prclDst->top;
    const LONGLONG left = std::max<LONGLONG>(prclDst->left, -dx);
    const LONGLONG top = std::max<LONGLONG>(prclDst->top, -dy);
    const LONGLONG right = std::min<LONGLONG>(prclDst->right, source.Width() - dx);
    const LONGLONG bottom = std::min<LONGLONG>(prclDst->bottom, source.Height() - dy);
    const bool halftone = psoSrc->iBitmapFormat != BMF_1BPP;
    std::vector<BYTE> gray;
    for (RECTL clip : tsengine::ClipRegion(pco, psoDst->sizlBitmap)) {
        // Within the clip rectangle, so within the surface, once not empty.
        const LONGLONG l64 = std::max<LONGLONG>(clip.left, left);
        const LONGLONG r64 = std::min<LONGLONG>(clip.right, right);
        const LONGLONG t64 = std::max<LONGLONG>(clip.top, top);
        const LONGLONG b64 = std::min<LONGLONG>(clip.bottom, bottom);
        if (l64 >= r64 || t64 >= b64) {
            continue;
        }
        const LONG l = static_cast<LONG>(l64), r = static_cast<LONG>(r64);
        const LONG t = static_cast<LONG>(t64), b = static_cast<LONG>(b64);
        gray.resize(static_cast<size_t>(r - l));
        for (LONG y = t; y < b; ++y) {
            BYTE* row = tsengine::detail::MonoTargetRow(psoDst, y);
            if (row == nullptr || !source.Row(static_cast<LONG>(y + dy), static_cast<LONG>(l + dx),
                                              r - l, gray.data())) {
                continue;
            }
            tsengine::detail::WriteGrayRun(row, l, y, gray.data(), r - l, halftone, POINTL{0, 0});
        }
    }
    return TRUE;
}
