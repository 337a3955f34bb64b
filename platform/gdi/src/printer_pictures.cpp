// Pictures on a printer DC: unstretched ones to DrvBitBlt with a source
// bitmap, stretched ones to DrvStretchBlt, the engine's EngBitBlt and
// EngStretchBlt when the driver has no such entry point or declines.
#include "printer_dc.h"
#include "raster.h"

namespace tsgdi {
namespace {

using BitBltFn = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*,
                                 POINTL*, BRUSHOBJ*, POINTL*, ROP4);
using StretchBltFn = BOOL(APIENTRY*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*,
                                     COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*, POINTL*, ULONG);

} // namespace

// Copies the picture pixel by pixel, so the result no longer depends on the source. On failure
// both members stay null, and callers test bitmap before use.
EnginePicture MakeEnginePicture(const PictureSource& picture) {
    EnginePicture out;
    auto bitmap = std::make_unique<tsengine::Bitmap>(picture.width, picture.height,
                                                     picture.mono ? BMF_1BPP : BMF_32BPP);
    if (bitmap->so() == nullptr)
        return out;
    for (LONG y = 0; y < picture.height; ++y)
        for (LONG x = 0; x < picture.width; ++x) {
            const COLORREF c = picture.pixel(x, y);
            // For a monochrome picture, pixel only tells set from clear: any nonzero value becomes
            // a 1 bit.
            bitmap->SetPixel(x, y, picture.mono ? (c != 0 ? 1 : 0) : DeviceColor(c));
        }
    out.bitmap = std::move(bitmap);
    // The table is indexed by the bit: entry 0 holds the colour of clear bits, entry 1 that of set
    // ones. Colour pixels are stored as RGB already, so PAL_RGB needs no table.
    out.xlate = picture.mono ? std::make_unique<tsengine::Xlate>(std::vector<ULONG>{
                                   DeviceColor(picture.zero), DeviceColor(picture.one)})
                             : std::make_unique<tsengine::Xlate>(static_cast<USHORT>(PAL_RGB));
    return out;
}

PictureSource PatternPicture(const Dc& dc, const Surface& pattern) {
    PictureSource picture;
    picture.width = pattern.Width();
    picture.height = pattern.Height();
    picture.mono = pattern.BitsPerPixel() == 1;
    picture.zero = dc.state.textColor;
    picture.one = dc.state.bkColor;
    // The callback refers to the pattern surface without owning it, so the picture must not
    // outlive that surface.
    picture.pixel = [&pattern](LONG x, LONG y) { return pattern.Get(x, y); };
    return picture;
}

bool PrinterPicture(Dc& dc, const RECT& dest, const PictureSource& picture, DWORD rop) {
    PrinterDevice& p = *dc.printer;
    const RECT target = Intersect(dest, dc.Bounds());
    // This test stands before the refusals below, so a picture wholly off the page or clipped away
    // succeeds whatever its operation.
    if (IsEmpty(target) || (dc.state.clip && dc.state.clip->Clip(target).empty()))
        return true;
    if (UsesPattern(rop))
        return false; // pictures mixed with a brush: no entry point takes both here
    EnginePicture source = MakeEnginePicture(picture);
    if (!source.bitmap)
        return false;
    auto clip = DeviceClip(dc, target);
    RECTL trg = target;
    // What is cut off on the left or top is skipped in the source as well: with dest.left at -20
    // and the target starting at 0, reading starts at column 20.
    POINTL from{target.left - dest.left, target.top - dest.top};
    const ULONG code = (rop >> 16) & 0xFF;
    // SRCCOPY, 0x00CC0020, gives the code 0xCC and the ROP4 0xCCCC.
    const ROP4 rop4 = code | (code << 8);
    auto bitBlt = p.Entry<BitBltFn>(INDEX_DrvBitBlt);
    if ((p.hooks & HOOK_BITBLT) && bitBlt != nullptr &&
        bitBlt(p.pso, source.bitmap->so(), nullptr, clip->get(), source.xlate->get(), &trg, &from,
               nullptr, nullptr, nullptr, rop4))
        return true;
    return EngBitBlt(p.pso, source.bitmap->so(), nullptr, clip->get(), source.xlate->get(), &trg,
                     &from, nullptr, nullptr, nullptr, rop4) != FALSE;
}

bool PrinterStretch(Dc& dc, const RECT& dest, const PictureSource& picture, const RECT& source,
                    DWORD rop) {
    PrinterDevice& p = *dc.printer;
    if (rop != SRCCOPY)
        return false; // the stretching entry points copy only
    // The edges of dest may be reversed to mirror the picture; the sorted copy serves only to find
    // the visible part and the clip.
    const RECT normal{std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
                      std::max(dest.left, dest.right), std::max(dest.top, dest.bottom)};
    const RECT target = Intersect(normal, dc.Bounds());
    if (IsEmpty(target) || (dc.state.clip && dc.state.clip->Clip(target).empty()))
        return true;
    EnginePicture bits = MakeEnginePicture(picture);
    if (!bits.bitmap)
        return false;
    auto clip = DeviceClip(dc, target);
    // The full dest goes on, not the part on the page, since cutting it would change the scale:
    // 100 columns stretched to 2000 on a page 1000 wide must keep their factor of 20. The clip
    // cuts the rest away, and reversed edges reach the stretch call as they are.
    RECTL trg = dest, src = source;
    auto stretch = p.Entry<StretchBltFn>(INDEX_DrvStretchBlt);
    if ((p.hooks & HOOK_STRETCHBLT) && stretch != nullptr &&
        stretch(p.pso, bits.bitmap->so(), nullptr, clip->get(), bits.xlate->get(), nullptr, nullptr,
                &trg, &src, nullptr, COLORONCOLOR))
        return true;
    // COLORONCOLOR drops or repeats pixels without blending them, and the driver above is asked
    // for the same mode.
    return EngStretchBlt(p.pso, bits.bitmap->so(), nullptr, clip->get(), bits.xlate->get(), nullptr,
                         nullptr, &trg, &src, nullptr, COLORONCOLOR) != FALSE;
}

} // namespace tsgdi
