// A page's compressed data decoded into its 1-bit bitmap (set bit black,
// leftmost pixel in the high bit), with the decoder the file's method names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gdi_view.h"

namespace gdishow {

struct Bitmap {
    uint32_t width = 0;  // pixels: bytesPerLine * 8
    uint32_t height = 0; // lines
    size_t stride = 0;   // bytesPerLine
    std::vector<uint8_t> bits;
};

// Largest page bitmap decoded, against absurd sizes in a damaged entry.
inline constexpr size_t kMaxBitmapBytes = size_t{512} << 20;

bool DecodePage(std::span<const std::byte> input, const FileView& file, const PageView& page,
                Bitmap& bitmap, std::string& error);

// Writes the bitmap as a 1-bit grayscale PNG (set bits black).
bool WritePng(const std::string& path, const Bitmap& bitmap, std::string& error);

} // namespace gdishow
