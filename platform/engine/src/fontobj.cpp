// Font objects over a glyph source, and the source of made-up glyphs that
// engine tests use.
#include "glyph_record.h"
#include "object_registry.h"

#include <atomic>
#include <map>

namespace tsengine {

struct Font::Impl {
    FONTOBJ fo{};
    GlyphSource* source = nullptr;
    // A map keeps its entries in place as others are added, so the pointers handed out stay good
    // while the font lives.
    std::map<HGLYPH, GLYPHDATA> data; // what FONTOBJ_cGetGlyphs handed out
};

namespace {

detail::ObjectRegistry<Font::Impl>& Fonts() {
    static detail::ObjectRegistry<Font::Impl> registry;
    return registry;
}
std::atomic<ULONG> fontSerial{1};

} // namespace

Font::Font(GlyphSource& source, LONG dpi) : impl_(std::make_unique<Impl>()) {
    // The source is only referenced and must outlive the font.
    impl_->source = &source;
    impl_->fo.iUniq = fontSerial++;
    impl_->fo.flFontType = FO_TYPE_TRUETYPE;
    impl_->fo.sizLogResPpi = SIZE{dpi, dpi};
    // The address of the FONTOBJ is the key by which the C entry points find this object again.
    Fonts().Add(&impl_->fo, impl_.get());
}

Font::~Font() {
    // Runs before impl_ is freed, so the registry holds no entry for a dead font.
    Fonts().Remove(&impl_->fo);
}

FONTOBJ* Font::get() const {
    return &impl_->fo;
}

GlyphSource& Font::Source() const {
    return *impl_->source;
}

void MadeUpGlyphs::Add(char32_t ch, const GlyphImage& image) {
    // The three lists run in parallel and the index is the glyph handle, so they must grow
    // together.
    chars_.push_back(ch);
    images_.push_back(image);
    records_.push_back(detail::GlyphRecord(image));
}

HGLYPH MadeUpGlyphs::GlyphOf(char32_t ch) {
    for (size_t i = 0; i < chars_.size(); ++i) {
        // For a character added twice the first image is found.
        if (chars_[i] == ch) {
            return static_cast<HGLYPH>(i);
        }
    }
    return HGLYPH_INVALID;
}

const GLYPHBITS* MadeUpGlyphs::Bits(HGLYPH hg) {
    return hg < records_.size() ? reinterpret_cast<const GLYPHBITS*>(records_[hg].data()) : nullptr;
}

LONG MadeUpGlyphs::Advance(HGLYPH hg) {
    return hg < images_.size() ? images_[hg].advance : 0;
}

LONG MadeUpGlyphs::Ascent() {
    LONG a = 0;
    for (const GlyphImage& g : images_) {
        // An origin of -12 lies 12 pixels above the baseline. Starting from 0 keeps the result
        // from going negative.
        a = std::max(a, -g.origin.y);
    }
    return a;
}

LONG MadeUpGlyphs::Descent() {
    LONG d = 0;
    for (const GlyphImage& g : images_) {
        // The bottom edge below the baseline: origin -12 with height 15 gives 3.
        d = std::max(d, g.origin.y + g.size.cy);
    }
    return d;
}

} // namespace tsengine

extern "C" ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg,
                                             PVOID* ppvGlyph) {
    tsengine::Font::Impl* impl = tsengine::Fonts().Find(pfo);
    // One glyph at a time, as a bitmap, is all that is served; other requests get 0.
    if (impl == nullptr || iMode != FO_GLYPHBITS || cGlyph != 1 || phg == nullptr ||
        ppvGlyph == nullptr) {
        return 0;
    }
    const GLYPHBITS* gb = impl->source->Bits(*phg);
    if (gb == nullptr) {
        return 0;
    }
    // Asking for the same glyph again refills the same entry.
    GLYPHDATA& gd = impl->data[*phg];
    gd.gdf.pgb = const_cast<GLYPHBITS*>(gb);
    gd.hg = *phg;
    // Widths are in 1/16 pixel here, so an advance of 9 becomes 144.
    gd.fxD = impl->source->Advance(*phg) * 16;
    gd.rclInk = RECTL{gb->ptlOrigin.x, gb->ptlOrigin.y, gb->ptlOrigin.x + gb->sizlBitmap.cx,
                      gb->ptlOrigin.y + gb->sizlBitmap.cy};
    gd.fxInkTop = -gb->ptlOrigin.y * 16;
    gd.fxInkBottom = (gb->ptlOrigin.y + gb->sizlBitmap.cy) * 16;
    *ppvGlyph = &gd;
    return 1;
}

// Glyphs come at the device size: the font's transform is the identity.
extern "C" XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
    // One identity transform is shared by all fonts, so callers must not change it.
    static tsengine::Xform identity;
    return tsengine::Fonts().Find(pfo) != nullptr ? identity.get() : nullptr;
}
