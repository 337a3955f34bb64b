// Fills and lines on a printer DC: the driver's DrvBitBlt, DrvLineTo and
// DrvStrokePath with engine brushes and clips, the engine's own drawing when
// the driver has no such entry point or declines.
#include "printer_dc.h"
#include "raster.h"

namespace tsgdi {
namespace {

using BitBltFn = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*,
                                 POINTL*, BRUSHOBJ*, POINTL*, ROP4);
using StrokePathFn = BOOL(APIENTRY*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*,
                                     LINEATTRS*, MIX);
using LineToFn = BOOL(APIENTRY*)(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*,
                                 MIX);

} // namespace

// Without a clip in the DC the whole page is the clip and target is not used. With one, target
// limits the rectangles collected, and a single rectangle takes the simpler form of Clip.
std::unique_ptr<tsengine::Clip> DeviceClip(const Dc& dc, const RECT& target) {
    const RECT page = dc.Bounds();
    const SIZEL size{page.right, page.bottom};
    if (!dc.state.clip)
        return std::make_unique<tsengine::Clip>(size);
    std::vector<RECTL> rects = dc.state.clip->Clip(Intersect(target, page));
    if (rects.size() == 1)
        return std::make_unique<tsengine::Clip>(size, rects.front());
    return std::make_unique<tsengine::Clip>(size, std::move(rects));
}

// Returns true when there is nothing to lay down, and false when the brush cannot be expressed for
// the engine or both the driver and the engine fail.
bool PrinterFill(Dc& dc, const RECT& r, const Brush& brush, DWORD rop) {
    PrinterDevice& p = *dc.printer;
    RECT target = Intersect(r, dc.Bounds());
    if (IsEmpty(target) || (dc.state.clip && dc.state.clip->Clip(target).empty()))
        return true; // nothing of it is on the page
    // The operation code sits in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0 and the ROP4
    // 0xF0F0. Both halves are the same because no mask chooses between them.
    const ULONG code = (rop >> 16) & 0xFF;
    const ROP4 rop4 = code | (code << 8);
    std::unique_ptr<tsengine::Brush> engineBrush;
    // For an operation without a pattern, such as BLACKNESS, engineBrush stays null and a null
    // brush is passed on.
    if (UsesPattern(rop)) {
        auto realize = p.Entry<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush);
        switch (brush.style) {
        case BS_SOLID:
            engineBrush = std::make_unique<tsengine::Brush>(DeviceColor(brush.color));
            break;
        case BS_HATCHED:
            // A transparent hatch background would need a mask: no entry
            // point draws it.
            if (dc.state.bkMode == TRANSPARENT)
                return false;
            engineBrush = std::make_unique<tsengine::Brush>(
                static_cast<ULONG>(brush.hatch), DeviceColor(brush.color),
                DeviceColor(dc.state.bkColor), realize, p.pso);
            break;
        case BS_NULL:
            if (rop == PATCOPY)
                return true; // a hollow brush lays nothing
            return false;
        case BS_PATTERN: {
            EnginePicture pattern = MakeEnginePicture(PatternPicture(dc, *brush.pattern));
            if (!pattern.bitmap)
                return false;
            // The brush takes over both the bitmap and its translation, as pattern ends with this
            // case while the brush is still needed for the calls below.
            engineBrush = std::make_unique<tsengine::Brush>(
                std::move(pattern.bitmap), std::move(pattern.xlate), realize, p.pso);
            break;
        }
        default:
            return false;
        }
    }
    auto clip = DeviceClip(dc, target);
    RECTL trg = target;
    // The brush origin is the page's corner and not the target's, so patterns of neighbouring
    // fills line up.
    POINTL origin{0, 0};
    auto bitBlt = p.Entry<BitBltFn>(INDEX_DrvBitBlt);
    // The driver is called only if its surface hooks the operation and the entry point exists. A
    // FALSE from it falls through to the engine with the same arguments.
    if ((p.hooks & HOOK_BITBLT) && bitBlt != nullptr &&
        bitBlt(p.pso, nullptr, nullptr, clip->get(), nullptr, &trg, nullptr, nullptr,
               engineBrush ? engineBrush->get() : nullptr, &origin, rop4))
        return true;
    return EngBitBlt(p.pso, nullptr, nullptr, clip->get(), nullptr, &trg, nullptr, nullptr,
                     engineBrush ? engineBrush->get() : nullptr, &origin, rop4) != FALSE;
}

