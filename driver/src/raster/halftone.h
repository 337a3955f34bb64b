// Gray levels of colours and the halftone screens of the two families:
// the tables, the gray rule, the tone-map rule and the fill pattern of a
// solid colour. Every table is in the drawing sense: a set bit is white.
#pragma once

#include "pdev.h"

#include <array>

namespace tsgdi {

inline constexpr size_t kFillLevels = 129;
inline constexpr size_t kImageLevels = 109;

// Fill level of a gray level: gray >> 1, and 128 for gray 255.
extern const std::array<BYTE, 256> PatIndex300;
// 16 x 16 fill patterns by fill level (16 rows of 2 bytes), standard family.
extern const std::array<std::array<BYTE, 32>, kFillLevels> Pat300;
// The same for the enhanced family.
extern const std::array<std::array<BYTE, 32>, kFillLevels> Pat600;
// 16 x 16 threshold matrix of the standard family, (y & 15) * 16 + (x & 15).
extern const std::array<BYTE, 256> Port300Screen;
// Image level 0..108 of a gray level, enhanced family.
extern const std::array<BYTE, 256> GrayMap75x45;
// 24 x 6 screen cells (6 rows of 3 bytes) by image level, enhanced family.
extern const std::array<BYTE, kImageLevels * 18> Pattern75x45P2;
// 8 x 8 dither cells by gray level, for raster operations.
extern const std::array<std::array<BYTE, 8>, 256> dither_table;

// Gray level of three colour bytes in memory order (weights 5, 9, 2 after
// raising each byte by 5, clamped).
BYTE GrayOfBytes(BYTE b0, BYTE b1, BYTE b2);
// Gray level of a device colour (red in the low byte).
BYTE GrayOfColor(ULONG color);

// True when the user changed the tone: solid colours then pass the tone map.
bool ToneChanged(const PDEV* pdev);
// Gray of a solid colour as fills and raster operations use it.
BYTE SolidGray(const PDEV* pdev, ULONG color);
// The 16 x 16 fill pattern of a solid colour in the device's family.
const std::array<BYTE, 32>& SolidFillPattern(const PDEV* pdev, ULONG color);

// ajGrayMap from a translation's colour table (left alone for RGB and BGR
// sources); at most 256 entries are written.
void BuildGrayMap(XLATEOBJ* pxlo, BYTE* gray);
// One gray byte per pixel of a 24-bit source from pptlSrc to its right and
// bottom edges into pjGrayBuf, and ajGrayMap the identity on every level
// written. FALSE when the source is not 24-bit or the buffer is too small.
BOOL ConvertToGrayAndBuildGrayMap(SURFOBJ* psoSrc, RECTL* prclTrg, POINTL* pptlSrc, PDEV* pdev);

} // namespace tsgdi
