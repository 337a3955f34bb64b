// Regions: sets of pixels kept as non-overlapping rectangles, and the
// region objects and clips built from them.
#pragma once

#include "objects.h"

#include <vector>

namespace tsgdi {

class Area {
  public:
    Area() = default;
    // The pixels of a rectangle (left and top inside, right and bottom
    // outside); an empty or inverted rectangle gives nothing.
    explicit Area(const RECT& r);

    static Area Combine(const Area& a, const Area& b, int mode);
    bool Empty() const { return rects_.empty(); }
    bool Contains(LONG x, LONG y) const;
    RECT Bounds() const;
    void Offset(LONG dx, LONG dy);
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    bool SameAs(const Area& other) const;
    // The parts of r inside the area.
    std::vector<RECT> Clip(const RECT& r) const;
    const std::vector<RECT>& Rects() const { return rects_; }

  private:
    std::vector<RECT> rects_; // disjoint, in rows from the top, left to right
};

struct Region : GdiObject {
    static constexpr Kind kKind = Kind::Region;
    Kind kind() const override { return kKind; }
    Area area;
};

RECT Intersect(const RECT& a, const RECT& b);
// The rectangle of a corner and an extent (either may be negative); one that
// passes the coordinate range is cut at its end.
RECT FromExtent(long long x, long long y, long long width, long long height);
bool IsEmpty(const RECT& r);

} // namespace tsgdi
