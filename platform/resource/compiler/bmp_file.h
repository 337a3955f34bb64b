// Reading .bmp files into the packed DIB form that modules store.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tsrc {

// Accepts uncompressed 1-, 4-, 8-, 24- and 32-bit files with any of the
// usual info headers; the result has a 40-byte BITMAPINFOHEADER.
std::optional<std::vector<std::byte>> DibFromBmpFile(std::span<const std::byte> file,
                                                     std::string& error);

} // namespace tsrc
