// What a GDI file or a job stream holds: the job header when there is one,
// then each GDI file with its header and page entries, every offset and
// length checked against the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gdi_file.h"

namespace gdishow {

struct PageView {
    uint32_t number = 0; // page of the whole input, from 1
    uint32_t entry = 0;  // entry of its file, from 1
    GdiPageSlot slot{};
    GdiPageDirEntry dir{};
};

struct FileView {
    size_t base = 0;   // where the file starts in the input
    size_t extent = 0; // bytes it spans: up to the end of its furthest record
    GdiHeaderKind form = GDI_NOT_GDI_FILE;
    GdiPageHeader header{};   // in the NT layout
    uint16_t reserved542 = 0; // the packed form's last word
    GdiPageIndex index{};
    uint32_t pagesRead = 0; // pageCount, at most GDI_MAX_PAGES
    std::vector<PageView> pages;
};

struct StreamView {
    std::optional<GdiJobHeader> jobHeader;
    std::vector<FileView> files;
};

// Reads the input: an optional job header, then GDI files one after the
// other, each starting where the one before ends. False with a reason when
// any record lies outside the bytes or the bytes are no GDI file.
bool ReadStream(std::span<const std::byte> input, StreamView& view, std::string& error);

// The page of the whole input numbered page, or null.
const PageView* FindPage(const StreamView& view, uint32_t page, const FileView** file);

} // namespace gdishow
