// The pages of a stored job file, decoded as the printer decodes them, for
// comparing what the printer wrote with what the driver sent.
#pragma once

#include "gdi_file.h"
#include "lzrw.h"

#include <cstdint>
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

// Empty when the file is not a job file whose pages lie within it.
inline std::vector<JobPage> JobPages(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    GdiPageHeader header{};
    if (!LoadPageHeader(std::as_bytes(std::span(data)), header, 0) ||
        data.size() < GDI_FIRST_BLOCK_OFFSET + sizeof(GdiPageDirBlock)) {
        return {};
    }
    GdiPageDirBlock block{};
    std::memcpy(&block, data.data() + GDI_FIRST_BLOCK_OFFSET, sizeof block);
    std::vector<JobPage> pages;
    for (uint32_t p = 0; p < header.pageCount && p < GDI_BLOCK_ENTRIES; ++p) {
        JobPage page{block.entry[p], {}};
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