bool PrinterLine(Dc& dc, POINT a, POINT b, const Pen& pen) {
    if (pen.style == PS_NULL)
        return true;
    PrinterDevice& p = *dc.printer;
    // Right and bottom are exclusive, hence the + 1: a line from (10, 5) to (4, 5) has the bounds
    // {4, 5, 11, 6}.
    RECT bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                std::max(a.y, b.y) + 1};
    // A wide stroke reaches past its end points, so the clip area grows by half the width and one
    // more pixel: 3 on each side for width 5.
    const LONG reach = pen.width / 2 + 1;
    auto clip = DeviceClip(dc, RECT{bounds.left - reach, bounds.top - reach, bounds.right + reach,
                                    bounds.bottom + reach});
    tsengine::Brush brush(DeviceColor(pen.color));
    // The low byte is the foreground mix and the next one the background mix; R2_COPYPEN, 13,
    // gives 0x0D0D.
    const MIX mix = static_cast<MIX>(dc.state.rop2 | (dc.state.rop2 << 8));
    const Dashes dashes = DashesOf(pen.style);
    // Only thin solid lines can go through DrvLineTo, which takes neither a width nor a style.
    if (dashes.count == 0 && pen.width <= 1) {
        RECTL rcl = bounds;
        auto lineTo = p.Entry<LineToFn>(INDEX_DrvLineTo);
        if ((p.hooks & HOOK_LINETO) && lineTo != nullptr &&
            lineTo(p.pso, clip->get(), brush.get(), a.x, a.y, b.x, b.y, &rcl, mix))
            return true;
        return EngLineTo(p.pso, clip->get(), brush.get(), a.x, a.y, b.x, b.y, &rcl, mix) != FALSE;
    }
    // Styled pens are cosmetic strokes with their dashes in style units (a
    // third of the pixels a memory DC draws them with); wide solid pens are
    // geometric strokes with round joins and ends.
    LINEATTRS attrs{};
    // attrs.pstyle points into this vector, so it has to stay alive and keep its size until the
    // stroke is done.
    std::vector<FLOAT_LONG> style(static_cast<size_t>(dashes.count));
    if (dashes.count > 0) {
        // A dash of 18 pixels becomes 6 style units.
        for (int i = 0; i < dashes.count; ++i)
            style[static_cast<size_t>(i)].l = dashes.lengths[i] / 3;
        attrs.fl = LA_STYLED;
        attrs.cstyle = static_cast<ULONG>(dashes.count);
        attrs.pstyle = style.data();
        // elWidth is a union: cosmetic lines read the integer member, geometric ones the float.
        attrs.elWidth.l = 1;
    } else {
        attrs.fl = LA_GEOMETRIC;
        attrs.iJoin = JOIN_ROUND;
        attrs.iEndCap = ENDCAP_ROUND;
        attrs.elWidth.e = static_cast<FLOATL>(pen.width);
        attrs.eMiterLimit = 10;
    }
    auto path = tsengine::Path::Polyline({POINTL{a.x, a.y}, POINTL{b.x, b.y}});
    tsengine::Xform xform;
    POINTL origin{0, 0};
    auto strokePath = p.Entry<StrokePathFn>(INDEX_DrvStrokePath);
    if ((p.hooks & HOOK_STROKEPATH) && strokePath != nullptr &&
        strokePath(p.pso, path->get(), clip->get(), xform.get(), brush.get(), &origin, &attrs, mix))
        return true;
    return EngStrokePath(p.pso, path->get(), clip->get(), xform.get(), brush.get(), &origin, &attrs,
                         mix) != FALSE;
}

} // namespace tsgdi
