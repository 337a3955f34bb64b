// One line in pixels: a single rectangle for a solid straight line without a
// clip list, otherwise one-pixel rectangles queued in batches of 50, with
// slanted lines walked by Bresenham's algorithm. Every walk is cut to the
// clip bounds and the page first, and gives exactly the pixels (and dash
// positions) of the whole walk inside them.
#include "raster.h"
#include "lines_text.h"
#include "tsgdi.h"

#include <algorithm>
#include <cstdlib>

namespace tsgdi {

namespace {

void Flush(PDEV* pdev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, ULONG rop4) {
    if (pdev->batch.c == 0) {
        return;
    }
    pdev->ulFlags |= PDEV_BATCH;
    PaintWithBrush(pso, pco, nullptr, pbo, nullptr, rop4);
    pdev->ulFlags &= ~PDEV_BATCH;
    pdev->batch.c = 0;
}

void Queue(PDEV* pdev, SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, ULONG rop4, LONG x, LONG y) {
    if (pdev->batch.c == kBatchRects) {
        Flush(pdev, pso, pco, pbo, rop4);
    }
    pdev->batch.arcl[pdev->batch.c++] = RECTL{x, y, x + 1, y + 1};
}

// Where a line pixel can be drawn at all: the clip bounds on the page, at
// non-negative coordinates.
RECTL Reach(const PDEV* pdev, const CLIPOBJ* pco) {
    RECTL r{0, 0, pdev->cxPage, pdev->cyPage};
    if (pco != nullptr) {
        r.left = std::max(r.left, pco->rclBounds.left);
        r.top = std::max(r.top, pco->rclBounds.top);
        r.right = std::min(r.right, pco->rclBounds.right);
        r.bottom = std::min(r.bottom, pco->rclBounds.bottom);
    }
    return r;
}

// Floor division of a 128-bit numerator: line lengths and steps reach 2^32.
LONGLONG FloorDiv(__int128 a, LONGLONG b) {
    __int128 q = a / b;
    return static_cast<LONGLONG>((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

// The major-axis steps i in [0, n) whose coordinate a0 + s * i lies in [lo, hi).
void StepRange(LONG a0, LONG s, LONGLONG n, LONG lo, LONG hi, LONGLONG* first, LONGLONG* end) {
    LONGLONG f, e;
    if (s > 0) {
        f = static_cast<LONGLONG>(lo) - a0;
        e = static_cast<LONGLONG>(hi) - a0;
    } else {
        f = static_cast<LONGLONG>(a0) - (hi - 1);
        e = static_cast<LONGLONG>(a0) - lo + 1;
    }
    *first = std::max(*first, std::max<LONGLONG>(f, 0));
    *end = std::min(*end, std::min(e, n));
}

// Once the stroke steps dashes by pixels, each line moves the count on by
// its length, so the next line goes on where it ended. The count wraps; only
// its low 16 bits place a dash.
void AdvanceDashPixels(PDEV* pdev, LONGLONG length) {
    if (pdev->ulFlags & PDEV_DASHPIXELS) {
        pdev->line.iStylePixel = static_cast<LONG>(static_cast<ULONG>(pdev->line.iStylePixel) +
                                                   static_cast<ULONG>(length));
    }
}

BOOL Done(const PDEV* pdev) {
    return (pdev->ulFlags & PDEV_ABORT) ? FALSE : TRUE;
}

} // namespace

namespace {

// One-pixel rectangles along a straight line: row (or column) `at`, from
// `from` to `to` in either order, the larger end left out.
BOOL StraightLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, bool horizontal, LONG at, LONG from,
                  LONG to, ULONG rop4) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr) {
        return FALSE;
    }
    const RECTL reach = Reach(pdev, pco);
    const LONG atLo = horizontal ? reach.top : reach.left,
               atHi = horizontal ? reach.bottom : reach.right;
    const LONG lo = horizontal ? reach.left : reach.top,
               hi = horizontal ? reach.right : reach.bottom;
    if (at >= atLo && at < atHi) {
        const LONG first = std::max(std::min(from, to), lo);
        const LONG end = std::min(std::max(from, to), hi);
        for (LONG v = first; v < end; ++v) {
            const LONG x = horizontal ? v : at, y = horizontal ? at : v;
            if (isOnDash(pdev, x, y, 1)) {
                Queue(pdev, pso, pco, pbo, rop4, x, y);
            }
        }
    }
    Flush(pdev, pso, pco, pbo, rop4);
    AdvanceDashPixels(pdev, std::llabs(static_cast<LONGLONG>(to) - from));
    return Done(pdev);
}

} // namespace

BOOL TSNTGDIDrawHorzClipLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG x1,
                             LONG, ULONG rop4) {
    return StraightLine(pso, pco, pbo, true, y0, x0, x1, rop4);
}

BOOL TSNTGDIDrawVertClipLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG,
                             LONG y1, ULONG rop4) {
    return StraightLine(pso, pco, pbo, false, x0, y0, y1, rop4);
}

