// Fills and lines on a printer DC: the driver's DrvBitBlt and DrvLineTo with
// engine brushes and clips.
#include "printer_dc.h"
#include "raster.h"

namespace tsgdi {
namespace {

using BitBltFn = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*,
                                 POINTL*, POINTL*, BRUSHOBJ*, POINTL*, ROP4);
using LineToFn = BOOL(APIENTRY*)(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*,
                                 MIX);

// Device colours are RGB with red in the low byte, as COLORREF is.
ULONG DeviceColor(COLORREF c) {
    return c & 0xFFFFFF;
}

} // namespace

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

bool PrinterFill(Dc& dc, const RECT& r, const Brush& brush, DWORD rop) {
    PrinterDevice& p = *dc.printer;
    RECT target = Intersect(r, dc.Bounds());
    if (IsEmpty(target) || (dc.state.clip && dc.state.clip->Clip(target).empty()))
        return true; // nothing of it is on the page
    const ULONG code = (rop >> 16) & 0xFF;
    const ROP4 rop4 = code | (code << 8);
    std::unique_ptr<tsengine::Brush> engineBrush;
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
        default:
            return false; // pattern brushes come with the driver's image entry points
        }
    }
    auto clip = DeviceClip(dc, target);
    RECTL trg = target;
    POINTL origin{0, 0};
    auto bitBlt = p.Entry<BitBltFn>(INDEX_DrvBitBlt);
    if ((p.hooks & HOOK_BITBLT) && bitBlt != nullptr)
        return bitBlt(p.pso, nullptr, nullptr, clip->get(), nullptr, &trg, nullptr, nullptr,
                      engineBrush ? engineBrush->get() : nullptr, &origin, rop4) != FALSE;
    return EngBitBlt(p.pso, nullptr, nullptr, clip->get(), nullptr, &trg, nullptr, nullptr,
                     engineBrush ? engineBrush->get() : nullptr, &origin, rop4) != FALSE;
}

bool PrinterPicture(Dc& dc, const RECT& dest, const PictureSource& picture, DWORD rop) {
    PrinterDevice& p = *dc.printer;
    const RECT target = Intersect(dest, dc.Bounds());
    if (IsEmpty(target) || (dc.state.clip && dc.state.clip->Clip(target).empty()))
        return true;
    if (UsesPattern(rop))
        return false; // pictures mixed with a brush: no entry point takes both here
    // The picture as an engine bitmap: monochrome stays one bit with its two
    // colours in the translation, colours go as device colours.
    tsengine::Bitmap source(picture.width, picture.height, picture.mono ? BMF_1BPP : BMF_32BPP);
    if (source.so() == nullptr)
        return false;
    for (LONG y = 0; y < picture.height; ++y)
        for (LONG x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.pixel(x, y);
            source.SetPixel(x, y, picture.mono ? (c != 0 ? 1 : 0) : DeviceColor(c));
        }
    tsengine::Xlate xlate = picture.mono
                                ? tsengine::Xlate(std::vector<ULONG>{DeviceColor(picture.zero),
                                                                     DeviceColor(picture.one)})
                                : tsengine::Xlate(static_cast<USHORT>(PAL_RGB));
    auto clip = DeviceClip(dc, target);
    RECTL trg = target;
    POINTL from{target.left - dest.left, target.top - dest.top};
    const ULONG code = (rop >> 16) & 0xFF;
    const ROP4 rop4 = code | (code << 8);
    auto bitBlt = p.Entry<BitBltFn>(INDEX_DrvBitBlt);
    if ((p.hooks & HOOK_BITBLT) && bitBlt != nullptr)
        return bitBlt(p.pso, source.so(), nullptr, clip->get(), xlate.get(), &trg, &from, nullptr,
                      nullptr, nullptr, rop4) != FALSE;
    return EngBitBlt(p.pso, source.so(), nullptr, clip->get(), xlate.get(), &trg, &from, nullptr,
                     nullptr, nullptr, rop4) != FALSE;
}

bool PrinterLine(Dc& dc, POINT a, POINT b, const Pen& pen) {
    if (pen.style == PS_NULL)
        return true;
    PrinterDevice& p = *dc.printer;
    auto lineTo = p.Entry<LineToFn>(INDEX_DrvLineTo);
    // Styled and wide pens are strokes of a path; those come with the
    // driver's path entry points.
    if (pen.style != PS_SOLID || pen.width > 1 || !(p.hooks & HOOK_LINETO) || lineTo == nullptr)
        return false;
    RECT bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                std::max(a.y, b.y) + 1};
    auto clip = DeviceClip(dc, bounds);
    tsengine::Brush brush(DeviceColor(pen.color));
    RECTL rcl = bounds;
    const MIX mix = static_cast<MIX>(dc.state.rop2 | (dc.state.rop2 << 8));
    return lineTo(p.pso, clip->get(), brush.get(), a.x, a.y, b.x, b.y, &rcl, mix) != FALSE;
}

} // namespace tsgdi
