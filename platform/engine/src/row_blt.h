// The engine's blit on a 1-bit target a row at a time, 64 pixels a step:
// the brush and a 1-bit source are turned into bits once (a colour
// translation per pattern pixel and per source index, not per target pixel),
// then every row is combined word by word under the ROP3.
#pragma once

#include "winddi.h"

#include <vector>

namespace tsengine::detail {

struct RowBlt {
    SURFOBJ* target;       // 1 bit per pixel
    const SURFOBJ* source; // nullptr when the ROP3 reads none; else 1 bit per pixel
    XLATEOBJ* sourceXlate;
    POINTL sourceAt; // the source pixel of the target rectangle's top left
    RECTL rcl;       // the target rectangle, well ordered
    BYTE rop3;
    // The brush: a solid colour's whiteness, or a pattern bitmap tiled from origin.
    bool patternUsed;
    bool solid;
    bool white;
    SURFOBJ* pattern;
    XLATEOBJ* patternXlate;
    POINTL origin;
};

// Carries the blit out over the clip rectangles (already within the target).
// False, with nothing drawn, when it is not one this path takes: a source
// that is not 1 bit per pixel or whose rows do not all lie in its bitmap.
bool BlitRows(const RowBlt& blt, const std::vector<RECTL>& clips);

} // namespace tsengine::detail
