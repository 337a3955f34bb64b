// A glyph image as the GLYPHBITS record the engine hands to a driver.
#pragma once

#include "ts_engine_lines_text.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace tsengine::detail {

inline std::vector<BYTE> GlyphRecord(const GlyphImage& image) {
    const size_t head = offsetof(GLYPHBITS, aj);
    std::vector<BYTE> record(head + std::max<size_t>(image.bits.size(), 1), 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(record.data());
    gb->ptlOrigin = image.origin;
    gb->sizlBitmap = image.size;
    if (!image.bits.empty()) {
        std::memcpy(record.data() + head, image.bits.data(), image.bits.size());
    }
    return record;
}

} // namespace tsengine::detail
