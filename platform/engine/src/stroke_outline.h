// The outlines of strokes: a geometric pen's widened figures as polygons
// (joins and end caps included), and the pixels of one-pixel lines.
#pragma once

#include "path_flatten.h"

namespace tsengine::detail {

// Polygons whose union (under the winding rule) is the figures stroked with a
// pen of this width, join and end cap; all have the same orientation.
std::vector<Polygon> WidenFigures(const std::vector<Figure>& figures, double width, ULONG iJoin,
                                  ULONG iEndCap, double miterLimit);
// The pixels of a one-pixel line from (x0, y0) toward (x1, y1), the end pixel
// left out, appended as one-row rectangles; only those within limit are
// walked, however long the line.
void PixelLine(LONG x0, LONG y0, LONG x1, LONG y1, const RECTL& limit, std::vector<RECTL>* out);
// The pixels of a path stroked with the pen (EngStrokePath's shape), before
// the clip.
std::vector<RECTL> StrokeShape(SURFOBJ* pso, PATHOBJ* ppo, XFORMOBJ* pxo, LINEATTRS* pla);

} // namespace tsengine::detail
