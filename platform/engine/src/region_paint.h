// How the engine's own strokes, fills and text reach the page: their shape as
// rectangles, cut to the clip region, painted through the driver's hooked
// DrvPaint as a complex clip object (or by EngPaint when it hooks none).
#pragma once

#include "winddi.h"

#include <vector>

namespace tsengine::detail {

// The driver's entry point with this DDI index for a device, or nullptr.
PFN DeviceFunction(HDEV hdev, ULONG index);
// The parts of the shape's rectangles inside the clip region and the surface.
std::vector<RECTL> ClipShape(const std::vector<RECTL>& shape, CLIPOBJ* pco, SIZEL surface);
// Paints the rectangles (already clipped) with the brush and mix; TRUE when
// there is nothing to paint.
BOOL PaintRegion(SURFOBJ* pso, const std::vector<RECTL>& rects, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                 MIX mix);

} // namespace tsengine::detail
