// The page engine's own decoders of the two page-data formats.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace emulator {

struct DecodeResult {
    bool ok = false;
    std::string error;         // why the data did not decode
    std::vector<uint8_t> page; // bytesPerLine * lines bytes when ok
};

// LZRW (groups of 16 items under a 16-bit control word). The page is full
// once `size` bytes are produced; whatever the data decodes to after that
// must be blank (the last group's padding, blank trailer lines).
DecodeResult DecodeLzrw(std::span<const uint8_t> data, size_t size);

// M9 rows (docs/m9-format.md), the first row seeded with zeros.
DecodeResult DecodeM9(std::span<const uint8_t> data, size_t bytesPerLine, size_t lines);

} // namespace emulator
