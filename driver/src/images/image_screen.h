// Screening of image pixels onto 1-bit rows a run at a time, in the halftone
// family of the device; the screen is anchored at the destination's origin.
#pragma once

#include "pdev.h"

namespace tsgdi {

// Writes n pixels of a destination row from x on, pixel i white or black by
// its value v[i] (a gray level after the tone map) screened at destination
// coordinates (x + i, y). Every pixel of the run is written. x, y >= 0.
void ScreenRun(const PDEV* pdev, BYTE* row, LONG x, LONG y, const BYTE* v, LONG n);

// The screened value of every pixel value of an indexed source: the tone map
// over the gray map.
void ToneOverGrayMap(const PDEV* pdev, BYTE out[256]);

} // namespace tsgdi
