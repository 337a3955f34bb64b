// Text: DrvGetGlyphMode asks for glyph bits, DrvTextOut paints the opaque
// rectangle, pastes each visible glyph into the page bitmap (black clears the
// page bits, other colours are halftoned at the page position) and fills the
// underline and strike-out rectangles. Glyph pixels are tested against the
// clip region itself, so text never paints outside a complex clip. Text with
// a pattern brush is handed to the engine, which paints the glyph masks
// through the driver's fills.
#include "raster.h"
#include "lines_text.h"
#include "tsgdi.h"

#include <algorithm>

using namespace tsgdi;

namespace {

constexpr ULONG kPatCopy = 0xF0F0;

const GLYPHBITS* GlyphBitsOf(FONTOBJ* pfo, GLYPHPOS* pgp) {
    if (pgp->pgdf != nullptr && pgp->pgdf->pgb != nullptr) {
        return pgp->pgdf->pgb;
    }
    HGLYPH hg = pgp->hg;
    PVOID data = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, &data) != 1 || data == nullptr) {
        return nullptr;
    }
    return static_cast<GLYPHDATA*>(data)->gdf.pgb;
}

RECTL ClipBounds(const PDEV* pdev, const CLIPOBJ* pco) {
    return pco != nullptr ? pco->rclBounds : RECTL{0, 0, pdev->cxPage, pdev->cyPage};
}

// The columns [left, right) of page row y that the clip lets through, in
// order; with no clip list the clip bounds. Calls put(left, right) for each.
template <typename Put>
void ClipSpans(const PDEV* pdev, const RECTL& bounds, LONG y, LONG left, LONG right, Put put) {
    left = std::max(left, bounds.left);
    right = std::min(right, bounds.right);
    if (left >= right || y < bounds.top || y >= bounds.bottom) {
        return;
    }
    if (!pdev->clip.bPresent) {
        put(left, right);
        return;
    }
    for (ULONG i = 0; i < pdev->clip.c && pdev->clip.prcl != nullptr; ++i) {
        const RECTL& r = pdev->clip.prcl[i];
        if (y >= r.top && y < r.bottom) {
            LONG l = std::max(left, r.left), rr = std::min(right, r.right);
            if (l < rr) {
                put(l, rr);
            }
        }
    }
}

// How one set glyph pixel becomes page pixels.
struct Ink {
    bool black = true;
    BYTE gray = 0;
    ULONG iHalftone = 1;

    bool WhiteAt(LONG x, LONG y) const {
        if (iHalftone == 1) {
            return gray >= Port300Screen[(y & 15) * 16 + (x & 15)];
        }
        const size_t at = static_cast<size_t>(GrayMap75x45[gray]) * 18 + (y % 6) * 3 + (x % 24) / 8;
        return (Pattern75x45P2[at] >> (7 - (x & 7))) & 1;
    }
};

// Glyph row bits k in [k0, k1) onto page row `row` from page column x.
void PasteRow(const Ink& ink, BYTE* row, LONG y, const BYTE* g, LONG x, LONG k0, LONG k1) {
    if (ink.black) {
        for (LONG b = k0 >> 3; b <= (k1 - 1) >> 3; ++b) {
            BYTE bits = g[b];
            const LONG first = b * 8;
            if (first < k0) {
                bits &= static_cast<BYTE>(0xFF >> (k0 - first));
            }
            if (first + 8 > k1) {
                bits &= static_cast<BYTE>(0xFF << (first + 8 - k1));
            }
            if (bits == 0) {
                continue;
            }
            const LONG col = x + first;
            const LONG byte = col >> 3, shift = col & 7;
            if (BYTE hi = static_cast<BYTE>(bits >> shift)) {
                row[byte] &= static_cast<BYTE>(~hi);
            }
            if (shift != 0) {
                if (BYTE lo = static_cast<BYTE>(bits << (8 - shift))) {
                    row[byte + 1] &= static_cast<BYTE>(~lo);
                }
            }
        }
        return;
    }
    for (LONG k = k0; k < k1; ++k) {
        if (!((g[k >> 3] >> (7 - (k & 7))) & 1)) {
            continue;
        }
        const LONG col = x + k;
        const BYTE mask = static_cast<BYTE>(0x80 >> (col & 7));
        BYTE& page = row[col >> 3];
        page = static_cast<BYTE>(ink.WhiteAt(col, y) ? page | mask : page & ~mask);
    }
}

void Paste(PDEV* pdev, FONTOBJ* pfo, CLIPOBJ* pco, GLYPHPOS* pgp, const Ink& ink) {
    const GLYPHBITS* gb = GlyphBitsOf(pfo, pgp);
    if (gb == nullptr || gb->sizlBitmap.cx < 1 || gb->sizlBitmap.cy < 1 ||
        pdev->pjPageBits == nullptr) {
        return;
    }
    const LONG x = pgp->ptl.x + gb->ptlOrigin.x, y = pgp->ptl.y + gb->ptlOrigin.y;
    const LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
    const LONG stride = (cx + 7) / 8;
    RECTL bounds = ClipBounds(pdev, pco);
    // The page as far as its rows hold pixels.
    bounds.left = std::max<LONG>(bounds.left, 0);
    bounds.top = std::max<LONG>(bounds.top, 0);
    bounds.right = std::min<LONG>(bounds.right, std::min<LONG>(pdev->cxPage, pdev->lDelta * 8));
    bounds.bottom = std::min<LONG>(
        bounds.bottom,
        std::min<LONG>(pdev->cyPage,
                       pdev->lDelta > 0 ? static_cast<LONG>(pdev->cjPageBits / pdev->lDelta) : 0));
    for (LONG j = 0; j < cy; ++j) {
        if (AbortPending(pdev, pdev->psoCurrent)) {
            return;
        }
        const LONG py = y + j;
        BYTE* row = pdev->pjPageBits + static_cast<size_t>(py) * pdev->lDelta;
        const BYTE* g = gb->aj + static_cast<size_t>(j) * stride;
        ClipSpans(pdev, bounds, py, x, x + cx,
                  [&](LONG l, LONG r) { PasteRow(ink, row, py, g, x, l - x, r - x); });
    }
}

