/*
 * Keeps sets of pixels as lists of disjoint rectangles and offers them through GDI region handles.
 * Set operations go through Area::Combine, which builds a fresh list in one canonical form: rows
 * from the top, spans left to right, with nothing left that could still be merged. Area::SameAs
 * compares lists element by element and depends on that form, so code that edits a list has to
 * preserve it. The exported functions resolve handles to region objects under the GDI lock and
 * then work on the area inside.
 */
#include "region.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace tsgdi {

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch, such as one ending at x = 10 and one starting there, share no
    // pixel. Every empty result becomes the same zero rectangle, so no inverted coordinates reach
    // the caller.
    if (r.left >= r.right || r.top >= r.bottom)
        return RECT{0, 0, 0, 0};
    return r;
}

// The sums are formed in 64 bits and cut to the LONG range only afterwards, so a far corner past
// the limit stops there instead of wrapping. A negative extent swaps the edges: x = 10 with width
// -4 gives left 6 and right 10.
RECT FromExtent(long long x, long long y, long long width, long long height) {
    auto clamp = [](long long v) {
        return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    const LONG x0 = clamp(x), y0 = clamp(y), x1 = clamp(x + width), y1 = clamp(y + height);
    return RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

bool IsEmpty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

Area::Area(const RECT& r) {
    if (!IsEmpty(r))
        rects_.push_back(r);
}

bool Area::Contains(LONG x, LONG y) const {
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// Only the top could be read off the first rectangle; the rows differ in their spans, so left and
// right need the whole list.
RECT Area::Bounds() const {
    if (rects_.empty())
        return RECT{0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// Every rectangle moves by the same amount, which keeps the list disjoint and in canonical order
// without rebuilding it.
void Area::Offset(LONG dx, LONG dy) {
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

int Area::Complexity() const {
    return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Area::SameAs(const Area& other) const {
    // Both are built by Combine's canonical form, so equal sets have equal lists.
    auto key = [](const RECT& r) { return std::tie(r.top, r.left, r.bottom, r.right); };
    return std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), other.rects_.end(),
                      [&](const RECT& a, const RECT& b) { return key(a) == key(b); });
}

// Preserves the order of the list but does not merge again, so the result suits drawing loops and
// not a comparison.
std::vector<RECT> Area::Clip(const RECT& r) const {
    std::vector<RECT> out;
    for (const RECT& c : rects_) {
        RECT i = Intersect(c, r);
        if (!IsEmpty(i))
            out.push_back(i);
    }
    return out;
}

// Cuts the plane at every edge of both areas, keeps the cells the mode
// selects, joins neighbouring cells of a row, then rows with the same spans.
Area Area::Combine(const Area& a, const Area& b, int mode) {
    // With x edges 0, 5, 10 and 15 from spans 0-10 and 5-15, the columns are 0-5, 5-10 and 10-15;
    // RGN_AND keeps the middle one, RGN_XOR the outer two.
    std::vector<LONG> xs, ys;
    for (const Area* area : {&a, &b}) {
        for (const RECT& r : area->rects_) {
            xs.insert(xs.end(), {r.left, r.right});
            ys.insert(ys.end(), {r.top, r.bottom});
        }
    }
    auto unique = [](std::vector<LONG>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(xs);
    unique(ys);
    Area out;
    std::vector<RECT> previousRow;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        std::vector<RECT> row;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // No edge of either area runs through the inside of a cell, so its top left pixel
            // answers for all of it.
            const bool inA = a.Contains(xs[i], ys[j]);
            const bool inB = b.Contains(xs[i], ys[j]);
            bool keep = false;
            switch (mode) {
            case RGN_AND:
                keep = inA && inB;
                break;
            case RGN_OR:
                keep = inA || inB;
                break;
            case RGN_XOR:
                keep = inA != inB;
                break;
            case RGN_DIFF:
                keep = inA && !inB;
                break;
            // RGN_COPY arrives here and takes the first area alone.
            default:
                keep = inA;
                break;
            }
            if (!keep)
                continue;
            // A dropped cell leaves a gap between right and xs[i], which starts a new span.
            if (!row.empty() && row.back().right == xs[i])
                row.back().right = xs[i + 1];
            else
                row.push_back(RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
        }
        // A row whose spans match the row above extends it downwards.
        const bool same =
            !row.empty() && row.size() == previousRow.size() &&
            std::equal(row.begin(), row.end(), previousRow.begin(), [](const RECT& p, const RECT& q) {
                return p.left == q.left && p.right == q.right && p.top == q.bottom;
            });
        if (same) {
            // The row above is the tail of the output, since an empty row in between would have
            // cleared previousRow, so the last row.size() rectangles are the ones to lengthen.
            for (size_t k = 0; k < row.size(); ++k)
                out.rects_[out.rects_.size() - row.size() + k].bottom = row[k].bottom;
            // The remembered row must grow as well, or a third matching row would fail the p.top
            // == q.bottom test and stay separate.
            for (RECT& r : previousRow)
                r.bottom = row.front().bottom;
        } else {
            out.rects_.insert(out.rects_.end(), row.begin(), row.end());
            previousRow = row;
        }
    }
    return out;
}

} // namespace tsgdi

namespace {
using tsgdi::Area;
using tsgdi::Region;

std::shared_ptr<Region> RegionOf(HRGN h) {
    return tsgdi::Find<Region>(h);
}
} // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto region = std::make_shared<Region>();
    // Corners may come in either order. Equal edges give a region object whose area holds no
    // rectangles, not a failure.
    region->area = Area(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                             std::max(top, bottom)});
    return tsgdi::As<HRGN>(tsgdi::AddObject(region));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
    if (rect == nullptr)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto region = RegionOf(rgn);
    if (!region)
        return FALSE;
    region->area = Area(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                             std::max(top, bottom)});
    return TRUE;
}

int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto d = RegionOf(dest);
    auto a = RegionOf(src1);
    // RGN_COPY ignores src2; using the first source in its place lets the null check below serve
    // every mode.
    auto b = mode == RGN_COPY ? a : RegionOf(src2);
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // Combine builds a separate Area before the assignment, so dest may be the same region as
    // either source.
    d->area = Area::Combine(a->area, b->area, mode);
    return d->area.Complexity();
}

int WINAPI OffsetRgn(HRGN rgn, int dx, int dy) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto region = RegionOf(rgn);
    if (!region)
        return ERROR;
    region->area.Offset(dx, dy);
    return region->area.Complexity();
}

int WINAPI GetRgnBox(HRGN rgn, LPRECT box) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto region = RegionOf(rgn);
    if (!region || box == nullptr)
        return ERROR;
    *box = region->area.Bounds();
    return region->area.Complexity();
}

BOOL WINAPI PtInRegion(HRGN rgn, int x, int y) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto region = RegionOf(rgn);
    return region && region->area.Contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto ra = RegionOf(a);
    auto rb = RegionOf(b);
    if (!ra || !rb)
        return ERROR;
    return ra->area.SameAs(rb->area) ? TRUE : FALSE;
}
