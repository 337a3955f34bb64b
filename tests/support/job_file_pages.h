// The pages of a stored job file, each with its directory entry and its
// data decoded as the printer decodes them (LZRW), in directory order.
#pragma once

#include "gdi_file.h"
#include "lzrw.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

namespace testsupport {

struct JobPage {
    GdiPageDirEntry entry;
    std::vector<uint8_t> bits; // the page data decoded: bytesPerLine x lineCount
};

// Empty when the file is no GDI file or an entry lies outside it.
inline std::vector<JobPage> JobPages(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    GdiPageHeader header{};
    if (!LoadPageHeader(std::as_bytes(std::span(data)), header, 0) ||
        data.size() < GDI_FIRST_BLOCK_OFFSET + sizeof(GdiPageDirBlock)) {
        return {};
    }
    GdiPageIndex index{};
    std::memcpy(&index, data.data() + header.indexOffset, sizeof index);
    std::vector<JobPage> pages;
    for (uint32_t p = 0; p < header.pageCount && p < GDI_MAX_PAGES; ++p) {
        const size_t at = size_t{index.blockOffset[p / GDI_BLOCK_ENTRIES]} +
                          (p % GDI_BLOCK_ENTRIES) * GDI_DIR_ENTRY_SIZE;
        if (index.blockOffset[p / GDI_BLOCK_ENTRIES] == 0 ||
            at + GDI_DIR_ENTRY_SIZE > data.size()) {
            return {};
        }
        JobPage page{};
        std::memcpy(&page.entry, data.data() + at, sizeof page.entry);
        const GdiPageDirEntry& e = page.entry;
        if (size_t{e.dataOffset} + e.dataLength > data.size()) {
            return {};
        }
        page.bits.resize(size_t{e.bytesPerLine} * e.lineCount);
        lzrw::DecodeState state{};
        lzrw::Decompress(state, std::span(data).subspan(e.dataOffset, e.dataLength), page.bits);
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace testsupport
