// Paths as the engine draws them: figures of points in device pixels (FIX
// divided by 16), Bezier runs flattened, and the pixels inside polygons.
#pragma once

#include "winddi.h"

#include <vector>

namespace tsengine::detail {

struct PointD {
    double x;
    double y;
};
struct Figure {
    std::vector<PointD> points;
    bool closed = false;
};
using Polygon = std::vector<PointD>;

// The figures of a path; empty for a path the engine does not know.
std::vector<Figure> FlattenPath(const PATHOBJ* ppo);
// The pixels whose centres lie inside the polygons under the alternate or the
// winding rule, within limit, as rectangles (rows with the same spans joined).
std::vector<RECTL> ScanConvert(const std::vector<Polygon>& polygons, bool winding,
                               const RECTL& limit);

} // namespace tsengine::detail
