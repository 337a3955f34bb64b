// Widening of stroked figures and the pixels of thin lines.
#include "stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace tsengine::detail {

namespace {

// Turns flattened figures into the polygons that cover a wide stroke, and separately lists the
// pixels of one-pixel lines. WidenFigures first drops repeated points, then has one Outline
// collect a rectangle for each segment, a piece for each join and a piece for each open end. These
// pieces overlap, so the caller has to fill them with the winding rule, and Orient turns them the
// same way so that overlaps add up instead of cancelling. PixelLine shares nothing with that path:
// it cuts the range of steps to the limit by binary search before it emits a pixel.
PointD Add(PointD a, PointD b) {
    return {a.x + b.x, a.y + b.y};
}
PointD Sub(PointD a, PointD b) {
    return {a.x - b.x, a.y - b.y};
}
PointD Scale(PointD a, double s) {
    return {a.x * s, a.y * s};
}
double Dot(PointD a, PointD b) {
    return a.x * b.x + a.y * b.y;
}

// The sum is twice the signed area, so its sign tells the direction of travel. For (0,0), (0,1),
// (1,0) it is -1 and the points are reversed; a polygon of zero area is left as it is.
void Orient(Polygon* poly) {
    double area = 0;
    for (size_t i = 0; i < poly->size(); ++i) {
        const PointD& a = (*poly)[i];
        const PointD& b = (*poly)[(i + 1) % poly->size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) {
        std::reverse(poly->begin(), poly->end());
    }
}

// A polygon inscribed in the circle, so that it lies inside the pen.
Polygon Circle(PointD c, double r) {
    // About a vertex a pixel of the circumference, at most 1,024.
    int n = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi * r)), 8, 1024);
    // The lower bound matters for thin pens: r = 0.5 gives ceil(3.14) = 4, raised to 8 vertices,
    // while r = 100 gives 629.
    Polygon poly;
    for (int i = 0; i < n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        poly.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return poly;
}

// Collects the pieces of a stroke for one pen. The pieces are never merged here; the union comes
// from the winding fill.
struct Outline {
    // Half the pen width: the distance from the centre line to either edge.
    double hw;
    ULONG join, cap;
    double miterLimit;
    std::vector<Polygon> polys;

    // The pieces enter polys only through here, because one piece wound the other way would cut a
    // hole where it overlaps its neighbour.
    void Put(Polygon p) {
        Orient(&p);
        polys.push_back(std::move(p));
    }
    // Unit direction and the left normal scaled to the half width.
    static PointD Direction(PointD a, PointD b) {
        // The points must differ, or the division by len has no meaning. WidenFigures ensures this
        // by dropping points that lie within 1e-9 of the one kept before.
        PointD d = Sub(b, a);
        double len = std::hypot(d.x, d.y);
        return Scale(d, 1 / len);
    }
    PointD Normal(PointD d) const { return {-d.y * hw, d.x * hw}; }

    // The rectangle ends flush at a and b, which leaves a wedge open on the outer side of a turn;
    // Join fills it.
    void Segment(PointD a, PointD b) {
        PointD n = Normal(Direction(a, b));
        Put({Add(a, n), Add(b, n), Sub(b, n), Sub(a, n)});
    }
    // d1 and d2 are the unit directions into and out of p. With hw = 1, d1 = (1,0) and d2 = (0,1),
    // the normals are flipped to (0,-1) and (1,0), and the miter tip lands at p + (1,-1).
    void Join(PointD p, PointD d1, PointD d2) {
        if (join == JOIN_ROUND) {
            Put(Circle(p, hw));
            return;
        }
        PointD n1 = Normal(d1), n2 = Normal(d2);
        // The outer side is the one the next segment turns away from.
        if (Dot(n1, d2) > 0) {
            n1 = Scale(n1, -1);
            n2 = Scale(n2, -1);
        }
        PointD o1 = Add(p, n1), o2 = Add(p, n2);
        PointD bisector = Add(n1, n2);
        double blen = std::hypot(bisector.x, bisector.y);
        // When the line doubles back on itself the two offsets cancel and there is no tip to
        // compute, so the join falls through to the bevel.
        if (join == JOIN_MITER && blen > 1e-9) {
            // cos of half the angle between the offsets.
            double cosHalf = blen / (2 * hw);
            // Miter length over pen width. A right angle gives about 1.414, so a limit of 1 bevels
            // it and a limit of 2 keeps the tip.
            double ratio = 1 / cosHalf;
            if (ratio <= std::max(miterLimit, 1.0)) {
                PointD m = Add(p, Scale(bisector, hw / cosHalf / blen));
                Put({p, o1, m, o2});
                return;
            }
        }
        // The bevel, which also serves a miter that exceeds its limit.
        Put({p, o1, o2});
    }
    // outward is the unit direction leading away from the line. A cap style other than round or
    // square adds nothing, so the stroke ends flush at p.
    void Cap(PointD p, PointD outward) {
        if (cap == ENDCAP_ROUND) {
            Put(Circle(p, hw));
        } else if (cap == ENDCAP_SQUARE) {
            PointD n = Normal(outward);
            PointD e = Scale(outward, hw);
            Put({Add(p, n), Add(Add(p, n), e), Add(Sub(p, n), e), Sub(p, n)});
        }
    }
};

} // namespace

