// GDI spool files for tests, laid out as the driver lays out its own: the
// header at 0, the page index, page data from the first page-data offset,
// directory block k where page 100k+1 would start.
#pragma once

#include "gdi_file.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace tstest {

// Writes a record at an offset, growing the bytes as needed.
template <typename Bytes, typename T> void PutRecord(Bytes& out, size_t offset, const T& record) {
    if (out.size() < offset + sizeof record) {
        out.resize(offset + sizeof record);
    }
    std::memcpy(out.data() + offset, &record, sizeof record);
}

// The file of these pages (each with `data` and `entry`; dataLength and
// dataOffset are filled in here) under this header record.
template <typename Bytes, typename Page, typename Header>
Bytes LayOutGdiFile(const std::vector<Page>& pages, const Header& header) {
    GdiPageIndex index{};
    std::vector<GdiPageDirBlock> blocks((pages.size() + 99) / 100);
    index.blockOffset[0] = GDI_FIRST_BLOCK_OFFSET;
    Bytes out(GDI_FIRST_PAGE_DATA_OFFSET);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && i % 100 == 0) {
            index.blockOffset[i / 100] = static_cast<uint32_t>(out.size());
            out.resize(out.size() + GDI_DIR_BLOCK_SIZE);
        }
        GdiPageDirEntry e = pages[i].entry;
        e.dataLength = static_cast<uint32_t>(pages[i].data.size());
        e.dataOffset = static_cast<uint32_t>(out.size());
        blocks[i / 100].entry[i % 100] = e;
        out.insert(out.end(), pages[i].data.begin(), pages[i].data.end());
    }
    PutRecord(out, 0, header);
    PutRecord(out, GDI_INDEX_OFFSET, index);
    for (size_t k = 0; k < blocks.size(); ++k) {
        PutRecord(out, index.blockOffset[k], blocks[k]);
    }
    return out;
}

}  // namespace tstest
