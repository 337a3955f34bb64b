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
#include <string>
#include <vector>

namespace tslib {

// Values of the page order: page numbers from 1 to 10,000, pseudo-pages from 10,001.
inline constexpr uint32_t ORDER_PAGE_LIMIT = 10000;
inline constexpr uint32_t ORDER_END = 10001;
inline constexpr uint32_t ORDER_LAST_PSEUDO = 10013;
inline constexpr uint32_t ORDER_EXTRA_ENTRIES = 5; // room of the order beyond its pages

// currentEntry when no page is in force; lastPaperCode when no page was read.
inline constexpr uint32_t NO_ENTRY = 0xFFFFFFFF;
inline constexpr uint16_t NO_PAPER = 0xFFFF;

// The largest copies count the driver writes into a page header.
inline constexpr uint16_t LARGEST_COPIES = 99;

struct ReaderProcessState {
    std::optional<JobFile> file;        // the job file being printed
    std::string fileName;               // its plain name, the subject of its log lines
    uint32_t entriesPrinted = 0;        // entries of its order printed so far
    std::vector<uint32_t> notPrinted;   // pages of its order that were not printed
    std::vector<TaggedBlock> dirBlocks; // the loaded directory blocks, in index order
    TaggedBlock pageOrder;              // PageOrder: 32-bit values, used from index 1
    TaggedBlock pageBuffer;             // one page's compressed data
};
ReaderProcessState& Reader();

enum class DirectoryResult {
    Loaded,
    NoMemory,
    NotGdi,  // no GDI header, or no pages
    Damaged, // no index in the file, or header values the driver never writes
};

// Reads the header into header (the shared jobHeader), the index, every
// directory block the file holds and sizes the page buffer for the largest
// page. A block the file does not hold stays unloaded: its pages are found
// missing when they are printed. With Damaged, *why says what is wrong.
DirectoryResult LoadPageDirectory(const JobFile& file, GdiPageHeader& header,
                                  std::string* why = nullptr);

// A page buffer of at least size bytes: TRUE, FALSE when none could be had.
bool EnsurePageBuffer(uint32_t size);
void FreePageBuffer();
void FreeDirectory();

// The directory entry of page n + 1 of the loaded directory; nullopt when its
// block is not in the file.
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
