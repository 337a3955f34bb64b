// Block transfers: a source sampled for every destination pixel and mixed
// with the pattern and the destination by a ternary operation.
#pragma once

#include "raster.h"

#include <functional>
#include <optional>

namespace tsgdi {

// The colour of the source for destination pixel (x, y), already in the
// destination's terms; nullopt leaves the pixel alone.
using SourceSampler = std::function<std::optional<COLORREF>(LONG x, LONG y)>;

// Mixes every visible pixel of dest with the source (when the operation
// uses one) and the DC's brush (when it uses the pattern).
void Transfer(Dc& dc, const RECT& dest, const SourceSampler& source, DWORD rop);

// The source offset of destination offset `offset` when destExtent pixels
// show srcExtent ones, by nearest pixel; extents of opposite signs mirror.
long long NearestSource(long long offset, long long destExtent, long long srcExtent);

} // namespace tsgdi
