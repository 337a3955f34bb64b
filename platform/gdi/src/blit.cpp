#include "blit.h"

#include <algorithm>

namespace tsgdi {

void Transfer(Dc& dc, const RECT& dest, const SourceSampler& source, DWORD rop) {
    Surface* s = dc.surface();
    if (s == nullptr)
        return;
    const bool usesSource = UsesSource(rop), usesPattern = UsesPattern(rop);
    const BrushColors colors = dc.Colors();
    const Brush& brush = *dc.state.brushObject;
    for (const RECT& part : dc.Visible(dest)) {
        for (LONG y = part.top; y < part.bottom; ++y) {
            for (LONG x = part.left; x < part.right; ++x) {
                COLORREF src = 0, pat = 0;
                if (usesSource) {
                    const auto c = source(x, y);
                    if (!c)
                        continue;
                    src = s->Realize(*c);
                }
                if (usesPattern) {
                    const auto p = BrushPixel(brush, x, y, colors);
                    if (!p)
                        continue;
                    pat = s->Realize(*p);
                }
                s->Set(x, y, s->Realize(Rop3(rop, pat, src, s->Get(x, y))));
            }
        }
    }
}

// Maps a destination offset to a source offset by nearest pixel; a negative
// ratio mirrors.
long long NearestSource(long long offset, long long destExtent, long long srcExtent) {
    // In 128 bits: offset and extents may each take the whole 32-bit range.
    const __int128 num = (2 * static_cast<__int128>(offset) + 1) * srcExtent;
    const __int128 den = 2 * static_cast<__int128>(destExtent);
    __int128 q = num / den;
    if ((num % den != 0) && ((num < 0) != (den < 0)))
        --q;
    return static_cast<long long>(q);
}

} // namespace tsgdi

using namespace tsgdi;

namespace {

// A source DC's pixel in the terms of the destination DC: monochrome 0 and
// 1 become the destination's text and background colours, and a colour
// becomes white on a monochrome destination only when it is the source's
// background colour.
COLORREF Translate(const Dc& from, const Dc& to, COLORREF c) {
    const int fromBpp = from.BitsPerPixel(), toBpp = to.BitsPerPixel();
    if (fromBpp == 1 && toBpp != 1)
        return c ? to.state.bkColor : to.state.textColor;
    if (fromBpp != 1 && toBpp == 1)
        return c == from.state.bkColor ? 0xFFFFFF : 0;
    return c;
}

// Copies out the source when it is the destination's own surface, so an
// overlapping copy reads what was there before.
std::shared_ptr<const Surface> Snapshot(const Dc& src, const Dc& dst) {
    if (src.surface() == dst.surface())
        return std::make_shared<const Surface>(*src.surface());
    return nullptr;
}

// The part `inside` of a DC's surface (all of it by default) as a picture for
// a printer DC: a monochrome one in the printer DC's text and background
// colours.
PictureSource SourcePicture(const Dc& src, const Dc& dst, std::optional<RECT> inside = {}) {
    const Surface& from = *src.surface();
    const RECT part = inside.value_or(from.Bounds());
    PictureSource picture;
    picture.width = part.right - part.left;
    picture.height = part.bottom - part.top;
    picture.mono = from.BitsPerPixel() == 1;
    picture.zero = dst.state.textColor;
    picture.one = dst.state.bkColor;
    picture.pixel = [&from, part](LONG px, LONG py) {
        return from.Get(part.left + px, part.top + py);
    };
    return picture;
}

BOOL Blit(HDC hdc, int x, int y, int width, int height, HDC hsrc, int xSrc, int ySrc, int srcWidth,
          int srcHeight, DWORD rop) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    if (!UsesSource(rop)) {
        if (dc->printer)
            return PrinterFill(*dc, FromExtent(x, y, width, height), *dc->state.brushObject, rop)
                       ? TRUE
                       : FALSE;
        FillWithBrush(*dc, FromExtent(x, y, width, height), *dc->state.brushObject, rop);
        return TRUE;
    }
    auto src = DcOf(hsrc);
    if (dc->printer && src && src->surface() != nullptr) {
        const Surface& from = *src->surface();
        if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
            return FALSE; // mirrored pictures: no entry point here draws them
        if (width != srcWidth || height != srcHeight) {
            // Stretched: the source rectangle must lie on the source.
            const RECT part = FromExtent(xSrc, ySrc, srcWidth, srcHeight);
            if (part.left < 0 || part.top < 0 || part.right > from.Width() ||
                part.bottom > from.Height())
                return FALSE;
            PictureSource picture = SourcePicture(*src, *dc);
            return PrinterStretch(*dc, FromExtent(x, y, width, height), picture, part, rop) ? TRUE
                                                                                            : FALSE;
        }
        const RECT inside = Intersect(FromExtent(xSrc, ySrc, width, height), from.Bounds());
        if (IsEmpty(inside))
            return TRUE;
        PictureSource picture = SourcePicture(*src, *dc, inside);
        const RECT dest = FromExtent(static_cast<long long>(x) + (inside.left - xSrc),
                                     static_cast<long long>(y) + (inside.top - ySrc), picture.width,
                                     picture.height);
        return PrinterPicture(*dc, dest, picture, rop) ? TRUE : FALSE;
    }
    if (!src || src->surface() == nullptr || dc->surface() == nullptr || width == 0 ||
        height == 0 || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    auto copy = Snapshot(*src, *dc);
    const Surface& from = copy ? *copy : *src->surface();
    const RECT dest = FromExtent(x, y, width, height);
    const Dc& source = *src;
    const Dc& target = *dc;
    const bool straight = width == srcWidth && height == srcHeight;
    Transfer(
        *dc, dest,
        [&](LONG px, LONG py) -> std::optional<COLORREF> {
            // Offsets from the corner of the destination the source starts at.
            const long long ox = static_cast<long long>(px) - x;
            const long long oy = static_cast<long long>(py) - y;
            const long long sx = xSrc + (straight ? ox : NearestSource(ox, width, srcWidth));
            const long long sy = ySrc + (straight ? oy : NearestSource(oy, height, srcHeight));
            // Pixels the source does not have are not drawn.
            if (sx < 0 || sy < 0 || sx >= from.Width() || sy >= from.Height())
                return std::nullopt;
            return Translate(source, target,
                             from.Get(static_cast<LONG>(sx), static_cast<LONG>(sy)));
        },
        rop);
    return TRUE;
}

} // namespace

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                   DWORD rop) {
    return Blit(hdc, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL WINAPI StretchBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                       int srcWidth, int srcHeight, DWORD rop) {
    return Blit(hdc, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}
