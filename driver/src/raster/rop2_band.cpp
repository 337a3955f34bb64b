// Rop2ToBandSurface: a ROP2 mix with a 16 x 16 pattern over one rectangle or
// the batch, and the clip test of a rectangle.
#include "fill_rects.h"
#include "raster_trace.h"
#include "rop2_pens.h"

#include <algorithm>

namespace tsgdi {

// Applies binary raster operations to rectangles of the 1-bit page that belongs to a PDEV.
// Rop2ToBandSurface resolves the surface to its PDEV, gives up on an abort or a missing pattern,
// and hands ForEachFillRect a callback. The callback enters DrawMix, which picks a byte operator
// for the mix, and FillRect runs that operator over the rows. Mixes that share an operator differ
// only in the pattern, which has to arrive already inverted for the second mix of a pair.
PDEV* PdevOf(SURFOBJ* pso) {
    if (pso == nullptr) {
        return nullptr;
    }
    auto* pdev = reinterpret_cast<PDEV*>(pso->dhpdev);
    return bValidatePDEV(pdev) ? pdev : nullptr;
}

bool AbortPending(PDEV* pdev, SURFOBJ* pso) {
    // The flag is tested first and latched below, so EngCheckAbort is not asked again while
    // PDEV_ABORT stays set.
    if ((pdev->ulFlags & PDEV_ABORT) || EngCheckAbort(pso)) {
        pdev->ulFlags |= PDEV_ABORT;
        return true;
    }
    return false;
}

BOOL isValidateCoordinate(PDEV* pdev, CLIPOBJ* pco, LONG left, LONG top, LONG right, LONG bottom) {
    // A null pco skips only the bounds test; the clip list below still decides.
    if (pco != nullptr) {
        const RECTL& b = pco->rclBounds;
        if (left < b.left || right > b.right || top < b.top || bottom > b.bottom) {
            return FALSE;
        }
    }
    if (!pdev->clip.bPresent) {
        return TRUE;
    }
    if (pdev->clip.prcl == nullptr) {
        return FALSE; // a region without rectangles holds nothing
    }
    // A single clip rectangle has to hold the whole area. With clip rectangles spanning x 0 to 10
    // and 10 to 20, an area from 5 to 15 gives FALSE although together they cover it.
    for (ULONG i = 0; i < pdev->clip.c; ++i) {
        const RECTL& r = pdev->clip.prcl[i];
        if (left >= r.left && right <= r.right && top >= r.top && bottom <= r.bottom) {
            return TRUE;
        }
    }
    return FALSE;
}

namespace {

struct OpCopy {
    BYTE operator()(BYTE, BYTE p) const { return p; }
};
struct OpMerge {
    BYTE operator()(BYTE d, BYTE p) const { return d | p; }
};
struct OpXor {
    BYTE operator()(BYTE d, BYTE p) const { return d ^ p; }
};
struct OpNotMerge {
    BYTE operator()(BYTE d, BYTE p) const { return static_cast<BYTE>(~(d | p)); }
};
struct OpNotMask {
    BYTE operator()(BYTE d, BYTE p) const { return static_cast<BYTE>(~(d & p)); }
};
struct OpMask {
    BYTE operator()(BYTE d, BYTE p) const { return d & p; }
};
struct OpNotXor {
    BYTE operator()(BYTE d, BYTE p) const { return static_cast<BYTE>(~(d ^ p)); }
};
struct OpNot {
    BYTE operator()(BYTE d, BYTE) const { return static_cast<BYTE>(~d); }
};
struct OpBlack {
    BYTE operator()(BYTE, BYTE) const { return 0; }
};
struct OpWhite {
    BYTE operator()(BYTE, BYTE) const { return 0xFF; }
};

// One rectangle, already within the page. The page is addressed in 16-bit
// words in memory byte order, so a word is its two bytes: each byte takes the
// pattern byte of its half of the word. orFirstLast: the first (partial) and
// last word of a multi-word row are ORed with the pattern (rop4 0xAAF0).
template <typename Op>
void FillRect(PDEV* pdev, const BYTE* pattern, const RECTL& r, bool orFirstLast, Op op) {
    const LONG firstByte = r.left >> 3, lastByte = (r.right - 1) >> 3;
    // The masks mark pixels to keep, the highest bit being the leftmost pixel. For left 3 and
    // right 13, leftMask is 0xE0 and rightMask 0x07; when right is a multiple of 8 the shift is 8
    // and rightMask is 0.
    const BYTE leftMask = static_cast<BYTE>(~(0xFF >> (r.left & 7)));
    const BYTE rightMask = static_cast<BYTE>(0xFF >> (((r.right - 1) & 7) + 1));
    const LONG firstWord = r.left >> 4, lastWord = (r.right - 1) >> 4;
    const bool multiWord = firstWord != lastWord;
    static constexpr BYTE kNoPattern[32] = {};
    // The loop loads a pattern byte even for operators that ignore it, so a null pattern needs 32
    // zero bytes to read from.
    const BYTE* pat = pattern ? pattern : kNoPattern;
    for (LONG y = r.top; y < r.bottom; ++y) {
        BYTE* row = pdev->pjPageBits + static_cast<LONGLONG>(y) * pdev->lDelta;
        // The pattern is indexed by page position, not by rectangle position, so adjoining
        // rectangles continue it without a seam.
        const BYTE* p = pat + 2 * (y & 15);
        for (LONG b = firstByte; b <= lastByte; ++b) {
            BYTE mask = static_cast<BYTE>((b == firstByte ? leftMask : 0) |
                                          (b == lastByte ? rightMask : 0));
            BYTE d = row[b];
            BYTE pb = p[b & 1];
            LONG word = b >> 1;
            // For left 4 and right 40 the words are 0 to 2: words 0 and 2 are ORed, word 1 is
            // replaced. Rectangles within one word are never ORed.
            if (orFirstLast && multiWord &&
                ((word == firstWord && (r.left & 15) != 0) || word == lastWord)) {
                row[b] = static_cast<BYTE>(d | (pb & ~mask));
            } else {
                row[b] = static_cast<BYTE>((d & mask) | (op(d, pb) & ~mask));
            }
        }
    }
}

bool ReadsPattern(USHORT mix) {
    return mix != R2_BLACK && mix != R2_NOT && mix != R2_WHITE && mix != R2_NOP;
}

void DrawMix(PDEV* pdev, const BYTE* pattern, const RECTL& r, USHORT mix) {
    bool orFirstLast = (pdev->ulFlags & PDEV_ORPATTERN) != 0 && mix == R2_COPYPEN;
    switch (mix) {
    case R2_COPYPEN:
    case R2_NOTCOPYPEN:
        FillRect(pdev, pattern, r, orFirstLast, OpCopy{});
        break;
    case R2_MERGEPEN:
    case R2_MERGENOTPEN:
        FillRect(pdev, pattern, r, false, OpMerge{});
        break;
    case R2_XORPEN:
        FillRect(pdev, pattern, r, false, OpXor{});
        break;
    // With the pattern inverted, ~(D | ~P) equals P & ~D, which is R2_MASKPENNOT.
    case R2_NOTMERGEPEN:
    case R2_MASKPENNOT:
        FillRect(pdev, pattern, r, false, OpNotMerge{});
        break;
    // Likewise ~(D & ~P) equals P | ~D, which is R2_MERGEPENNOT.
    case R2_NOTMASKPEN:
    case R2_MERGEPENNOT:
        FillRect(pdev, pattern, r, false, OpNotMask{});
        break;
    case R2_MASKPEN:
    case R2_MASKNOTPEN:
        FillRect(pdev, pattern, r, false, OpMask{});
        break;
    case R2_NOTXORPEN:
        FillRect(pdev, pattern, r, false, OpNotXor{});
        break;
    case R2_NOT:
        FillRect(pdev, pattern, r, false, OpNot{});
        break;
    case R2_BLACK:
        FillRect(pdev, pattern, r, false, OpBlack{});
        break;
    case R2_WHITE:
        FillRect(pdev, pattern, r, false, OpWhite{});
        break;
    default:
        break; // R2_NOP and anything else leave the page
    }
}

} // namespace

BOOL Rop2ToBandSurface(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* pattern, LONG left, LONG top, LONG right,
                       LONG bottom, USHORT mix) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || AbortPending(pdev, pso)) {
        return FALSE;
    }
    const BYTE* bits = pattern ? pattern->pattern : nullptr;
    // NotPen may pass a null record, which is fine only for mixes whose result does not depend on
    // the pattern.
    if (bits == nullptr && ReadsPattern(mix)) {
        return FALSE;
    }
    return ForEachFillRect(pdev, pco, RECTL{left, top, right, bottom}, true,
                           [&](const RECTL& r) { DrawMix(pdev, bits, r, mix); });
}

} // namespace tsgdi
