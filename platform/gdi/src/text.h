// Text of DCs: a font object's face from the engine's font service, strings
// laid out along their advances, and drawing them on memory and printer DCs.
#pragma once

// The engine's headers come before the GDI ones (see printer_dc.h).
#include "ts_engine_lines_text.h"

#include "dc.h"

#include <string>

namespace tsgdi {

// The glyphs of a font object at its pixel size, and the metrics all text
// calls agree on: the cell is ascent plus descent.
struct FontFace {
    std::unique_ptr<tsengine::GlyphSource> glyphs;
    LONG em = 0;
    LONG ascent = 0;
    LONG descent = 0;
    LONG Cell() const { return ascent + descent; }
};

// The face of the DC's font (kept with the font object); nullptr when not
// even the fallback face opens.
FontFace* FaceOf(const Dc& dc);

// The sum of the string's advances.
LONG TextWidth(FontFace& face, std::u16string_view text);

// One string to draw: its baseline origin, its cell, and the ExtTextOut
// rectangle with its options.
struct TextRun {
    std::u16string_view text;
    POINT origin{0, 0};
    RECT cell{0, 0, 0, 0};
    UINT options = 0; // ETO_OPAQUE, ETO_CLIPPED
    RECT rect{0, 0, 0, 0};
};

// Draws a run on a memory DC.
void DrawTextRun(Dc& dc, FontFace& face, const TextRun& run);
// Draws a run on a printer DC through DrvTextOut (EngTextOut when the driver
// has none or declines); false when nothing could draw it.
bool PrinterText(Dc& dc, FontFace& face, const TextRun& run);

} // namespace tsgdi
