// The observer of the raster routines.
#include "raster_trace.h"

namespace tsgdi {

namespace {

RasterObserver& Observer() {
    static RasterObserver observer;
    return observer;
}

} // namespace

void SetRasterObserver(RasterObserver observer) {
    Observer() = std::move(observer);
}

void TraceRaster(const char* routine, ULONG code, ULONG cRects) {
    if (Observer()) {
        Observer()(RasterEvent{routine, code, cRects});
    }
}

} // namespace tsgdi
