// What the other families of the driver use of the raster core: the dispatch of
// fills and blits, the fill rectangles, gray levels and screens, the trace, the
// realized brush and the ROP2 pens.
#pragma once

#include "blt_dispatch.h"
#include "fill_rects.h"
#include "halftone.h"
#include "raster_trace.h"
#include "rbrush.h"
#include "rop2_pens.h"
