// Flattening of paths into figures of device points.
#include "path_flatten.h"
#include "path_internal.h"

#include <cmath>

namespace tsengine::detail {

namespace {

// The double divisor keeps the sixteenths of a pixel: a FIX of 24 becomes 1.5, where integer
// division would give 1.
PointD ToPixels(POINTFIX p) {
    return PointD{p.x / 16.0, p.y / 16.0};
}

// The cross product of the chord and the vector to p, over the chord's length. When the ends
// coincide the length is no divisor, so the distance to that one point is used.
double ChordDistance(PointD a, PointD b, PointD p) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = std::hypot(dx, dy);
    if (len < 1e-9) {
        return std::hypot(p.x - a.x, p.y - a.y);
    }
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

// Midpoint subdivision until both control points lie within a tenth of a
// pixel of the chord.
void Flatten(PointD p0, PointD p1, PointD p2, PointD p3, int depth, std::vector<PointD>* out) {
    // Only the end point is written, since the caller already holds p0. The depth limit caps a
    // curve at 65536 points.
    if (depth >= 16 || (ChordDistance(p0, p3, p1) < 0.1 && ChordDistance(p0, p3, p2) < 0.1)) {
        out->push_back(p3);
        return;
    }
    auto mid = [](PointD a, PointD b) { return PointD{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    PointD m01 = mid(p0, p1), m12 = mid(p1, p2), m23 = mid(p2, p3);
    PointD m012 = mid(m01, m12), m123 = mid(m12, m23), m = mid(m012, m123);
    // The first half must go first, so that the points come out in drawing order.
    Flatten(p0, m01, m012, m, depth + 1, out);
    Flatten(m, m123, m23, p3, depth + 1, out);
}

} // namespace

std::vector<Figure> FlattenPath(const PATHOBJ* ppo) {
    std::vector<Figure> figures;
    const std::vector<Subpath>* subpaths = PathSubpaths(ppo);
    if (subpaths == nullptr) {
        return figures;
    }
    for (const Subpath& s : *subpaths) {
        Figure f;
        f.closed = s.closed;
        f.points.push_back(ToPixels(s.start));
        for (const PathRun& r : s.runs) {
            if (!r.bezier) {
                for (POINTFIX p : r.points) {
                    f.points.push_back(ToPixels(p));
                }
                continue;
            }
            // Each curve starts at the last point written, which exists because the start was
            // pushed first. An incomplete group of three at the end of a run is dropped.
            for (size_t i = 0; i + 2 < r.points.size(); i += 3) {
                Flatten(f.points.back(), ToPixels(r.points[i]), ToPixels(r.points[i + 1]),
                        ToPixels(r.points[i + 2]), 0, &f.points);
            }
        }
        figures.push_back(std::move(f));
    }
    return figures;
}

} // namespace tsengine::detail
