// What the engine's own drawing reads from the objects it made.
#pragma once

#include "ts_engine_draw.h"
#include "winddi.h"

#include <vector>

namespace tsengine {

// The pattern and translation of a hatch or bitmap brush made by the engine.
bool BrushPattern(const BRUSHOBJ* pbo, SURFOBJ** pattern, XLATEOBJ** xlate);
// The rectangles of the clip region (the surface for none or DC_TRIVIAL),
// read without disturbing a running enumeration.
std::vector<RECTL> ClipRegion(const CLIPOBJ* pco, SIZEL surface);
// Adds a call to the record of the engine's own drawing.
void RecordDrawCall(const DrawCall& call);
// The three channel masks of a PAL_BITFIELDS translation made by the engine.
bool XlateBitfields(const XLATEOBJ* pxlo, FLONG masks[3]);

} // namespace tsengine
