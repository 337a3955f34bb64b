// String objects: a string laid out in a font along its baseline, its glyph
// positions handed out whole (pgp) or in batches through STROBJ_bEnum.
#include "object_registry.h"
#include "ts_engine_lines_text.h"

#include <algorithm>

namespace tsengine {

// Lays a string out along a baseline and hands its glyph positions to callers that hold just a
// STROBJ pointer. The Text constructor fills an Impl with positions, glyph definitions and the
// background box, then registers its STROBJ; the STROBJ functions look the Impl up by that
// address. Enumeration state lives in the Impl, so callers enumerating the same string share one
// cursor.
struct Text::Impl {
    STROBJ so{};
    Font* font = nullptr;
    std::u16string text;
    std::vector<GLYPHPOS> positions;
    std::vector<GLYPHDEF> defs;
    ULONG batch = 100;
    size_t next = 0;
    POINTL origin{};
    LONG end = 0;
};

namespace {

detail::ObjectRegistry<Text::Impl>& Texts() {
    static detail::ObjectRegistry<Text::Impl> registry;
    return registry;
}

} // namespace

Text::Text(Font& font, std::u16string_view text, POINTL origin, bool withPositions,
           ULONG batchGlyphs)
    : impl_(std::make_unique<Impl>()) {
    Impl& t = *impl_;
    // The address is kept and Underline reads the font later, so the font must outlive this Text.
    t.font = &font;
    t.text = text;
    t.origin = origin;
    // At least 1, since a batch of 0 would never advance the enumeration.
    t.batch = withPositions ? static_cast<ULONG>(std::max<size_t>(text.size(), 1))
                            : std::max<ULONG>(batchGlyphs, 1);
    GlyphSource& source = font.Source();
    t.positions.resize(text.size());
    // Sized before the loop because positions store addresses of defs elements, which a later
    // growth would move.
    t.defs.resize(text.size());
    LONG x = origin.x;
    RECTL bk{origin.x, origin.y - source.Ascent(), origin.x, origin.y + source.Descent()};
    for (size_t i = 0; i < text.size(); ++i) {
        HGLYPH hg = source.GlyphOf(text[i]);
        const GLYPHBITS* gb = source.Bits(hg);
        t.defs[i].pgb = const_cast<GLYPHBITS*>(gb);
        t.positions[i] = GLYPHPOS{hg, &t.defs[i], POINTL{x, origin.y}};
        if (gb != nullptr && gb->sizlBitmap.cx > 0 && gb->sizlBitmap.cy > 0) {
            bk.left = std::min(bk.left, x + gb->ptlOrigin.x);
            bk.top = std::min(bk.top, origin.y + gb->ptlOrigin.y);
            bk.right = std::max(bk.right, x + gb->ptlOrigin.x + gb->sizlBitmap.cx);
            bk.bottom = std::max(bk.bottom, origin.y + gb->ptlOrigin.y + gb->sizlBitmap.cy);
        }
        x += source.Advance(hg);
    }
    // Blank glyphs add no ink but do advance: origin 10 and two advances of 6 put the right edge
    // at 22 or beyond.
    bk.right = std::max(bk.right, x);
    t.end = x;
    t.so.cGlyphs = static_cast<ULONG>(text.size());
    t.so.rclBkGround = bk;
    t.so.pgp = withPositions ? t.positions.data() : nullptr;
    t.so.pwszOrg = reinterpret_cast<LPWSTR>(t.text.data());
    Texts().Add(&t.so, impl_.get());
}

Text::~Text() {
    // Runs before impl_ is freed, so the registry does not keep a dangling entry.
    Texts().Remove(&impl_->so);
}

STROBJ* Text::get() const {
    return &impl_->so;
}

const std::vector<GLYPHPOS>& Text::Positions() const {
    return impl_->positions;
}

std::vector<RECTL> Text::Underline() const {
    GlyphSource& source = impl_->font->Source();
    LONG top = impl_->origin.y + source.UnderlineOffset();
    // A thickness of zero still yields one row, and an empty rectangle closes the list.
    return {RECTL{impl_->origin.x, top, impl_->end,
                  top + std::max<LONG>(source.UnderlineThickness(), 1)},
            RECTL{0, 0, 0, 0}};
}

} // namespace tsengine

extern "C" VOID APIENTRY STROBJ_vEnumStart(STROBJ* pstro) {
    if (tsengine::Text::Impl* impl = tsengine::Texts().Find(pstro)) {
        impl->next = 0;
    }
}

extern "C" BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
    tsengine::Text::Impl* impl = tsengine::Texts().Find(pstro);
    if (pc == nullptr || ppgpos == nullptr) {
        return FALSE;
    }
    *pc = 0;
    *ppgpos = nullptr;
    if (impl == nullptr) {
        return FALSE;
    }
    size_t n = std::min<size_t>(impl->batch, impl->positions.size() - impl->next);
    *pc = static_cast<ULONG>(n);
    *ppgpos = n > 0 ? impl->positions.data() + impl->next : nullptr;
    impl->next += n;
    // The last glyphs come with FALSE: 250 in batches of 100 give 100 and TRUE, 100 and TRUE, 50
    // and FALSE. Callers must use the batch before testing the result.
    return impl->next < impl->positions.size() ? TRUE : FALSE;
}
