// The clip of a DC: a region in device pixels, or none (the whole surface).
#include "dc.h"

using namespace tsgdi;

namespace {

// A DC without a clip counts as SIMPLEREGION, because its limit is then one rectangle, the
// surface.
int ClipResult(const Dc& dc) {
    return dc.state.clip ? dc.state.clip->Complexity() : SIMPLEREGION;
}

// Combines the DC's clip (the surface when it has none) with a rectangle.
int CombineClip(HDC hdc, int left, int top, int right, int bottom, int mode) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return ERROR;
    // The surface rectangle stands in for a missing clip, so excluding a corner leaves the rest of
    // the surface. From here on the DC has an explicit clip, even if the result is empty.
    const Area current = dc->state.clip ? *dc->state.clip : Area(dc->Bounds());
    dc->state.clip = Area::Combine(current, Area(RECT{left, top, right, bottom}), mode);
    return ClipResult(*dc);
}

} // namespace

int WINAPI SelectClipRgn(HDC hdc, HRGN rgn) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return ERROR;
    // A null region removes the clip, which is different from an empty region, where nothing is
    // visible.
    if (rgn == nullptr) {
        dc->state.clip.reset();
        return SIMPLEREGION;
    }
    auto region = Find<Region>(rgn);
    if (!region)
        return ERROR;
    // The DC takes the region's area, not the region object, so it keeps no tie to the handle.
    dc->state.clip = region->area;
    return ClipResult(*dc);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return CombineClip(hdc, left, top, right, bottom, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return CombineClip(hdc, left, top, right, bottom, RGN_DIFF);
}

int WINAPI GetClipBox(HDC hdc, LPRECT box) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc || box == nullptr)
        return ERROR;
    const Area bounds(dc->Bounds());
    // The stored clip may reach past the surface, so it is cut to the bounds before it is
    // measured.
    const Area visible =
        dc->state.clip ? Area::Combine(bounds, *dc->state.clip, RGN_AND) : bounds;
    *box = visible.Bounds();
    return visible.Complexity();
}

int WINAPI GetClipRgn(HDC hdc, HRGN rgn) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    auto region = Find<Region>(rgn);
    if (!dc || !region)
        return -1;
    // 0 means there is no clip and the caller's region is left as it was; -1 is kept for bad
    // handles.
    if (!dc->state.clip)
        return 0;
    region->area = *dc->state.clip;
    return 1;
}
