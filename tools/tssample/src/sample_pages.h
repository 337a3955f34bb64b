// The sample document: what each page draws, as DDI calls on the page surface.
#pragma once

#include "winddi.h"

#include "ts_engine.h"

namespace tssample {

// Draws page `page` (from 1) of the sample with the driver's DrvBitBlt:
// a frame, a row of gray steps, hatched boxes and a bar for each page number.
// False when the driver refused a drawing call.
bool DrawSamplePage(const tsengine::Driver& driver, SURFOBJ* pso, int page);

} // namespace tssample
