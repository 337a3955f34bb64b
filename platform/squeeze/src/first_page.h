// Where the first page of a mapped GDI file lies, checked against the
// mapping's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace squeeze {

struct FirstPage {
    std::span<const uint8_t> data; // the page's compressed data, inside the file
    uint16_t bytesPerLine;
    uint16_t lineCount;
};

// The first page of `file` when it is a GDI file of either header form whose
// method is `method` and whose index, directory entry and data lie inside
// it; nullopt otherwise.
std::optional<FirstPage> LocateFirstPage(std::span<const std::byte> file, uint16_t method);

} // namespace squeeze
