/*
 * Draws a test page by calling the driver's own bit-blit entry with solid and hatched brushes. All
 * positions derive from the surface width and height, so the layout scales with the page. Each
 * drawing step runs only while the earlier ones succeeded, so the first refusal stops the page and
 * becomes the result.
 */
#include "sample_pages.h"

#include "ts_engine_draw.h"

#include <memory>

namespace tssample {
namespace {

// The pattern-copy code stands in both bytes, foreground and background. It uses the brush alone,
// which is why Fill can pass no source surface.
constexpr ROP4 kPatCopy = 0xF0F0;

using BitBltFn = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*,
                                 POINTL*, BRUSHOBJ*, POINTL*, ROP4);

struct Painter {
    BitBltFn bitBlt;
    PFN_DrvRealizeBrush realize;
    SURFOBJ* pso;

    bool Fill(const RECTL& r, BRUSHOBJ* brush) const {
        tsengine::Clip clip(pso->sizlBitmap);
        // The driver takes a non-const rectangle, so it gets a copy.
        RECTL target = r;
        POINTL origin{0, 0};
        return bitBlt(pso, nullptr, nullptr, clip.get(), nullptr, &target, nullptr, nullptr, brush,
                      &origin, kPatCopy) != FALSE;
    }
    bool Solid(const RECTL& r, ULONG color) const {
        tsengine::Brush brush(color);
        return Fill(r, brush.get());
    }
    bool Hatch(const RECTL& r, ULONG style) const {
        tsengine::Brush brush(style, 0x000000, 0xFFFFFF, realize, pso);
        return Fill(r, brush.get());
    }
};

} // namespace

bool DrawSamplePage(const tsengine::Driver& driver, SURFOBJ* pso, int page) {
    Painter p{reinterpret_cast<BitBltFn>(driver.Function(INDEX_DrvBitBlt)),
              reinterpret_cast<PFN_DrvRealizeBrush>(driver.Function(INDEX_DrvRealizeBrush)), pso};
    if (p.bitBlt == nullptr || p.realize == nullptr) {
        return false;
    }
    const LONG w = pso->sizlBitmap.cx;
    const LONG h = pso->sizlBitmap.cy;
    const LONG m = w / 20;  // margin
    const LONG t = w / 200; // line width
    bool ok = true;
    // Frame.
    ok = ok && p.Solid({m, m, w - m, m + t}, 0);
    ok = ok && p.Solid({m, h - m - t, w - m, h - m}, 0);
    ok = ok && p.Solid({m, m, m + t, h - m}, 0);
    ok = ok && p.Solid({w - m - t, m, w - m, h - m}, 0);
    // Eight gray steps from black to light gray, halftoned by the driver.
    const LONG step = (w - 4 * m) / 8;
    for (int i = 0; i < 8 && ok; ++i) {
        ULONG level = static_cast<ULONG>(i * 32);
        // The same level in all three colour bytes makes a gray; the last step, i = 7, is 224, or
        // 0xE0E0E0.
        ULONG color = level | (level << 8) | (level << 16);
        LONG x = 2 * m + i * step;
        ok = p.Solid({x, 2 * m, x + step, 2 * m + step}, color);
    }
    // The six hatch styles.
    const LONG box = (w - 4 * m) / 6;
    for (ULONG s = 0; s < 6 && ok; ++s) {
        LONG x = 2 * m + static_cast<LONG>(s) * box;
        // Each box is drawn t narrower on both sides, leaving a gap of 2 * t between neighbours.
        ok = p.Hatch({x + t, 3 * m + step, x + box - t, 3 * m + step + box}, s);
    }
    // One bar per page number, so the pages tell themselves apart.
    for (int i = 0; i < page && ok; ++i) {
        // Bars are 2 * t high and start 3 * t apart, so a gap of t keeps them countable.
        LONG y = 4 * m + step + box + i * 3 * t;
        ok = p.Solid({2 * m, y, w / 2, y + 2 * t}, 0);
    }
    return ok;
}

} // namespace tssample
