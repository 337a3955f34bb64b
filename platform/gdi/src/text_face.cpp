// A font object's face: the LOGFONT's face name, weight and slant through the
// engine's font service, sized so that a negative height is the em and a
// positive one the cell, and a non-zero width is the average character width.
#include "text.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tsgdi {
namespace {

constexpr LONG kDefaultCell = 16;

std::unique_ptr<FontFace> OpenFace(const LOGFONTW& lf, LONG em) {
    std::u16string_view name(lf.lfFaceName);
    const bool bold = lf.lfWeight >= FW_SEMIBOLD;
    const bool italic = lf.lfItalic != 0;
    // An em of one pixel per point at 72 dots per inch; a width asked for is
    // the average character width (its sign does not matter).
    const LONG width = lf.lfWidth == std::numeric_limits<LONG>::min()
                           ? std::numeric_limits<LONG>::max()
                           : std::abs(lf.lfWidth);
    auto glyphs = tsengine::FontService::Instance().Open(name, static_cast<double>(em), 72, bold,
                                                         italic, width);
    if (!glyphs)
        return nullptr;
    auto face = std::make_unique<FontFace>();
    face->em = em;
    face->ascent = glyphs->Ascent();
    face->descent = glyphs->Descent();
    face->glyphs = std::move(glyphs);
    return face;
}

} // namespace

FontFace* FaceOf(const Dc& dc) {
    Font* font = dc.state.fontObject.get();
    if (font == nullptr)
        return nullptr;
    if (font->face)
        return font->face.get();
    const LOGFONTW& lf = font->logFont;
    const LONG cell = lf.lfHeight == 0 ? kDefaultCell : std::abs(lf.lfHeight);
    std::unique_ptr<FontFace> face;
    if (lf.lfHeight < 0) {
        face = OpenFace(lf, cell);
    } else {
        // The cell asked for: the em that gives it, found from the face's
        // own ratio of cell to em.
        face = OpenFace(lf, cell);
        if (face && face->Cell() > 0 && face->Cell() != cell) {
            const LONG em = std::max<LONG>(
                1, static_cast<LONG>(std::lround(double(cell) * cell / face->Cell())));
            face = OpenFace(lf, em);
        }
    }
    if (!face)
        return nullptr;
    font->face = std::shared_ptr<FontFace>(std::move(face));
    return font->face.get();
}

LONG TextWidth(FontFace& face, std::u16string_view text) {
    LONG width = 0;
    for (char16_t ch : text)
        width += face.glyphs->Advance(face.glyphs->GlyphOf(ch));
    return width;
}

} // namespace tsgdi
