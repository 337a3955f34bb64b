/*
 * Checks GDI files by following their offsets from the header to the index, the directory blocks
 * and the page data, testing each region against the byte count before reading it. One entry point
 * walks a complete file and recurses into its embedded documents; the other accepts only the fixed
 * head layout of a one-page file and hands back its header and entry. Both stop at the first
 * problem and return it as text.
 */
#include "gdi_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tsspooler {
namespace {

// Embedded documents are read one level deep by the library.
constexpr int kMaxEmbedDepth = 2;

// Subtracts instead of adding, so offset + length cannot wrap. With size 100 and offset 90, length
// 10 fits and 11 does not; offset 100 passes only with length 0.
bool Inside(uint64_t offset, uint64_t length, size_t size) {
    return offset <= size && length <= size - offset;
}

// Copies because a record may lie at an unaligned offset. It checks no bounds itself, so the
// caller must have done so.
template <typename T> T ReadAt(std::span<const std::byte> bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Offsets count from the start of the given span, so an embedded document is checked like a file
// of its own. The depth is 1 for the outer file.
std::optional<std::string> CheckFile(std::span<const std::byte> file, int depth) {
    if (CheckGdiFileMagic(file) == GDI_NOT_GDI_FILE) {
        return file.size() < GDI_PACKED_MAGIC_OFFSET + 4 ? "the file is cut off in its header"
                                                         : "not a GDI file (bad magic)";
    }
    GdiPageHeader header;
    if (!LoadPageHeader(file, header)) {
        return "the file is cut off in its header";
    }
    if (header.pageCount == 0) {
        return "the file holds no pages";
    }
    if (!Inside(header.indexOffset, GDI_INDEX_SIZE, file.size())) {
        return "the page index at " + std::to_string(header.indexOffset) +
               " lies past the end of the file";
    }
    const auto index = ReadAt<GdiPageIndex>(file, header.indexOffset);
    // The library reads at most GDI_MAX_PAGES entries; so do we.
    const uint32_t pages = std::min<uint32_t>(header.pageCount, GDI_MAX_PAGES);
    for (uint32_t page = 1; page <= pages; ++page) {
        const GdiPageSlot slot = *LocatePageEntry(page);
        const uint32_t blockOffset = index.blockOffset[slot.block];
        // Offset 0 means that no block was entered, though Inside would accept it. Checking the
        // whole block here covers each entry read from it.
        if (blockOffset == 0 || !Inside(blockOffset, GDI_DIR_BLOCK_SIZE, file.size())) {
            return "directory block " + std::to_string(slot.block) + " at " +
                   std::to_string(blockOffset) + " lies outside the file";
        }
        const auto entry =
            ReadAt<GdiPageDirEntry>(file, blockOffset + size_t{slot.entry} * GDI_DIR_ENTRY_SIZE);
        if (!Inside(entry.dataOffset, entry.dataLength, file.size())) {
            return "page " + std::to_string(page) + ": " + std::to_string(entry.dataLength) +
                   " bytes at " + std::to_string(entry.dataOffset) +
                   " run past the end of the file";
        }
    }
    for (auto [offset, what] :
         {std::pair{header.coverOffset, "cover"}, std::pair{header.trailerOffset, "trailer"}}) {
        // The library does not look into a document embedded in an embedded one.
        if (offset == 0 || depth >= kMaxEmbedDepth) {
            continue;
        }
        if (offset >= file.size()) {
            return std::string("the embedded ") + what + " document at " + std::to_string(offset) +
                   " lies outside the file";
        }
        // The recursion ends here at depth 2: the outer file's cover is checked, but a cover
        // inside that cover is not followed. The subspan runs to the end of the outer file, as the
        // header gives no length.
        if (auto problem = CheckFile(file.subspan(offset), depth + 1)) {
            return std::string("the embedded ") + what + " document: " + *problem;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> CheckWholeGdiFile(std::span<const std::byte> file) {
    return CheckFile(file, 1);
}

// The length test comes first because the fixed offsets read below all lie within the head. The
// page's data length is not judged, since the data have yet to arrive. The two outputs may be
// filled even when the head is refused, so use them only after nullopt.
std::optional<std::string> CheckPageFileHead(std::span<const std::byte> head, GdiPageHeader& header,
                                             GdiPageDirEntry& entry) {
    if (head.size() < GDI_FIRST_PAGE_DATA_OFFSET) {
        return "the page file is cut off in its head";
    }
    if (!LoadPageHeader(head, header)) {
        return "not a GDI file (bad magic)";
    }
    if (header.pageCount != 1) {
        return "the page file holds " + std::to_string(header.pageCount) +
               " pages where a direct job sends one";
    }
    if (header.indexOffset != GDI_INDEX_OFFSET) {
        return "the page index is at " + std::to_string(header.indexOffset) + ", not at " +
               std::to_string(GDI_INDEX_OFFSET);
    }
    const auto index = ReadAt<GdiPageIndex>(head, GDI_INDEX_OFFSET);
    if (index.blockOffset[0] != GDI_FIRST_BLOCK_OFFSET) {
        return "the directory block is at " + std::to_string(index.blockOffset[0]) + ", not at " +
               std::to_string(GDI_FIRST_BLOCK_OFFSET);
    }
    // A single page lives in block 0, so the other slots of the index must be 0.
    for (size_t k = 1; k < GDI_INDEX_ENTRIES; ++k) {
        if (index.blockOffset[k] != 0) {
            return "the page index names more directory blocks than one page needs";
        }
    }
    entry = ReadAt<GdiPageDirEntry>(head, GDI_FIRST_BLOCK_OFFSET);
    // JobStream takes the bytes right after the head as the page's data, so a gap would shift the
    // whole page.
    if (entry.dataOffset != GDI_FIRST_PAGE_DATA_OFFSET) {
        return "the page data are at " + std::to_string(entry.dataOffset) + ", not at " +
               std::to_string(GDI_FIRST_PAGE_DATA_OFFSET);
    }
    return std::nullopt;
}

} // namespace tsspooler
