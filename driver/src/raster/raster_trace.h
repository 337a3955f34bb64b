// A record of the raster routines a drawing call reaches, for tests that pin
// the dispatch: each pen, the ROP3 roads, with their mix or rop and the
// number of rectangles of the call. Nothing is recorded without an observer.
#pragma once

#include "wintypes.h"

#include <functional>

namespace tsgdi {

struct RasterEvent {
    const char* routine;
    ULONG code;   // ROP2 mix of a pen, ROP3 of a raster operation
    ULONG cRects; // rectangles the call draws (the batch, or 1)
};
using RasterObserver = std::function<void(const RasterEvent&)>;
void SetRasterObserver(RasterObserver observer);
void TraceRaster(const char* routine, ULONG code, ULONG cRects);

} // namespace tsgdi
