// The GDI file reader inside the library: the open job file with its page
// directory, the page order and the page buffer. What can be shared (the
// header, the index, counts and positions) stays in the SharedContext; the
// file handle and the blocks are this process's own.
#pragma once

#include "gdi_file.h"
#include "job_file.h"
#include "tagged_block.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tslib {

// Values of the page order: page numbers below 10,000, pseudo-pages above.
inline constexpr uint32_t ORDER_PAGE_LIMIT = 10000;
inline constexpr uint32_t ORDER_END = 10001;
inline constexpr uint32_t ORDER_LAST_PSEUDO = 10013;
inline constexpr uint32_t ORDER_EXTRA_ENTRIES = 5; // room of the order beyond its pages

// currentEntry when no page is in force; lastPaperCode when no page was read.
inline constexpr uint32_t NO_ENTRY = 0xFFFFFFFF;
inline constexpr uint16_t NO_PAPER = 0xFFFF;

struct ReaderProcessState {
    std::optional<JobFile> file;        // the job file being printed
    std::vector<TaggedBlock> dirBlocks; // the loaded directory blocks, in index order
    TaggedBlock pageOrder;              // PageOrder: 32-bit values, used from index 1
    TaggedBlock pageBuffer;             // one page's compressed data
};
ReaderProcessState& Reader();

enum class DirectoryResult {
    Loaded,
    NoMemory,
    NotGdi,  // no GDI header, or no pages
    Damaged, // an offset, length or count that the file does not hold
};

// Reads the header into header (the shared jobHeader), the index, every
// directory block and sizes the page buffer for the largest page.
DirectoryResult LoadPageDirectory(const JobFile& file, GdiPageHeader& header);

// A page buffer of at least size bytes: TRUE, FALSE when none could be had.
bool EnsurePageBuffer(uint32_t size);
void FreePageBuffer();
void FreeDirectory();

// The directory entry of page n + 1 of the loaded directory.
std::optional<GdiPageDirEntry> DirEntryOf(uint32_t n);
// Page number - 1 of the first real page of the order, NO_ENTRY when none.
uint32_t FirstPrintedEntry();

// Fills the page order and turnPosition for the open file.
void BuildPageOrder(const JobFile& file);
// The whole order block as values (index 0 unused); empty when none.
std::span<uint32_t> PageOrderValues();
// Prints a pseudo-page of the order: 1 printed, 0 the job ends.
DWORD PrintPseudoPage(uint32_t code);
// After an entry printed: the pause for turning the paper, where the order has one.
void CheckPaperTurn();

// Closes the job file and frees the reader state of this process.
void CloseJobFile();

} // namespace tslib
