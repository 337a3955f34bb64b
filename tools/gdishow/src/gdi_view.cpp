/*
 * Turns raw bytes into a StreamView in one forward pass. ReadStream takes the optional job header,
 * then calls ReadFile once per GDI file, and the extent ReadFile works out decides where the next
 * file starts. Offsets from the input are tested with Inside before ReadAt copies a record.
 * FindPage later searches the page numbers given out during that pass.
 */
#include "gdi_view.h"

#include <algorithm>
#include <cstring>

namespace gdishow {
namespace {

// Embedded documents inside embedded documents are not looked into.
constexpr int kMaxEmbedDepth = 2;

// Subtracts instead of adding, so a huge length cannot wrap round. The first test must stay first,
// since size - offset would wrap for an offset past the end. With size 100 and offset 90, length
// 10 passes and 20 fails.
bool Inside(uint64_t offset, uint64_t length, size_t size) {
    return offset <= size && length <= size - offset;
}

// Copies because a record may start at an address not aligned for T. Checks no bounds: the caller
// must have done so.
template <typename T> T ReadAt(std::span<const std::byte> bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Reads the GDI file at the start of bytes; its offsets count from there.
bool ReadFile(std::span<const std::byte> bytes, int depth, uint32_t firstPage, FileView& file,
              std::string& error) {
    file.form = CheckGdiFileMagic(bytes);
    if (file.form == GDI_NOT_GDI_FILE) {
        error = bytes.size() < GDI_PACKED_MAGIC_OFFSET + 4 ? "cut off in its header"
                                                           : "not a GDI file (bad magic)";
        return false;
    }
    if (!LoadPageHeader(bytes, file.header)) {
        error = "cut off in its header";
        return false;
    }
    if (file.form == GDI_FORM_PACKED) {
        file.reserved542 = ReadAt<uint16_t>(bytes, offsetof(GdiPageHeader95, reserved542));
    }
    // Grows to the end of the furthest record seen, as records may lie in any order. Sums are made
    // in 64 bits so that two large 32-bit values cannot wrap.
    uint64_t extent = GDI_HEADER_SIZE;
    const GdiPageHeader& h = file.header;
    if (!Inside(h.indexOffset, GDI_INDEX_SIZE, bytes.size())) {
        error = "the page index at " + std::to_string(h.indexOffset) + " lies past the end";
        return false;
    }
    file.index = ReadAt<GdiPageIndex>(bytes, h.indexOffset);
    extent = std::max<uint64_t>(extent, uint64_t{h.indexOffset} + GDI_INDEX_SIZE);
    // The result of LocatePageEntry is dereferenced untested below, so the loop relies on this cap
    // for n.
    file.pagesRead = std::min<uint32_t>(h.pageCount, GDI_MAX_PAGES);
    for (uint32_t n = 1; n <= file.pagesRead; ++n) {
        PageView page;
        page.number = firstPage + n - 1;
        page.entry = n;
        page.slot = *LocatePageEntry(n);
        const uint32_t block = file.index.blockOffset[page.slot.block];
        // Offset 0 means the block is absent, which is an error once a counted entry needs it. The
        // whole block must fit, not just the one entry.
        if (block == 0 || !Inside(block, GDI_DIR_BLOCK_SIZE, bytes.size())) {
            error = "directory block " + std::to_string(page.slot.block) + " of entry " +
                    std::to_string(n) + " at " + std::to_string(block) + " lies outside the file";
            return false;
        }
        page.dir = ReadAt<GdiPageDirEntry>(bytes, block + page.slot.entry * GDI_DIR_ENTRY_SIZE);
        if (!Inside(page.dir.dataOffset, page.dir.dataLength, bytes.size())) {
            error = "entry " + std::to_string(n) + ": " + std::to_string(page.dir.dataLength) +
                    " bytes at " + std::to_string(page.dir.dataOffset) + " run past the end";
            return false;
        }
        extent = std::max<uint64_t>(extent, uint64_t{block} + GDI_DIR_BLOCK_SIZE);
        extent = std::max<uint64_t>(extent, uint64_t{page.dir.dataOffset} + page.dir.dataLength);
        file.pages.push_back(page);
    }
    for (auto [offset, what] :
         {std::pair{h.coverOffset, "cover"}, std::pair{h.trailerOffset, "trailer"}}) {
        // ReadStream starts at depth 1, so a cover or trailer is read at depth 2 and its own
        // offsets are not followed.
        if (offset == 0 || depth >= kMaxEmbedDepth) {
            continue;
        }
        FileView embedded;
        std::string problem;
        // The embedded document is read only to check it and to get its extent; its pages are
        // dropped, so they take no numbers from the stream. The offset test must precede subspan,
        // which needs an offset within the span. An empty problem below means that this test
        // failed.
        if (offset >= bytes.size() ||
            !ReadFile(bytes.subspan(offset), depth + 1, 1, embedded, problem)) {
            error = std::string("the embedded ") + what + " document at " + std::to_string(offset) +
                    ": " + (problem.empty() ? "lies past the end" : problem);
            return false;
        }
        extent = std::max<uint64_t>(extent, uint64_t{offset} + embedded.extent);
    }
    file.extent = static_cast<size_t>(extent);
    return true;
}

} // namespace

// On failure the view keeps the job header and files read before the error.
bool ReadStream(std::span<const std::byte> input, StreamView& view, std::string& error) {
    view = StreamView{};
    size_t at = 0;
    if (input.size() >= sizeof GDI_JOB_MAGIC &&
        std::memcmp(input.data(), GDI_JOB_MAGIC, sizeof GDI_JOB_MAGIC) == 0) {
        if (input.size() < GDI_JOB_HEADER_SIZE) {
            error = "cut off in the job header";
            return false;
        }
        view.jobHeader = ReadAt<GdiJobHeader>(input, 0);
        at = GDI_JOB_HEADER_SIZE;
    }
    uint32_t nextPage = 1;
    // The second condition forces one pass on empty input or a lone job header, so that ends in an
    // error and success means at least one file.
    while (at < input.size() || view.files.empty()) {
        FileView file;
        file.base = at;
        std::string problem;
        if (!ReadFile(input.subspan(at), 1, nextPage, file, problem)) {
            error = "GDI file " + std::to_string(view.files.size() + 1) + " at " +
                    std::to_string(at) + ": " + problem;
            return false;
        }
        // Numbers run on across files: if the first holds 3 pages, entry 1 of the second is page
        // 4.
        nextPage += file.pagesRead;
        at += file.extent;
        view.files.push_back(std::move(file));
    }
    return true;
}

// Sets *file only on a match. Both pointers point into view, so they last only while its vectors
// stay unchanged.
const PageView* FindPage(const StreamView& view, uint32_t page, const FileView** file) {
    for (const FileView& f : view.files) {
        for (const PageView& p : f.pages) {
            if (p.number == page) {
                *file = &f;
                return &p;
            }
        }
    }
    return nullptr;
}

} // namespace gdishow
