/*
 * Walks from the header of a GDI file through an index slot and a directory entry to the page's
 * data, checking each offset against the file size before using it. Any failed step ends the walk
 * with nullopt. The result points into the given bytes, so it is valid only while they stay
 * mapped.
 */
#include "first_page.h"

#include "gdi_file.h"

#include <cstring>

namespace squeeze {
namespace {

// The record of type T at offset off, when it lies inside file.
template <typename T> std::optional<T> ReadAt(std::span<const std::byte> file, uint64_t off) {
    // Testing off first keeps the subtraction from wrapping; off equal to the size leaves 0 bytes
    // and fails.
    if (off > file.size() || file.size() - off < sizeof(T)) {
        return std::nullopt;
    }
    T value;
    // Copied because off may not be aligned for T.
    std::memcpy(&value, file.data() + off, sizeof(T));
    return value;
}

} // namespace

std::optional<FirstPage> LocateFirstPage(std::span<const std::byte> file, uint16_t method) {
    GdiPageHeader header;
    if (!LoadPageHeader(file, header) || header.method != method) {
        return std::nullopt;
    }
    const std::optional<GdiPageSlot> slot = LocatePageEntry(1);
    if (!slot) {
        return std::nullopt;
    }
    const auto block =
        ReadAt<uint32_t>(file, uint64_t{header.indexOffset} + uint64_t{slot->block} * 4);
    if (!block || *block == 0) {
        return std::nullopt;
    }
    const auto entry = ReadAt<GdiPageDirEntry>(file, uint64_t{*block} + uint64_t{slot->entry} *
                                                                            GDI_DIR_ENTRY_SIZE);
    if (!entry || entry->bytesPerLine == 0 || entry->lineCount == 0) {
        return std::nullopt;
    }
    const uint64_t start = entry->dataOffset;
    // A dataLength of 0 passes and gives an empty span.
    if (start > file.size() || file.size() - start < entry->dataLength) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    return FirstPage{{bytes + start, entry->dataLength}, entry->bytesPerLine, entry->lineCount};
}

} // namespace squeeze
