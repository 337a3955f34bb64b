// Small GDI job files for the reader's tests, laid out as the driver lays out
// its spool file (block k where page 100k+1 starts), in the packed form.
#pragma once

#include "gdi_file.h"
#include "gdi_file_layout.h"
#include "lzrw.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace readertest {

using Bytes = std::vector<uint8_t>;

struct Page {
    Bytes bits;              // the page bitmap: bytesPerLine x lineCount
    Bytes data;              // as the file holds it
    GdiPageDirEntry entry{}; // dataLength and dataOffset are filled in by GdiFile
};

// A page bitmap compressed with LZRW, as the driver writes it.
inline Bytes Lzrw(const Bytes& plain) {
    Bytes out(lzrw::CompressBound(plain.size()));
    auto state = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*state);
    out.resize(lzrw::Compress(*state, plain, out).written);
    return out;
}

// The bitmap of page n: `marked` bytes of its own pattern, the rest blank.
inline Bytes PageBits(uint32_t n, size_t marked, size_t size) {
    Bytes bits(size, 0);
    uint32_t x = n * 2654435761u + 1;
    for (size_t i = 0; i < marked && i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bits[i] = static_cast<uint8_t>(x >> 16);
    }
    return bits;
}

// Page n with its own fields and LZRW data of about `length` bytes.
inline Page MakePage(uint32_t n, size_t length) {
    Page page;
    page.entry.bytesPerLine = static_cast<uint16_t>(100 + n);
    page.entry.lineCount = static_cast<uint16_t>(200 + n);
    page.bits = PageBits(n, length, size_t{page.entry.bytesPerLine} * page.entry.lineCount);
    page.data = Lzrw(page.bits);
    page.entry.paperCode = 1;
    page.entry.sourceCode = static_cast<uint16_t>(n % 3 + 1);
    page.entry.placementA = static_cast<uint16_t>(40 + n);
    page.entry.placementB = static_cast<uint16_t>(80 + n);
    return page;
}

inline std::vector<Page> MakePages(uint32_t count, size_t length = 40) {
    std::vector<Page> pages;
    for (uint32_t n = 1; n <= count; ++n) {
        pages.push_back(MakePage(n, length + n));
    }
    return pages;
}

inline GdiPageHeader Header(uint16_t pageCount, const std::string& docName = "Doc") {
    GdiPageHeader h{};
    std::memcpy(h.magic, GDI_MAGIC_NT, 4);
    h.pageCount = pageCount;
    h.copies = 1;
    h.resolutionCode = GDI_RES_600;
    h.method = GDI_METHOD_LZRW;
    h.headerForm = GDI_HEADER_FORM_NT;
    h.indexOffset = GDI_INDEX_OFFSET;
    h.fixedWord44 = GDI_FIXED_WORD_44;
    h.fixedWord46 = GDI_FIXED_WORD_46;
    std::memcpy(h.docName, docName.data(), std::min(docName.size(), sizeof h.docName));
    return h;
}

template <typename T> void Put(Bytes& out, size_t offset, const T& record) {
    tstest::PutRecord(out, offset, record);
}

// The file of these pages under this header (pageCount as the header says).
inline Bytes GdiFile(const std::vector<Page>& pages, const GdiPageHeader& header,
                     bool packed = true) {
    if (packed) {
        return tstest::LayOutGdiFile<Bytes>(pages, ConvertToWin95Header(header));
    }
    return tstest::LayOutGdiFile<Bytes>(pages, header);
}

inline Bytes GdiFile(const std::vector<Page>& pages) {
    return GdiFile(pages, Header(static_cast<uint16_t>(pages.size())));
}

// Where the directory entry of page n (from 1) lies in a file of GdiFile.
inline size_t EntryOffset(const Bytes& file, uint32_t n) {
    uint32_t block = 0;
    std::memcpy(&block, file.data() + GDI_INDEX_OFFSET + (n - 1) / 100 * 4, 4);
    return block + (n - 1) % 100 * GDI_DIR_ENTRY_SIZE;
}

inline GdiPageDirEntry EntryOf(const Bytes& file, uint32_t n) {
    GdiPageDirEntry e;
    std::memcpy(&e, file.data() + EntryOffset(file, n), sizeof e);
    return e;
}

inline void SetEntry(Bytes& file, uint32_t n, const GdiPageDirEntry& e) {
    std::memcpy(file.data() + EntryOffset(file, n), &e, sizeof e);
}

} // namespace readertest
