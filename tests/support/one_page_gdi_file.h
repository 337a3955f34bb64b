// A small one-page GDI file built in memory, in either header form, and
// lines to fill it with.
#pragma once

#include "gdi_file.h"

#include <cstring>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// Lays the file out in a zero-filled buffer, then appends the data exactly as given, so the caller
// must already have encoded it to suit method; bytesPerLine and lineCount are recorded without a
// check against it.
inline Bytes OnePageFile(uint16_t method, const Bytes& data, uint16_t bytesPerLine,
                         uint16_t lineCount, bool packed) {
    GdiPageHeader h{};
    std::memcpy(h.magic, GDI_MAGIC_NT, 4);
    h.pageCount = 1;
    h.copies = 1;
    h.method = method;
    h.headerForm = GDI_HEADER_FORM_NT;
    h.indexOffset = GDI_INDEX_OFFSET;
    h.fixedWord44 = GDI_FIXED_WORD_44;
    h.fixedWord46 = GDI_FIXED_WORD_46;

    Bytes file(GDI_FIRST_PAGE_DATA_OFFSET, 0);
    if (packed) {
        const GdiPageHeader95 p = ConvertToWin95Header(h);
        std::memcpy(file.data(), &p, sizeof p);
    } else {
        std::memcpy(file.data(), &h, sizeof h);
    }
    const uint32_t block = GDI_FIRST_BLOCK_OFFSET;
    // Only the first index slot is set; the others stay zero, which JobPages takes as no block.
    std::memcpy(file.data() + GDI_INDEX_OFFSET, &block, 4);
    GdiPageDirEntry e{};
    e.dataLength = static_cast<uint32_t>(data.size());
    e.dataOffset = GDI_FIRST_PAGE_DATA_OFFSET;
    e.bytesPerLine = bytesPerLine;
    e.lineCount = lineCount;
    std::memcpy(file.data() + GDI_FIRST_BLOCK_OFFSET, &e, sizeof e);
    // The buffer ends at GDI_FIRST_PAGE_DATA_OFFSET until here, so the appended data starts where
    // dataOffset points.
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Lines with a different pattern each.
inline Bytes PatternLines(size_t lines, size_t bytesPerLine) {
    Bytes b(lines * bytesPerLine, 0);
    for (size_t y = 0; y < lines; ++y) {
        for (size_t x = y % 3; x < bytesPerLine; x += 3) {
            b[y * bytesPerLine + x] = static_cast<uint8_t>(0x80 >> (y % 8) | x);
        }
    }
    return b;
}

} // namespace testsupport
