// Text for windows: the glyphs of the DC's font from the engine's font
// service, measured and drawn in the DC's text colour.
#pragma once

#include "winuser.h"

#include <string>
#include <string_view>

namespace tsuser::detail {

// The width and height of a line of text in the DC's font ('&' prefixes
// count as nothing unless noPrefix).
SIZE MeasureLine(HDC hdc, std::u16string_view text, bool noPrefix);

} // namespace tsuser::detail
