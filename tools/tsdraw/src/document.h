// The document tsdraw draws: the same calls on a printer DC and on a memory DC.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tsdraw {

// Draws one page on a DC of width x height pixels; the names of the calls
// that did not draw.
std::vector<std::string> DrawPage(HDC dc, int width, int height, int page);

} // namespace tsdraw
