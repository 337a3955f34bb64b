// Checks of the GDI files that arrive in a job stream. Every offset and
// length is taken as outside input and checked against the bytes at hand.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "gdi_file.h"

namespace tsspooler {

// A whole GDI file (a spooled job's spool file): the header, the index, each
// directory block of the pages and each page's data lie inside the bytes,
// the page count is not 0, and embedded cover and trailer documents are whole
// GDI files too. The reason it is refused, or nullopt when it holds together.
std::optional<std::string> CheckWholeGdiFile(std::span<const std::byte> file);

// The head of a one-page GDI file of a direct job (header, index, block: the
// first GDI_FIRST_PAGE_DATA_OFFSET bytes): one page whose data follow the
// head directly. Fills the header (NT layout) and the page's entry.
std::optional<std::string> CheckPageFileHead(std::span<const std::byte> head, GdiPageHeader& header,
                                             GdiPageDirEntry& entry);

} // namespace tsspooler
