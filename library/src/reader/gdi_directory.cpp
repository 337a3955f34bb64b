// Loading of a job file's page directory and the page buffer.
#include "gdi_reader.h"

#include "page_check.h"
#include "process_context.h"

#include <algorithm>
#include <cstring>

namespace tslib {

// The state is allocated once and never deleted, so no destructor of its file or blocks runs at
// process exit.
ReaderProcessState& Reader() {
    static ReaderProcessState* state = new ReaderProcessState;
    return *state;
}

// Shared() must be non-null before the call. The previous directory goes first, so a refusal on
// the header or index leaves no stale block for DirEntryOf to find. A header with zero pages skips
// the three damage checks and ends as NotGdi.
DirectoryResult LoadPageDirectory(const JobFile& file, GdiPageHeader& header, std::string* why) {
    SharedContext& ctx = *Shared();
    ReaderProcessState& reader = Reader();
    FreeDirectory();
    const auto damaged = [why](std::string what) {
        if (why != nullptr) {
            *why = std::move(what);
        }
        return DirectoryResult::Damaged;
    };
    if (!file.LoadHeader(header)) {
        return DirectoryResult::NotGdi;
    }
    // Zeroed because a header without pages skips the read, yet the index is still copied into the
    // shared record below.
    GdiPageIndex index{};
    if (header.pageCount != 0 && !file.ReadRecord(header.indexOffset, index)) {
        return damaged("its page index (at " + std::to_string(header.indexOffset) +
                       ") is not in the file");
    }
    if (header.pageCount != 0 && (header.copies == 0 || header.copies > LARGEST_COPIES)) {
        return damaged("its header asks for " + std::to_string(header.copies) +
                       " copies (the driver writes 1 to " + std::to_string(LARGEST_COPIES) + ")");
    }
    if (header.pageCount != 0 && !MethodTaken(header.method)) {
        return damaged("its header names compression method " + std::to_string(header.method) +
                       ", none the printer takes");
    }
    std::memcpy(ctx.pageIndexCopy, index.blockOffset, sizeof ctx.pageIndexCopy);
    // The clamp bounds the block count, and with it the highest k used on the index below.
    ctx.jobPageCount = std::min<uint32_t>(header.pageCount, GDI_MAX_PAGES);
    if (ctx.jobPageCount == 0) {
        return DirectoryResult::NotGdi;
    }

    // The page buffer takes the largest page of all blocks; a page that
    // cannot lie in the file is refused when it is read, so it sizes nothing.
    // A block the file does not hold is left out: its pages are missing.
    ctx.largestPage = 0;
    // Rounds up: one page more than GDI_BLOCK_ENTRIES needs two blocks.
    const uint32_t blocks = (ctx.jobPageCount + GDI_BLOCK_ENTRIES - 1) / GDI_BLOCK_ENTRIES;
    reader.dirBlocks.resize(blocks);
    for (uint32_t k = 0; k < blocks; ++k) {
        const uint32_t offset = index.blockOffset[k];
        // The sum is made in 64 bits, since an offset near 4 GiB would wrap in 32 and pass.
        // Skipping leaves an empty block at k, which keeps later blocks at their own index.
        if (offset == 0 || file.Size() < uint64_t{offset} + GDI_DIR_BLOCK_SIZE) {
            continue;
        }
        TaggedBlock& block = reader.dirBlocks[k];
        if (!block.Allocate(GDI_DIR_BLOCK_SIZE)) {
            FreeDirectory();
            return DirectoryResult::NoMemory;
        }
        if (!file.ReadAt(offset, block.bytes().first(GDI_DIR_BLOCK_SIZE))) {
            // An allocated block counts as loaded in DirEntryOf, so one that could not be filled
            // has to be emptied again.
            block.Free();
            continue;
        }
        // The last block may be partly used; entries past the page count must not influence the
        // buffer size.
        const uint32_t used =
            std::min<uint32_t>(GDI_BLOCK_ENTRIES, ctx.jobPageCount - k * GDI_BLOCK_ENTRIES);
        for (uint32_t i = 0; i < used; ++i) {
            // The dereference holds because block k was allocated and read just above.
            const GdiPageDirEntry e = *DirEntryOf(k * GDI_BLOCK_ENTRIES + i);
            if (uint64_t{e.dataOffset} + e.dataLength <= file.Size()) {
                ctx.largestPage = std::max(ctx.largestPage, e.dataLength);
            }
        }
    }

    if (!reader.pageOrder.Allocate((ctx.jobPageCount + ORDER_EXTRA_ENTRIES) * 4)) {
        FreeDirectory();
        return DirectoryResult::NoMemory;
    }
    if (!EnsurePageBuffer(ctx.largestPage)) {
        FreeDirectory();
        return DirectoryResult::NoMemory;
    }
    return DirectoryResult::Loaded;
}

// Grows the buffer but does not shrink it: a buffer already large enough is kept with its
// contents.
bool EnsurePageBuffer(uint32_t size) {
    TaggedBlock& buffer = Reader().pageBuffer;
    if (buffer && buffer.size() >= size) {
        return true;
    }
    return buffer.Resize(size);
}

void FreePageBuffer() {
    Reader().pageBuffer.Free();
}

void FreeDirectory() {
    ReaderProcessState& reader = Reader();
    reader.dirBlocks.clear();
    reader.pageOrder.Free();
}

// Splits n into block and place within it: n equal to GDI_BLOCK_ENTRIES is entry 0 of block 1. The
// entry is copied out, so the result stays valid after FreeDirectory.
std::optional<GdiPageDirEntry> DirEntryOf(uint32_t n) {
    const ReaderProcessState& reader = Reader();
    const uint32_t k = n / GDI_BLOCK_ENTRIES;
    if (k >= reader.dirBlocks.size() || !reader.dirBlocks[k]) {
        return std::nullopt;
    }
    GdiPageDirEntry e;
    std::memcpy(&e, reader.dirBlocks[k].data() + (n % GDI_BLOCK_ENTRIES) * GDI_DIR_ENTRY_SIZE,
                sizeof e);
    return e;
}

// Skips zeros and pseudo-pages. An order of 0, 10002, 7 from index 1 on gives 6, the entry of page
// 7.
uint32_t FirstPrintedEntry() {
    const std::span<uint32_t> order = PageOrderValues();
    for (size_t i = 1; i < order.size() && order[i] != ORDER_END; ++i) {
        if (order[i] != 0 && order[i] <= ORDER_PAGE_LIMIT) {
            return order[i] - 1;
        }
    }
    return NO_ENTRY;
}

// The span points into the block itself: writes through it change the order, and it dangles once
// FreeDirectory has run.
std::span<uint32_t> PageOrderValues() {
    const TaggedBlock& block = Reader().pageOrder;
    if (!block) {
        return {};
    }
    return {reinterpret_cast<uint32_t*>(block.data()), block.size() / 4};
}

// Works with no file open too, as after a failed open. The emptied reader.file is what makes the
// next print call open a file again.
void CloseJobFile() {
    ReaderProcessState& reader = Reader();
    reader.file.reset();
    reader.fileName.clear();
    reader.entriesPrinted = 0;
    reader.notPrinted.clear();
    if (SharedContext* ctx = Shared()) {
        ctx->lastPaperCode = NO_PAPER;
        ctx->currentEntry = NO_ENTRY;
    }
    FreePageBuffer();
    FreeDirectory();
}

} // namespace tslib
