// Brush-bitmap fills: a realized brush tiled from the page origin, every
// brush pixel reduced to a gray level, screened at its page position and
// combined with the page under the ROP2 mix, a row at a time.
#include "fill_rects.h"
#include "halftone.h"
#include "image_screen.h"
#include "rop2_pens.h"

#include <algorithm>
#include <vector>

namespace tsgdi {

namespace {

// The screen level of every pixel of one stored row.
void BrushRowValues(const BYTE* toneLevels, RBRUSH* rb, LONG row, const BYTE* indexTone,
                    BYTE* out) {
    const BYTE* bits = RbrushBits(rb) + static_cast<size_t>(row) * rb->cjScan;
    for (LONG c = 0; c < rb->cx; ++c) {
        switch (rb->format) {
        case BMF_1BPP:
            out[c] = indexTone[(bits[c >> 3] >> (7 - (c & 7))) & 1];
            break;
        case BMF_4BPP:
            out[c] = indexTone[(c & 1) ? bits[c >> 1] & 0x0F : bits[c >> 1] >> 4];
            break;
        case BMF_8BPP:
            out[c] = indexTone[bits[c]];
            break;
        default: {
            // Three bytes in memory order: blue first as stored by the
            // application, red first when converted at realisation.
            const BYTE* p = bits + 3 * static_cast<size_t>(c);
            out[c] = toneLevels[GrayOfBytes(p[0], p[1], p[2])];
            break;
        }
        }
    }
}

// R of a ROP2 mix, eight pixels at a time: bit 2p + d of mix - 1.
BYTE MixByte(USHORT mix, BYTE d, BYTE p) {
    const unsigned code = (mix - 1u) & 0x0F;
    BYTE r = 0;
    r |= (code & 1) ? static_cast<BYTE>(~p & ~d) : 0;
    r |= (code & 2) ? static_cast<BYTE>(~p & d) : 0;
    r |= (code & 4) ? static_cast<BYTE>(p & ~d) : 0;
    r |= (code & 8) ? static_cast<BYTE>(p & d) : 0;
    return r;
}

BOOL BrushFill(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top, LONG right, LONG bottom,
               USHORT mix) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || rb == nullptr || pdev->pjPageBits == nullptr) {
        return FALSE;
    }
    const bool indexed = rb->format != BMF_24BPP;
    // An empty brush, rows shorter than its width, or an indexed brush
    // without colours: the engine draws it.
    if (rb->cx <= 0 || rb->cy <= 0 || rb->cjScan < RbrushRowBytes(rb->format, rb->cx) ||
        (indexed && rb->cColors == 0)) {
        return FALSE;
    }
    // The screen level of every gray and, values beyond the colour table
    // reading as its last entry, of every index.
    BYTE toneLevels[256];
    LevelsOfTone(pdev, toneLevels);
    BYTE indexTone[256] = {};
    if (indexed) {
        const ULONG* colors = RbrushColors(rb);
        for (ULONG v = 0; v < 256; ++v) {
            indexTone[v] = toneLevels[GrayOfColor(colors[std::min(v, rb->cColors - 1)])];
        }
    }
    std::vector<BYTE> brushRow(static_cast<size_t>(rb->cx));
    std::vector<BYTE> values;
    std::vector<BYTE> screened(static_cast<size_t>(std::max<LONG>(pdev->lDelta, 0)));
    auto draw = [&](const RECTL& r) {
        const LONG n = r.right - r.left;
        values.resize(static_cast<size_t>(n));
        const LONG firstByte = r.left >> 3, lastByte = (r.right - 1) >> 3;
        const BYTE leftKeep = static_cast<BYTE>(~(0xFF >> (r.left & 7)));
        const BYTE rightKeep = static_cast<BYTE>(0xFF >> (((r.right - 1) & 7) + 1));
        for (LONG y = r.top; y < r.bottom; ++y) {
            BrushRowValues(toneLevels, rb, y % rb->cy, indexTone, brushRow.data());
            for (LONG k = 0, c = r.left % rb->cx; k < n; ++k) {
                values[k] = brushRow[c];
                if (++c == rb->cx) {
                    c = 0;
                }
            }
            ScreenRun(pdev, screened.data(), r.left, y, values.data(), n);
            BYTE* page = pdev->pjPageBits + static_cast<LONGLONG>(y) * pdev->lDelta;
            for (LONG b = firstByte; b <= lastByte; ++b) {
                const BYTE keep = static_cast<BYTE>((b == firstByte ? leftKeep : 0) |
                                                    (b == lastByte ? rightKeep : 0));
                const BYTE d = page[b];
                page[b] = static_cast<BYTE>((d & keep) | (MixByte(mix, d, screened[b]) & ~keep));
            }
        }
    };
    return ForEachFillRect(pdev, pco, RECTL{left, top, right, bottom}, false, draw);
}

} // namespace

BOOL Rop2ExtHSPat1BPPPaste(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top, LONG right,
                           LONG bottom, USHORT mix) {
    return BrushFill(pso, pco, rb, left, top, right, bottom, mix);
}

BOOL Rop2ExtHSPat8BPPPaste(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top, LONG right,
                           LONG bottom, USHORT mix) {
    return BrushFill(pso, pco, rb, left, top, right, bottom, mix);
}

BOOL Rop2ExtHSPat24BPPPaste(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top, LONG right,
                            LONG bottom, USHORT mix) {
    return BrushFill(pso, pco, rb, left, top, right, bottom, mix);
}

BOOL Rop2ExtHSPatToBandSurface(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top,
                               LONG right, LONG bottom, USHORT mix) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || AbortPending(pdev, pso) || rb == nullptr) {
        return FALSE;
    }
    switch (rb->format) {
    case BMF_1BPP:
    case BMF_4BPP:
        return Rop2ExtHSPat1BPPPaste(pso, pco, rb, left, top, right, bottom, mix);
    case BMF_8BPP:
        return Rop2ExtHSPat8BPPPaste(pso, pco, rb, left, top, right, bottom, mix);
    case BMF_24BPP:
        return Rop2ExtHSPat24BPPPaste(pso, pco, rb, left, top, right, bottom, mix);
    default:
        return FALSE;
    }
}

} // namespace tsgdi
