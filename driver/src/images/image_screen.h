// Screening of image pixels onto 1-bit rows a run at a time, in the halftone
// family of the device; the screen is anchored at the destination's origin.
//
// Both families come down to one rule: a pixel is white when its screen level
// reaches the threshold of its position. The standard family's level is the
// gray itself against Port300Screen; the enhanced family's is the stage that
// the gray's image level shows in Pattern75x45P2, against the stage at which
// the cell pixel turns white.
#pragma once

#include "pdev.h"

#include <array>

namespace tsgdi {

// The screen level of each gray level (after the tone map) in the device's
// family.
const std::array<BYTE, 256>& ScreenLevels(const PDEV* pdev);

// Writes n pixels of a destination row from x on, pixel i white or black by
// its screen level level[i] at destination coordinates (x + i, y). Every
// pixel of the run is written. x, y >= 0.
void ScreenRun(const PDEV* pdev, BYTE* row, LONG x, LONG y, const BYTE* level, LONG n);

// The screen level of every pixel value of an indexed source (through the
// gray map and the tone map), and of every gray byte (through the tone map).
void LevelsOfGrayMap(const PDEV* pdev, BYTE out[256]);
void LevelsOfTone(const PDEV* pdev, BYTE out[256]);

} // namespace tsgdi
