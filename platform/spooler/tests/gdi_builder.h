// Small GDI files and job streams for the tests, written record by record.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "gdi_file.h"
#include "gdi_file_layout.h"

namespace gditest {

using Bytes = std::vector<std::byte>;

struct Page {
    Bytes data;
    GdiPageDirEntry entry{}; // dataLength and dataOffset are filled in by the builders
};

// A page whose fields and data all differ with n.
inline Page MakePage(uint32_t n, size_t length) {
    Page page;
    page.data.resize(length);
    for (size_t i = 0; i < length; ++i) {
        page.data[i] = static_cast<std::byte>((n * 31 + i * 7) & 0xFF);
    }
    page.entry.bytesPerLine = static_cast<uint16_t>(100 + n);
    page.entry.lineCount = static_cast<uint16_t>(200 + n);
    page.entry.paperCode = static_cast<uint16_t>(n % 5);
    page.entry.sourceCode = static_cast<uint16_t>(n % 3 + 1);
    page.entry.placementA = static_cast<uint16_t>(40 + n);
    page.entry.placementB = static_cast<uint16_t>(80 + n);
    return page;
}

inline GdiPageHeader NtHeader(uint16_t pageCount, const std::string& docName) {
    GdiPageHeader h{};
    std::memcpy(h.magic, GDI_MAGIC_NT, 4);
    h.pageCount = pageCount;
    h.copies = 2;
    h.resolutionCode = GDI_RES_600;
    h.method = GDI_METHOD_LZRW;
    h.options = GDI_OPT_NUP;
    h.headerForm = GDI_HEADER_FORM_NT;
    h.indexOffset = GDI_INDEX_OFFSET;
    h.fixedWord44 = GDI_FIXED_WORD_44;
    h.fixedWord46 = GDI_FIXED_WORD_46;
    std::memcpy(h.overlayPath, "C:\\OVL\\A.GDI", 12);
    std::memcpy(h.docName, docName.data(), std::min(docName.size(), sizeof h.docName));
    return h;
}

template <typename T> void Put(Bytes& out, size_t offset, const T& record) {
    tstest::PutRecord(out, offset, record);
}

inline void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A GDI file laid out as the driver lays out its spool file, packed header.
inline Bytes GdiFile(const std::vector<Page>& pages, const std::string& docName = "Doc") {
    return tstest::LayOutGdiFile<Bytes>(
        pages, ConvertToWin95Header(NtHeader(static_cast<uint16_t>(pages.size()), docName)));
}

inline GdiJobHeader JobHeader(bool spooled, const std::string& docName) {
    GdiJobHeader j{};
    std::memcpy(j.magic, GDI_JOB_MAGIC, 4);
    j.jobPages = 1;
    j.jobCopies = 1;
    j.jobResolution = 600;
    j.jobMethod = GDI_METHOD_LZRW;
    j.jobNup = 1;
    j.jobSpooled = spooled ? 1 : 0;
    j.jobFlags = spooled ? 0 : GDI_JOB_FLAG_DIRECT;
    std::memcpy(j.jobDocName, docName.data(), std::min(docName.size(), sizeof j.jobDocName));
    return j;
}

inline Bytes JobHeaderBytes(bool spooled, const std::string& docName) {
    Bytes out;
    Put(out, 0, JobHeader(spooled, docName));
    return out;
}

// A direct job: the job header, then each page as a one-page file.
inline Bytes DirectJob(const std::vector<Page>& pages, const std::string& docName = "Doc") {
    Bytes out = JobHeaderBytes(false, docName);
    for (size_t i = 0; i < pages.size(); ++i) {
        Append(out, GdiFile({pages[i]}, i == 0 ? docName : "later page"));
    }
    return out;
}

inline std::vector<Page> MakePages(uint32_t count, size_t baseLength = 50) {
    std::vector<Page> pages;
    for (uint32_t n = 1; n <= count; ++n) {
        pages.push_back(MakePage(n, baseLength + n % 17));
    }
    return pages;
}

} // namespace gditest
