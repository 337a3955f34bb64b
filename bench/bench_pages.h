// Deterministic 600-dpi Letter page bitmaps in the printer's sense (a set
// bit is black), 640 bytes a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchpages {

inline constexpr size_t kBytesPerLine = 640; // 5,100 dots, rounded up to whole 32-bit words
inline constexpr size_t kLines = 6600;

std::vector<uint8_t> BlankPage();
// Lines of 12-point text between one-inch margins.
std::vector<uint8_t> TextPage();
// A whole page of ordered-dither halftone over a smoothly changing gray.
std::vector<uint8_t> HalftonePage();

} // namespace benchpages
