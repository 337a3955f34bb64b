// Scan conversion of polygons at pixel centres, a row at a time.
#include "path_flatten.h"

#include <algorithm>
#include <cmath>

namespace tsengine::detail {

namespace {

// Turns polygons into non-overlapping rectangles of the pixels whose centres they cover, clipped
// to a limit. Edges are turned to run downward and sorted by top; row by row, those spanning the
// row centre give crossings, and neighbouring crossings bound the spans the fill rule accepts. A
// row with the same spans as the one before lengthens that row's rectangles instead of adding new
// ones.
struct Edge {
    double x0, y0, x1, y1;
    int dir; // +1 downward, -1 upward
};

struct Span {
    LONG left, right;
    bool operator==(const Span&) const = default;
};

} // namespace

std::vector<RECTL> ScanConvert(const std::vector<Polygon>& polygons, bool winding,
                               const RECTL& limit) {
    std::vector<Edge> edges;
    double top = 1e300, bottom = -1e300;
    for (const Polygon& poly : polygons) {
        for (size_t i = 0; i < poly.size(); ++i) {
            PointD a = poly[i], b = poly[(i + 1) % poly.size()];
            // A horizontal edge has no single crossing with a row centre, and keeping it would
            // make y1 - y0 zero in the division below.
            if (a.y == b.y) {
                continue;
            }
            int dir = a.y < b.y ? 1 : -1;
            if (dir < 0) {
                std::swap(a, b);
            }
            edges.push_back(Edge{a.x, a.y, b.x, b.y, dir});
            top = std::min(top, a.y);
            bottom = std::max(bottom, b.y);
        }
    }
    std::vector<RECTL> out;
    if (edges.empty()) {
        return out;
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Rows whose centre can meet an edge: y + 0.5 in [top, bottom).
    LONG yFirst = static_cast<LONG>(std::max<double>(limit.top, std::ceil(top - 0.5)));
    LONG yEnd = static_cast<LONG>(std::min<double>(limit.bottom, std::ceil(bottom - 0.5)));

    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::vector<Span> spans, previous;
    std::vector<size_t> open; // indexes into out of the previous row's rectangles
    size_t next = 0;
    for (LONG y = yFirst; y < yEnd; ++y) {
        double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) {
            active.push_back(&edges[next++]);
        }
        // Edges cover [y0, y1), so a vertex exactly on a row centre that joins two downward edges
        // is counted once.
        std::erase_if(active, [yc](const Edge* e) { return e->y1 <= yc; });
        crossings.clear();
        for (const Edge* e : active) {
            if (e->y0 <= yc) {
                double t = (yc - e->y0) / (e->y1 - e->y0);
                crossings.emplace_back(e->x0 + t * (e->x1 - e->x0), e->dir);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        spans.clear();
        int count = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // Directions +1, +1, -1, -1 sum to 1, 2, 1, so winding fills all three gaps; even-odd
            // fills the first and third.
            count += winding ? crossings[i].second : 1;
            bool inside = winding ? count != 0 : (count & 1) != 0;
            if (!inside) {
                continue;
            }
            // A pixel is in when its centre is: crossings 1.5 and 3.5 give l = 1 and r = 3, so
            // columns 1 and 2.
            LONG l = static_cast<LONG>(std::ceil(crossings[i].first - 0.5));
            LONG r = static_cast<LONG>(std::ceil(crossings[i + 1].first - 0.5));
            l = std::max(l, limit.left);
            r = std::min(r, limit.right);
            if (l >= r) {
                continue;
            }
            if (!spans.empty() && spans.back().right >= l) {
                spans.back().right = std::max(spans.back().right, r);
            } else {
                spans.push_back(Span{l, r});
            }
        }
        // An empty row fails this test and clears both open and previous, so equal spans after a
        // gap start new rectangles.
        if (!spans.empty() && spans == previous) {
            for (size_t i : open) {
                out[i].bottom = y + 1;
            }
            continue;
        }
        open.clear();
        for (const Span& s : spans) {
            open.push_back(out.size());
            out.push_back(RECTL{s.left, y, s.right, y + 1});
        }
        previous = spans;
    }
    return out;
}

} // namespace tsengine::detail