BOOL TSNTGDIDrawPixels(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG x1,
                       LONG y1, ULONG rop4) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr) {
        return FALSE;
    }
    LINESTATE& line = pdev->line;
    if (!line.bStyled) {
        pdev->ulFlags &= ~PDEV_DASHPIXELS;
        line.iStylePixel = 0;
    } else if (!(pdev->ulFlags & PDEV_DASHPIXELS)) {
        pdev->ulFlags |= PDEV_DASHPIXELS;
        line.iStylePixel = 0;
    }
    // The walk along the major axis a with the minor axis b.
    const bool xMajor =
        std::labs(static_cast<long>(y1) - y0) < std::labs(static_cast<long>(x1) - x0);
    const LONG a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const LONG b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    const LONGLONG da = std::llabs(static_cast<LONGLONG>(a1) - a0);
    const LONGLONG db = std::llabs(static_cast<LONGLONG>(b1) - b0);
    const LONG sa = a1 >= a0 ? 1 : -1, sb = b1 >= b0 ? 1 : -1;
    // Minor-axis moves made up to and including step i.
    auto moves = [&](LONGLONG i) {
        return FloorDiv(static_cast<__int128>(2 * db) * i - da, 2 * da) + 1;
    };

    const RECTL reach = Reach(pdev, pco);
    const LONG aLo = xMajor ? reach.left : reach.top, aHi = xMajor ? reach.right : reach.bottom;
    const LONG bLo = xMajor ? reach.top : reach.left, bHi = xMajor ? reach.bottom : reach.right;
    LONGLONG first = 0, end = da;
    StepRange(a0, sa, da, aLo, aHi, &first, &end);
    if (first < end && db > 0) {
        // The minor coordinate grows monotonically with the step: find the
        // steps whose minor coordinate lies in [bLo, bHi).
        auto minorAt = [&](LONGLONG i) { return b0 + sb * moves(i); };
        auto firstWhere = [&](LONGLONG lo, LONGLONG hi, auto pred) {
            while (lo < hi) {
                LONGLONG mid = lo + (hi - lo) / 2;
                if (pred(mid)) {
                    hi = mid;
                } else {
                    lo = mid + 1;
                }
            }
            return lo;
        };
        if (sb > 0) {
            first = firstWhere(first, end, [&](LONGLONG i) { return minorAt(i) >= bLo; });
            end = firstWhere(first, end, [&](LONGLONG i) { return minorAt(i) >= bHi; });
        } else {
            first = firstWhere(first, end, [&](LONGLONG i) { return minorAt(i) < bHi; });
            end = firstWhere(first, end, [&](LONGLONG i) { return minorAt(i) < bLo; });
        }
    } else if (db == 0 && (b0 < bLo || b0 >= bHi)) {
        end = first;
    }
    if (first < end) {
        // The error term before step `first`, as the whole walk would have it.
        const LONGLONG before = first == 0 ? 0 : moves(first - 1);
        LONGLONG err = static_cast<LONGLONG>(-da + static_cast<__int128>(2 * db) * first -
                                             static_cast<__int128>(2 * da) * before);
        LONGLONG b = b0 + sb * before;
        for (LONGLONG i = first; i < end; ++i) {
            if (err >= 0) {
                b += sb;
                err += 2 * (db - da);
            } else {
                err += 2 * db;
            }
            const LONG a = static_cast<LONG>(a0 + sa * i);
            const LONG x = xMajor ? a : static_cast<LONG>(b);
            const LONG y = xMajor ? static_cast<LONG>(b) : a;
            if (isOnDash(pdev, x, y, 1)) {
                Queue(pdev, pso, pco, pbo, rop4, x, y);
            }
        }
    }
    Flush(pdev, pso, pco, pbo, rop4);
    AdvanceDashPixels(pdev, da);
    return Done(pdev);
}

BOOL TSNTGDIDrawLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG x1, LONG y1,
                     POINTL* pptlBrushOrg, ULONG rop4) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr) {
        return FALSE;
    }
    LINESTATE& line = pdev->line;
    if (line.bStyled) {
        line.xStyleOrigin = x0;
        line.yStyleOrigin = y0;
    }
    const bool batched = pdev->clip.bPresent || line.bStyled;
    // The rectangle in 64 bits: the ends may lie anywhere in the LONG range.
    LONGLONG left, top, right, bottom;
    if (y0 == y1) {
        if (batched) {
            return TSNTGDIDrawHorzClipLine(pso, pco, pbo, x0, y0, x1, y1, rop4);
        }
        left = std::min(x0, x1);
        right = x0 == x1 ? static_cast<LONGLONG>(x0) + 1 : std::max(x0, x1);
        top = y0;
        bottom = static_cast<LONGLONG>(y0) + 1;
    } else if (x0 == x1) {
        if (batched) {
            return TSNTGDIDrawVertClipLine(pso, pco, pbo, x0, y0, x1, y1, rop4);
        }
        left = x0;
        right = static_cast<LONGLONG>(x0) + 1;
        top = std::min(y0, y1);
        bottom = std::max(y0, y1);
    } else {
        return TSNTGDIDrawPixels(pso, pco, pbo, x0, y0, x1, y1, rop4);
    }
    const RECTL reach = Reach(pdev, pco);
    RECTL rect{static_cast<LONG>(std::max<LONGLONG>(left, reach.left)),
               static_cast<LONG>(std::max<LONGLONG>(top, reach.top)),
               static_cast<LONG>(std::min<LONGLONG>(right, reach.right)),
               static_cast<LONG>(std::min<LONGLONG>(bottom, reach.bottom))};
    if (rect.left < rect.right && rect.top < rect.bottom) {
        PaintWithBrush(pso, pco, &rect, pbo, pptlBrushOrg, rop4);
    }
    return Done(pdev);
}

} // namespace tsgdi
