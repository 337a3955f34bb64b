// A cell's text cut to its column: characters come off the end and "..."
// goes on until the text, the margin and the dots fit.
#pragma once

#include <string>

#include "windows.h"

namespace tsncp {

// The text unchanged when it fits width with margin; else its longest start
// (at least one character) followed by "..."; "..." alone when not even one
// character fits but the dots do; else empty.
std::string MakeShortString(HDC dc, const std::string& text, int width, int margin);

} // namespace tsncp
