// Path objects: subpaths of lines and Bezier runs in FIX coordinates, their
// enumeration in batches and their bounds.
#include "object_registry.h"
#include "path_internal.h"
#include "ts_engine_draw.h"
#include "ts_engine_lines_text.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace tsengine {

// The address of po is the key under which the registry finds this object, so an Impl must stay
// where it was allocated. It is held by unique_ptr for that reason, and moving the pointer leaves
// the address as it is.
struct Path::Impl {
    PATHOBJ po{};
    ULONG batchPoints = 64;
    std::vector<detail::Subpath> subpaths;
    // The running enumeration: subpath, run and point within the run.
    size_t sub = 0, run = 0, point = 0;
    // Backs the pptfx pointer that PATHOBJ_bEnum hands out, so those points hold only until the
    // next call for the same path refills it or the path is destroyed.
    std::vector<POINTFIX> batch;
};

namespace {

detail::ObjectRegistry<Path::Impl>& Paths() {
    static detail::ObjectRegistry<Path::Impl> registry;
    return registry;
}

// Paths the engine made and the caller deletes.
std::mutex ownedMutex;
// Read and changed only with ownedMutex held; the registry has a lock of its own.
std::map<const PATHOBJ*, std::unique_ptr<Path::Impl>>& Owned() {
    static std::map<const PATHOBJ*, std::unique_ptr<Path::Impl>> owned;
    return owned;
}

// Counts afresh from the runs, a line for each point and a curve for each three: a run of two line
// points and one Bezier run of three points give 3. It has to follow a change to the points, or
// cCurves and PO_BEZIERS go stale.
void CountCurves(Path::Impl* impl) {
    ULONG curves = 0;
    impl->po.fl = 0;
    for (const detail::Subpath& s : impl->subpaths) {
        for (const detail::PathRun& r : s.runs) {
            if (r.bezier) {
                impl->po.fl |= PO_BEZIERS;
                curves += static_cast<ULONG>(r.points.size() / 3);
            } else {
                curves += static_cast<ULONG>(r.points.size());
            }
        }
    }
    impl->po.cCurves = curves;
}

// Points of the same kind extend the last run and a change of kind opens a new one. Drawing before
// any MoveTo starts a subpath at (0, 0).
detail::PathRun& RunOf(Path::Impl* impl, bool bezier) {
    if (impl->subpaths.empty()) {
        impl->subpaths.emplace_back();
    }
    detail::Subpath& s = impl->subpaths.back();
    if (s.runs.empty() || s.runs.back().bezier != bezier) {
        s.runs.push_back(detail::PathRun{bezier, {}});
    }
    return s.runs.back();
}

} // namespace

Path::Path(ULONG batchPoints) : impl_(std::make_unique<Impl>()) {
    // Four points are the start of a subpath and one whole curve. With a limit of 3, the two
    // places left after the start would round down to no curve at all, and the enumeration would
    // never move on.
    impl_->batchPoints = std::max<ULONG>(batchPoints, 4);
    Paths().Add(&impl_->po, impl_.get());
}

Path::~Path() {
    // The destructor's body runs before impl_ is freed, so the registry does not keep a pointer to
    // a dead object.
    Paths().Remove(&impl_->po);
}

Path& Path::MoveTo(POINTFIX p) {
    impl_->subpaths.push_back(detail::Subpath{p, {}, false});
    return *this;
}

Path& Path::LineTo(POINTFIX p) {
    RunOf(impl_.get(), false).points.push_back(p);
    CountCurves(impl_.get());
    return *this;
}

Path& Path::BezierTo(POINTFIX c1, POINTFIX c2, POINTFIX end) {
    auto& pts = RunOf(impl_.get(), true).points;
    pts.insert(pts.end(), {c1, c2, end});
    CountCurves(impl_.get());
    return *this;
}

Path& Path::Close() {
    if (!impl_->subpaths.empty()) {
        impl_->subpaths.back().closed = true;
    }
    return *this;
}

// The first point becomes the start and each later one a line; an empty list gives a path without
// subpaths.
std::unique_ptr<Path> Path::Polyline(const std::vector<POINTL>& pixels, bool closed,
                                     ULONG batchPoints) {
    auto path = std::make_unique<Path>(batchPoints);
    for (size_t i = 0; i < pixels.size(); ++i) {
        POINTFIX p{ToFix(pixels[i].x), ToFix(pixels[i].y)};
        if (i == 0) {
            path->MoveTo(p);
        } else {
            path->LineTo(p);
        }
    }
    if (closed) {
        path->Close();
    }
    return path;
}

std::unique_ptr<Path> Path::Bezier(const std::vector<POINTL>& pixels, bool closed,
                                   ULONG batchPoints) {
    auto path = std::make_unique<Path>(batchPoints);
    auto fix = [](POINTL p) { return POINTFIX{ToFix(p.x), ToFix(p.y)}; };
    if (!pixels.empty()) {
        path->MoveTo(fix(pixels[0]));
    }
    // After the start, each curve takes two control points and an end: 7 pixels make two curves,
    // and one or two left over are ignored.
    for (size_t i = 1; i + 2 < pixels.size(); i += 3) {
        path->BezierTo(fix(pixels[i]), fix(pixels[i + 1]), fix(pixels[i + 2]));
    }
    if (closed) {
        path->Close();
    }
    return path;
}

// The path keeps ownership: the pointer is good only as long as this Path lives.
PATHOBJ* Path::get() const {
    return &impl_->po;
}

