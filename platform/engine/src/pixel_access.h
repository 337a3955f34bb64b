// Pixels of engine bitmaps by row from the top, bounded by the bitmap's bits,
// and the device colour of a pixel for the engine's own drawing.
#pragma once

#include "winddi.h"

namespace tsengine::detail {

ULONG FormatBits(ULONG iFormat);
// Row y counted from the top (pvScan0 stepping lDelta); nullptr when the row
// lies outside the bitmap's bits.
BYTE* SurfaceRow(const SURFOBJ* so, LONG y);
// The raw value of pixel (x, y): an index, or for 16 to 32 bits the packed
// value of its bytes in memory order. false outside the bitmap.
bool ReadPixel(const SURFOBJ* so, LONG x, LONG y, ULONG* value);
void WritePixel(const SURFOBJ* so, LONG x, LONG y, ULONG value);
// The device colour (red in the low byte) of a raw pixel of this format,
// through the translation when one is given.
ULONG DeviceColorOf(ULONG iFormat, ULONG raw, XLATEOBJ* pxlo);

} // namespace tsengine::detail