// Every glyph of the string, the last batch of an enumeration included.
template <typename Each> void ForEachGlyph(STROBJ* pstro, Each each) {
    if (pstro->pgp != nullptr) {
        for (ULONG i = 0; i < pstro->cGlyphs; ++i) {
            each(&pstro->pgp[i]);
        }
        return;
    }
    STROBJ_vEnumStart(pstro);
    BOOL more;
    do {
        ULONG c = 0;
        GLYPHPOS* pgp = nullptr;
        more = STROBJ_bEnum(pstro, &c, &pgp);
        for (ULONG i = 0; pgp != nullptr && i < c; ++i) {
            each(&pgp[i]);
        }
    } while (more);
}

bool Visible(PDEV* pdev, FONTOBJ* pfo, CLIPOBJ* pco, GLYPHPOS* pgp) {
    const GLYPHBITS* gb = GlyphBitsOf(pfo, pgp);
    if (gb == nullptr) {
        return false;
    }
    const LONG x = pgp->ptl.x + gb->ptlOrigin.x, y = pgp->ptl.y + gb->ptlOrigin.y;
    const RECTL b = ClipBounds(pdev, pco);
    return x < b.right && x + gb->sizlBitmap.cx > b.left && y < b.bottom &&
           y + gb->sizlBitmap.cy > b.top && x < pdev->cxPage && y < pdev->cyPage;
}

Ink ColorInk(PDEV* pdev, BRUSHOBJ* pboFore) {
    Ink ink;
    ink.black = false;
    ink.gray = pdev->ajToneMap[GrayOfColor(pboFore->iSolidColor)];
    ink.iHalftone = pdev->iHalftone;
    return ink;
}

} // namespace

namespace tsgdi {

void PasteTextGlyphBitmap(PDEV* pdev, STROBJ*, FONTOBJ* pfo, CLIPOBJ* pco, GLYPHPOS* pgp) {
    Paste(pdev, pfo, pco, pgp, Ink{});
}

void PasteColorTextGlyphBitmap(PDEV* pdev, STROBJ*, FONTOBJ* pfo, CLIPOBJ* pco, BRUSHOBJ* pboFore,
                               GLYPHPOS* pgp) {
    Paste(pdev, pfo, pco, pgp, ColorInk(pdev, pboFore));
}

BOOL CopyGlyphsBitmap(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco) {
    ForEachGlyph(pstro, [&](GLYPHPOS* pgp) {
        if (Visible(pdev, pfo, pco, pgp)) {
            PasteTextGlyphBitmap(pdev, pstro, pfo, pco, pgp);
        }
    });
    return TRUE;
}

BOOL CopyGlyphsBitmapAndImageIt(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                BRUSHOBJ* pboFore) {
    ForEachGlyph(pstro, [&](GLYPHPOS* pgp) {
        if (Visible(pdev, pfo, pco, pgp)) {
            PasteColorTextGlyphBitmap(pdev, pstro, pfo, pco, pboFore, pgp);
        }
    });
    return TRUE;
}

} // namespace tsgdi

extern "C" ULONG APIENTRY DrvGetGlyphMode(DHPDEV, FONTOBJ*) {
    return FO_GLYPHBITS;
}

extern "C" BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                    RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                    BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || AbortPending(pdev, pso) || pstro == nullptr || pboFore == nullptr) {
        return FALSE;
    }
    if (prclOpaque != nullptr && pboOpaque != nullptr) {
        DrvBitBlt(pso, nullptr, nullptr, pco, nullptr, prclOpaque, nullptr, nullptr, pboOpaque,
                  pptlOrg, kPatCopy);
    }
    if (pco != nullptr && pco->iDComplexity != DC_TRIVIAL) {
        const RECTL& c = pco->rclBounds;
        const RECTL& bk = pstro->rclBkGround;
        if (c.top >= bk.bottom || c.left >= bk.right || c.right <= bk.left || c.bottom <= bk.top) {
            return TRUE;
        }
    }
    if (pboFore->iSolidColor == 0xFFFFFFFF) {
        // The engine paints the glyph masks (and the extra rectangles) with
        // the pattern through the driver's fills; the opaque part is done.
        return EngTextOut(pso, pstro, pfo, pco, prclExtra, nullptr, pboFore, nullptr, pptlOrg,
                          0x0D0D);
    }
    bDoClipObj(pdev, pco, pboFore, nullptr, &pstro->rclBkGround, kPatCopy);
    if (pboFore->iSolidColor == 0) {
        CopyGlyphsBitmap(pdev, pstro, pfo, pco);
    } else {
        CopyGlyphsBitmapAndImageIt(pdev, pstro, pfo, pco, pboFore);
    }
    ReleaseEnumClipLine(pdev);
    if (prclExtra != nullptr) {
        for (RECTL* r = prclExtra; r->left | r->top | r->right | r->bottom; ++r) {
            DrvBitBlt(pso, nullptr, nullptr, pco, nullptr, r, nullptr, nullptr, pboFore, pptlOrg,
                      kPatCopy);
        }
    }
    return TRUE;
}
