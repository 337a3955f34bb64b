#include "sheet_art.h"

#include "ts_engine_draw.h"

#include <algorithm>

namespace tssheets {
namespace {

constexpr ROP4 kPatCopy = 0xF0F0;
constexpr ULONG kBlack = 0x000000;
constexpr ULONG kGray = 0xA0A0A0;

using BitBltFn = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*,
                                 POINTL*, BRUSHOBJ*, POINTL*, ROP4);

class Canvas {
  public:
    Canvas(BitBltFn bitBlt, SURFOBJ* pso) : bitBlt_(bitBlt), pso_(pso) {}

    bool Fill(RECTL r, ULONG color) {
        if (!ok_ || r.left >= r.right || r.top >= r.bottom) {
            return ok_;
        }
        tsengine::Brush brush(color);
        tsengine::Clip clip(pso_->sizlBitmap);
        POINTL origin{0, 0};
        ok_ = bitBlt_(pso_, nullptr, nullptr, clip.get(), nullptr, &r, nullptr, nullptr,
                      brush.get(), &origin, kPatCopy) != FALSE;
        return ok_;
    }
    bool Frame(RECTL r, LONG t) {
        Fill({r.left, r.top, r.right, r.top + t}, kBlack);
        Fill({r.left, r.bottom - t, r.right, r.bottom}, kBlack);
        Fill({r.left, r.top, r.left + t, r.bottom}, kBlack);
        return Fill({r.right - t, r.top, r.right, r.bottom}, kBlack);
    }
    // A solid triangle from bars: its tip at (x, y), pointing right (dx 1),
    // left (dx -1), down (dy 1) or up (dy -1).
    bool Head(LONG x, LONG y, LONG size, int dx, int dy, LONG step) {
        for (LONG d = 0; d < size && ok_; d += step) {
            const LONG half = d / 2 + step;
            if (dx != 0) {
                const LONG cx = x - dx * d;
                Fill({std::min(cx, cx - dx * step), y - half, std::max(cx, cx - dx * step),
                      y + half},
                     kBlack);
            } else {
                const LONG cy = y - dy * d;
                Fill({x - half, std::min(cy, cy - dy * step), x + half,
                      std::max(cy, cy - dy * step)},
                     kBlack);
            }
        }
        return ok_;
    }
    bool ok() const { return ok_; }

  private:
    BitBltFn bitBlt_;
    SURFOBJ* pso_;
    bool ok_ = true;
};

// A stack of three sheets with the corner that page 1 starts at marked; the
// printed side is gray, the back white.
void Stack(Canvas& c, RECTL r, LONG t, bool markRight, bool markBottom, bool printedUp) {
    const LONG off = t * 6;
    for (int i = 2; i >= 0; --i) {
        const RECTL s{r.left + i * off, r.top + i * off, r.right + i * off, r.bottom + i * off};
        c.Fill(s, 0xFFFFFF);
        if (i == 0 && printedUp) {
            c.Fill({s.left + t, s.top + t, s.right - t, s.bottom - t}, kGray);
        }
        c.Frame(s, t);
    }
    const LONG m = (r.right - r.left) / 4;
    const LONG x = markRight ? r.right - m - t * 2 : r.left + t * 2;
    const LONG y = markBottom ? r.bottom - m - t * 2 : r.top + t * 2;
    c.Fill({x, y, x + m, y + m}, kBlack);
}

} // namespace

bool DrawTurnPicture(const tsengine::Driver& driver, SURFOBJ* pso, Turn turn) {
    auto bitBlt = reinterpret_cast<BitBltFn>(driver.Function(INDEX_DrvBitBlt));
    if (bitBlt == nullptr) {
        return false;
    }
    Canvas c(bitBlt, pso);
    const LONG w = pso->sizlBitmap.cx;
    const LONG h = pso->sizlBitmap.cy;
    const LONG t = std::max<LONG>(2, w / 300); // line width
    const LONG sw = w / 4;                     // a sheet of the picture
    const LONG sh = sw * 11 / 8;
    const LONG top = h / 4;

    // Before: the first pass as it comes out, printed side up, page 1's corner top left.
    Stack(c, {w / 10, top, w / 10 + sw, top + sh}, t, false, false, true);
    // After: turned around the long edge (left and right change places) or
    // the short edge (top and bottom change places), laid back in the tray.
    const LONG ax = w / 10 + sw * 5 / 4;
    const LONG bx = w - w / 10 - sw;
    Stack(c, {bx, top, bx + sw, top + sh}, t, turn.longEdge, !turn.longEdge, turn.faceUp);

    // The arrow between them; for a long-edge turn it bends over the top,
    // for a short-edge turn under the bottom.
    const LONG bar = t * 3;
    const LONG y = turn.longEdge ? top - sh / 6 : top + sh + sh / 6;
    c.Fill({ax, y - bar / 2, bx - sw / 6, y + bar / 2}, kBlack);
    c.Head(bx - sw / 12, y, sw / 6, 1, 0, t);
    const LONG post = turn.longEdge ? top + sh / 3 : top + sh * 2 / 3;
    c.Fill({ax - bar / 2, std::min(y, post), ax + bar / 2, std::max(y, post)}, kBlack);
    // Face down: a second head at the arrow's start says the stack is flipped over.
    if (!turn.faceUp) {
        c.Head(ax, post + (turn.longEdge ? sw / 6 : -sw / 6), sw / 6, 0, turn.longEdge ? 1 : -1, t);
    }
    // A band along the binding edge of the finished job.
    const LONG by = top + sh + sh / 2;
    if (turn.longEdge) {
        c.Fill({w / 2 - t * 4, by, w / 2 + t * 4, by + sh / 2}, kBlack);
    } else {
        c.Fill({w / 2 - sw / 2, by, w / 2 + sw / 2, by + t * 8}, kBlack);
    }
    return c.ok();
}

} // namespace tssheets