// Counts the paths made by AdoptPath and not yet deleted; Path objects held by callers are not
// among them.
size_t LivePaths() {
    std::lock_guard lock(ownedMutex);
    return Owned().size();
}

namespace detail {

const std::vector<Subpath>* PathSubpaths(const PATHOBJ* ppo) {
    Path::Impl* impl = Paths().Find(ppo);
    return impl ? &impl->subpaths : nullptr;
}

PATHOBJ* AdoptPath(std::vector<Subpath> subpaths) {
    auto impl = std::make_unique<Path::Impl>();
    impl->subpaths = std::move(subpaths);
    CountCurves(impl.get());
    // The address is taken before impl is moved into the owner map, as impl is empty afterwards.
    PATHOBJ* ppo = &impl->po;
    Paths().Add(ppo, impl.get());
    std::lock_guard lock(ownedMutex);
    Owned()[ppo] = std::move(impl);
    return ppo;
}

} // namespace detail
} // namespace tsengine

using tsengine::Path;

extern "C" VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo) {
    if (Path::Impl* impl = tsengine::Paths().Find(ppo)) {
        impl->sub = impl->run = impl->point = 0;
    }
}

// Each call gives one batch from a single run, and the result tells whether more follow. The last
// batch therefore arrives together with FALSE, and a caller must use ppd before it stops. With a
// limit of 4 and one run of 5 line points, the first call gives the start and 3 points with TRUE,
// the second the other 2 with FALSE.
extern "C" BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
    if (ppd == nullptr) {
        return FALSE;
    }
    *ppd = PATHDATA{0, 0, nullptr};
    Path::Impl* impl = tsengine::Paths().Find(ppo);
    if (impl == nullptr) {
        return FALSE;
    }
    // Subpaths without runs are only a point: they are skipped.
    while (impl->sub < impl->subpaths.size() && impl->subpaths[impl->sub].runs.empty()) {
        ++impl->sub;
    }
    if (impl->sub >= impl->subpaths.size()) {
        return FALSE;
    }
    const tsengine::detail::Subpath& s = impl->subpaths[impl->sub];
    const tsengine::detail::PathRun& r = s.runs[impl->run];
    impl->batch.clear();
    FLONG flags = r.bezier ? PD_BEZIERS : 0;
    ULONG room = impl->batchPoints;
    // The start point is sent once, ahead of the first run, and takes one place of the batch.
    if (impl->run == 0 && impl->point == 0) {
        flags |= PD_BEGINSUBPATH;
        impl->batch.push_back(s.start);
        --room;
    }
    if (r.bezier) {
        // A batch holds whole curves only: 64 free places are cut to 63, which is 21 curves.
        room -= room % 3;
    }
    size_t take = std::min<size_t>(room, r.points.size() - impl->point);
    impl->batch.insert(impl->batch.end(), r.points.begin() + static_cast<long>(impl->point),
                       r.points.begin() + static_cast<long>(impl->point + take));
    impl->point += take;
    // When a run is used up the position moves on to the next run or subpath; the end and close
    // flags go out only with the last batch of a subpath.
    if (impl->point >= r.points.size()) {
        impl->point = 0;
        if (++impl->run >= s.runs.size()) {
            impl->run = 0;
            ++impl->sub;
            flags |= PD_ENDSUBPATH | (s.closed ? PD_CLOSEFIGURE : 0);
        }
    }
    ppd->flags = flags;
    ppd->count = static_cast<ULONG>(impl->batch.size());
    ppd->pptfx = impl->batch.data();
    // Skipping subpaths without runs now keeps the result right: otherwise TRUE could promise a
    // batch where only bare points are left.
    while (impl->sub < impl->subpaths.size() && impl->subpaths[impl->sub].runs.empty()) {
        ++impl->sub;
    }
    return impl->sub < impl->subpaths.size() ? TRUE : FALSE;
}

// The box is in FIX units and takes in Bezier control points, so it can be larger than the curve
// drawn. An unknown or empty path leaves it all zero.
extern "C" VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
    if (prectfx == nullptr) {
        return;
    }
    *prectfx = RECTFX{0, 0, 0, 0};
    const auto* subpaths = tsengine::detail::PathSubpaths(ppo);
    if (subpaths == nullptr) {
        return;
    }
    bool first = true;
    auto add = [&](POINTFIX p) {
        // The first point replaces the zero box; merging with it would pull (0, 0) into the
        // bounds.
        if (first) {
            *prectfx = RECTFX{p.x, p.y, p.x, p.y};
            first = false;
            return;
        }
        prectfx->xLeft = std::min(prectfx->xLeft, p.x);
        prectfx->yTop = std::min(prectfx->yTop, p.y);
        prectfx->xRight = std::max(prectfx->xRight, p.x);
        prectfx->yBottom = std::max(prectfx->yBottom, p.y);
    };
    for (const auto& s : *subpaths) {
        add(s.start);
        for (const auto& r : s.runs) {
            for (POINTFIX p : r.points) {
                add(p);
            }
        }
    }
}

extern "C" VOID APIENTRY EngDeletePath(PATHOBJ* ppo) {
    // Declared outside the locked block, so the path is freed on return, after the lock is
    // released and its registry entry is gone.
    std::unique_ptr<Path::Impl> gone;
    {
        std::lock_guard lock(tsengine::ownedMutex);
        auto it = tsengine::Owned().find(ppo);
        // Only paths from AdoptPath are in the map; the address of any other path is ignored.
        if (it == tsengine::Owned().end()) {
            return;
        }
        gone = std::move(it->second);
        tsengine::Owned().erase(it);
    }
    tsengine::Paths().Remove(ppo);
}
