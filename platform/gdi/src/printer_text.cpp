// Text on a printer DC: DrvTextOut with a FONTOBJ over the font object's
// glyphs, the string as a STROBJ, and the opaque rectangle when the text has
// a background.
#include "printer_dc.h"
#include "text.h"

namespace tsgdi {
namespace {

using TextOutFn = BOOL(APIENTRY*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                                  BRUSHOBJ*, POINTL*, MIX);

} // namespace

bool PrinterText(Dc& dc, FontFace& face, const TextRun& run) {
    PrinterDevice& p = *dc.printer;
    const RECT page = dc.Bounds();
    const SIZEL size{page.right, page.bottom};
    // The opaque rectangle: ExtTextOut's, else the cell on an opaque
    // background.
    std::optional<RECT> opaque;
    if (run.options & ETO_OPAQUE)
        opaque = run.rect;
    else if (dc.state.bkMode == OPAQUE)
        opaque = (run.options & ETO_CLIPPED) ? Intersect(run.cell, run.rect) : run.cell;
    if (run.text.empty()) {
        // No glyphs: the opaque rectangle alone is a fill.
        if (!opaque)
            return true;
        Brush background;
        background.color = dc.state.bkColor;
        const RECT area = (run.options & ETO_CLIPPED) ? Intersect(*opaque, run.rect) : *opaque;
        return IsEmpty(area) || PrinterFill(dc, area, background, PATCOPY);
    }
    // What may change: the page, the DC's clip, and the rectangle of
    // ETO_CLIPPED.
    RECT reach = run.cell;
    if (opaque)
        reach = RECT{std::min(reach.left, opaque->left), std::min(reach.top, opaque->top),
                     std::max(reach.right, opaque->right), std::max(reach.bottom, opaque->bottom)};
    if (run.options & ETO_CLIPPED)
        reach = Intersect(reach, run.rect);
    reach = Intersect(reach, page);
    std::vector<RECTL> rects;
    if (!IsEmpty(reach)) {
        if (dc.state.clip)
            rects = dc.state.clip->Clip(reach);
        else
            rects.push_back(reach);
    }
    if (rects.empty())
        return true; // nothing of it is on the page
    auto clip = rects.size() == 1 ? std::make_unique<tsengine::Clip>(size, rects.front())
                                  : std::make_unique<tsengine::Clip>(size, std::move(rects));
    const LONG dpi = PrinterCaps(p, LOGPIXELSY);
    tsengine::Font font(*face.glyphs, dpi > 0 ? dpi : 600);
    tsengine::Text text(font, run.text, POINTL{run.origin.x, run.origin.y});
    tsengine::Brush fore(dc.state.textColor & 0xFFFFFF);
    tsengine::Brush back(dc.state.bkColor & 0xFFFFFF);
    RECTL opaqueRect = opaque ? *opaque : RECTL{};
    POINTL origin{0, 0};
    const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
    auto textOut = p.Entry<TextOutFn>(INDEX_DrvTextOut);
    if ((p.hooks & HOOK_TEXTOUT) && textOut != nullptr &&
        textOut(p.pso, text.get(), font.get(), clip->get(), nullptr, opaque ? &opaqueRect : nullptr,
                fore.get(), back.get(), &origin, mix))
        return true;
    return EngTextOut(p.pso, text.get(), font.get(), clip->get(), nullptr,
                      opaque ? &opaqueRect : nullptr, fore.get(), back.get(), &origin,
                      mix) != FALSE;
}

} // namespace tsgdi
