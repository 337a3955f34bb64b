// Building resource modules: the container, string blocks and DIBs.
// Used by the compiler and by tests that make fixtures.
#pragma once

#include "ts_resfile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tsres {

class ResourceFileWriter {
  public:
    // False when an entry of that type and name is already there.
    bool Add(const ResId& type, const ResId& name, std::vector<std::byte> data);
    bool Has(const ResId& type, const ResId& name) const;
    std::vector<std::byte> Finish() const;

  private:
    struct Item {
        ResId type;
        ResId name;
        std::vector<std::byte> data;
    };
    std::vector<Item> items_;
};

// A RT_STRING block of 16 strings.
std::vector<std::byte> EncodeStringBlock(const std::array<std::u16string, 16>& strings);

// Adds string tables (id -> text) as blocks of type RT_STRING. False when a
// block of the same number is already there.
bool AddStringTable(ResourceFileWriter& writer,
                    std::span<const std::pair<uint16_t, std::u16string>> strings);

// A bottom-up BI_RGB DIB. `indices` holds width x height palette indices,
// top row first; the bit count is the smallest of 1, 4, 8 that holds the
// palette (at most 256 colours). Colours are 0x00RRGGBB as written in sources.
std::vector<std::byte> EncodeIndexedDib(int32_t width, int32_t height,
                                        std::span<const uint32_t> rgbPalette,
                                        std::span<const uint8_t> indices);
// A bottom-up 24-bit DIB from 0x00RRGGBB pixels, top row first.
std::vector<std::byte> EncodeRgbDib(int32_t width, int32_t height, std::span<const uint32_t> rgb);

} // namespace tsres