std::vector<Polygon> WidenFigures(const std::vector<Figure>& figures, double width, ULONG iJoin,
                                  ULONG iEndCap, double miterLimit) {
    Outline o{width / 2, iJoin, iEndCap, miterLimit, {}};
    for (const Figure& f : figures) {
        std::vector<PointD> pts;
        for (const PointD& p : f.points) {
            if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-9) {
                pts.push_back(p);
            }
        }
        // With two points or fewer left there is no area to close, so the figure is stroked as an
        // open line with caps.
        bool closed = f.closed && pts.size() > 2;
        // A last point equal to the first would make the closing segment one of zero length.
        if (closed &&
            std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < 1e-9) {
            pts.pop_back();
        }
        if (pts.size() == 1) {
            // A dot: the pen's cap shape around the point.
            if (iEndCap == ENDCAP_ROUND) {
                o.Put(Circle(pts[0], o.hw));
            } else if (iEndCap == ENDCAP_SQUARE) {
                PointD c = pts[0];
                o.Put({{c.x - o.hw, c.y - o.hw},
                       {c.x + o.hw, c.y - o.hw},
                       {c.x + o.hw, c.y + o.hw},
                       {c.x - o.hw, c.y + o.hw}});
            }
            continue;
        }
        size_t n = pts.size();
        // The closing segment runs from the last point back to the first: four points give 4
        // segments when closed and 3 when open.
        size_t segments = closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            o.Segment(pts[i], pts[(i + 1) % n]);
        }
        // A closed figure has a join at each point; an open one skips its two ends, which get caps
        // instead.
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            PointD prev = pts[(i + n - 1) % n], p = pts[i], next = pts[(i + 1) % n];
            o.Join(p, Outline::Direction(prev, p), Outline::Direction(p, next));
        }
        if (!closed) {
            o.Cap(pts[0], Outline::Direction(pts[1], pts[0]));
            o.Cap(pts[n - 1], Outline::Direction(pts[n - 2], pts[n - 1]));
        }
    }
    return o.polys;
}

void PixelLine(LONG x0, LONG y0, LONG x1, LONG y1, const RECTL& limit, std::vector<RECTL>* out) {
    // Step i of the major axis a has the minor coordinate b0 + round(i * db / da);
    // only the steps whose pixel can lie within the limit are walked.
    const bool xMajor =
        std::llabs(static_cast<LONGLONG>(x1) - x0) >= std::llabs(static_cast<LONGLONG>(y1) - y0);
    const LONG a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const LONG b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    // Computed in 64 bits, since the difference of two LONG values can exceed 32 bits.
    const LONGLONG da = std::llabs(static_cast<LONGLONG>(a1) - a0);
    const LONGLONG db = std::llabs(static_cast<LONGLONG>(b1) - b0);
    // The major axis is the longer one, so zero here means both points coincide. Returning also
    // keeps minor from dividing by zero.
    if (da == 0) {
        return;
    }
    const LONG sa = a1 > a0 ? 1 : -1, sb = b1 >= b0 ? 1 : -1;
    // In 128 bits: steps and lengths reach 2^32 each.
    auto minor = [&](LONGLONG i) {
        // Adding da before dividing by 2 * da rounds to the nearest, halves away from b0. With da
        // = 4 and db = 2, steps 0 to 3 give offsets 0, 1, 1, 2.
        return b0 + sb * static_cast<LONGLONG>((static_cast<__int128>(2 * i) * db + da) / (2 * da));
    };
    const LONG aLo = xMajor ? limit.left : limit.top, aHi = xMajor ? limit.right : limit.bottom;
    const LONG bLo = xMajor ? limit.top : limit.left, bHi = xMajor ? limit.bottom : limit.right;
    // Walking down, the first pixel must be below the exclusive edge aHi: from a0 = 10 with aHi =
    // 8, step 3 is the first, at 7.
    LONGLONG first = sa > 0 ? static_cast<LONGLONG>(aLo) - a0 : static_cast<LONGLONG>(a0) - aHi + 1;
    LONGLONG end = sa > 0 ? static_cast<LONGLONG>(aHi) - a0 : static_cast<LONGLONG>(a0) - aLo + 1;
    first = std::max<LONGLONG>(first, 0);
    // Steps stop at da - 1, which leaves the end pixel out, so lines drawn end to end do not
    // repeat the shared one.
    end = std::min(end, da);
    // The minor coordinate is monotone in the step: cut the range to it.
    auto firstWhere = [](LONGLONG lo, LONGLONG hi, auto pred) {
        while (lo < hi) {
            LONGLONG mid = lo + (hi - lo) / 2;
            if (pred(mid)) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    };
    // A rising minor coordinate enters the limit at bLo and leaves at bHi; a falling one enters
    // below bHi and leaves below bLo. If the range is already empty the search returns its start,
    // and the loop below does not run.
    if (sb > 0) {
        first = firstWhere(first, end, [&](LONGLONG i) { return minor(i) >= bLo; });
        end = firstWhere(first, end, [&](LONGLONG i) { return minor(i) >= bHi; });
    } else {
        first = firstWhere(first, end, [&](LONGLONG i) { return minor(i) < bHi; });
        end = firstWhere(first, end, [&](LONGLONG i) { return minor(i) < bLo; });
    }
    for (LONGLONG i = first; i < end; ++i) {
        const LONG a = static_cast<LONG>(a0 + sa * i);
        const LONG b = static_cast<LONG>(minor(i));
        const LONG x = xMajor ? a : b, y = xMajor ? b : a;
        RECTL* last = out->empty() ? nullptr : &out->back();
        // Neighbours in a row are merged into one rectangle, to the right here and to the left in
        // the next branch. The last rectangle may come from an earlier call, so lines that
        // continue in the same row merge too.
        if (last != nullptr && last->top == y && last->right == x) {
            ++last->right;
        } else if (last != nullptr && last->top == y && last->left == x + 1) {
            --last->left;
        } else {
            out->push_back(RECTL{x, y, x + 1, y + 1});
        }
    }
}

} // namespace tsengine::detail
