// Font objects: the LOGFONT a program asked for. The face and its glyphs are
// found by the text functions when they draw with it.
#pragma once

#include "objects.h"

namespace tsgdi {

struct Font : GdiObject {
    static constexpr Kind kKind = Kind::Font;
    Kind kind() const override { return kKind; }
    LOGFONTW logFont{};
    // Its face, opened by the first text call that needs it (text.h).
    std::shared_ptr<struct FontFace> face;
};

// Stock fonts: what each index asks for.
LOGFONTW StockFont(int index);

} // namespace tsgdi
