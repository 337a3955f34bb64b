// What the engine's own drawing reads from the objects it made.
#pragma once

#include "winddi.h"

#include <vector>

namespace tsengine {

// The pattern and translation of a hatch or bitmap brush made by the engine.
bool BrushPattern(const BRUSHOBJ* pbo, SURFOBJ** pattern, XLATEOBJ** xlate);
// The rectangles of the clip region (the surface for none or DC_TRIVIAL),
// read without disturbing a running enumeration.
std::vector<RECTL> ClipRegion(const CLIPOBJ* pco, SIZEL surface);

} // namespace tsengine
