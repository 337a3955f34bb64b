// EngTextOut: the opaque rectangle, the glyphs' set pixels and the extra
// rectangles (underline, strike-out), each cut to the clip region and painted
// through the driver's fills.
#include "region_paint.h"

namespace {

// The set pixels of a glyph at its place, a run of a row at a time.
void GlyphRuns(const GLYPHBITS* gb, POINTL at, std::vector<RECTL>* out) {
    LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
    if (cx <= 0 || cy <= 0) {
        return;
    }
    // Glyph rows are padded to whole bytes only: 9 pixels take 2 bytes, not 4.
    const LONG stride = (cx + 7) / 8;
    // ptlOrigin is the offset from the glyph's position to the top left of its bitmap.
    LONG x0 = at.x + gb->ptlOrigin.x, y0 = at.y + gb->ptlOrigin.y;
    for (LONG j = 0; j < cy; ++j) {
        const BYTE* row = gb->aj + j * stride;
        LONG k = 0;
        while (k < cx) {
            // The leftmost pixel is the high bit: k = 10 reads bit 5 of byte 1.
            if (!((row[k >> 3] >> (7 - (k & 7))) & 1)) {
                ++k;
                continue;
            }
            LONG start = k;
            while (k < cx && ((row[k >> 3] >> (7 - (k & 7))) & 1)) {
                ++k;
            }
            // The right edge is exclusive: a row byte of 0x70 gives start = 1 and k = 4, three
            // pixels.
            out->push_back(RECTL{x0 + start, y0 + j, x0 + k, y0 + j + 1});
        }
    }
}

// Glyph data already attached to the position is preferred, and the font is asked only without it.
// On null the caller skips the glyph and goes on with the rest.
const GLYPHBITS* BitsOf(FONTOBJ* pfo, const GLYPHPOS& gp) {
    if (gp.pgdf != nullptr && gp.pgdf->pgb != nullptr) {
        return gp.pgdf->pgb;
    }
    HGLYPH hg = gp.hg;
    PVOID data = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &data) != 1 || data == nullptr) {
        return nullptr;
    }
    return static_cast<GLYPHDATA*>(data)->gdf.pgb;
}

} // namespace

// Paints in a fixed order, background, glyphs, then extra rectangles, since later paint covers
// earlier. A failed step returns FALSE and leaves what was already painted.
extern "C" BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                    RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                    BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    using tsengine::detail::ClipShape;
    using tsengine::detail::PaintRegion;
    if (pso == nullptr || pstro == nullptr || EngCheckAbort(pso)) {
        return FALSE;
    }
    const SIZEL size = pso->sizlBitmap;
    constexpr MIX kCopyPen = 0x0D0D;
    if (mix == 0) {
        mix = kCopyPen;
    }
    // The background needs both a rectangle and a brush, and is painted with kCopyPen whatever mix
    // was passed.
    if (prclOpaque != nullptr && pboOpaque != nullptr &&
        !PaintRegion(pso, ClipShape({*prclOpaque}, pco, size), pboOpaque, pptlOrg, kCopyPen)) {
        return FALSE;
    }
    std::vector<RECTL> glyphs;
    auto add = [&](const GLYPHPOS* gp, ULONG n) {
        for (ULONG i = 0; i < n; ++i) {
            if (const GLYPHBITS* gb = BitsOf(pfo, gp[i])) {
                GlyphRuns(gb, gp[i].ptl, &glyphs);
            }
        }
    };
    // A non-null pgp already holds the positions of the whole string; otherwise they are fetched
    // in batches, from the start.
    if (pstro->pgp != nullptr) {
        add(pstro->pgp, pstro->cGlyphs);
    } else {
        STROBJ_vEnumStart(pstro);
        BOOL more;
        do {
            // Reset for each batch, so that a call which delivers nothing does not add the
            // previous glyphs again.
            ULONG n = 0;
            GLYPHPOS* gp = nullptr;
            more = STROBJ_bEnum(pstro, &n, &gp);
            if (gp != nullptr) {
                add(gp, n);
            }
        } while (more);
    }
    // The runs of the whole string are gathered first and painted in one call.
    if (!PaintRegion(pso, ClipShape(glyphs, pco, size), pboFore, pptlOrg, mix)) {
        return FALSE;
    }
    if (prclExtra != nullptr) {
        std::vector<RECTL> extra;
        // At most a few rectangles (underline, strike-out) before the empty one.
        for (const RECTL* r = prclExtra; r->left | r->top | r->right | r->bottom; ++r) {
            extra.push_back(*r);
        }
        return PaintRegion(pso, ClipShape(extra, pco, size), pboFore, pptlOrg, mix);
    }
    return TRUE;
}
