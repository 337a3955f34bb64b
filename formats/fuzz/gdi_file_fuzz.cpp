// Fuzz target for the GDI file readers: the form test, the header reader and
// the page locator over a whole file's bytes, walking the page index, the
// directory blocks and the embedded documents as a reader does. What is read
// is also converted back, which must give the same fields. Seeds are in seeds/.
#include "gdi_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// Embedded documents of embedded documents are not read.
constexpr int kMaxDepth = 2;

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

template <typename T> bool ReadAt(std::span<const std::byte> file, uint64_t at, T& out) {
    if (at > file.size() || file.size() - at < sizeof(T)) {
        return false;
    }
    std::memcpy(&out, file.data() + at, sizeof(T));
    return true;
}

// The fields that survive a trip through the packed form.
bool SameFields(const GdiPageHeader& a, const GdiPageHeader& b) {
    return a.pageCount == b.pageCount && a.copies == b.copies &&
           a.twoSidedLayout == b.twoSidedLayout && a.sideOrder == b.sideOrder &&
           a.resolutionCode == b.resolutionCode &&
           std::memcmp(a.reserved14, b.reserved14, sizeof a.reserved14) == 0 &&
           a.method == b.method && a.options == b.options && a.indexOffset == b.indexOffset &&
           a.coverOffset == b.coverOffset && a.trailerOffset == b.trailerOffset &&
           a.reserved40 == b.reserved40 && a.fixedWord44 == b.fixedWord44 &&
           a.fixedWord46 == b.fixedWord46 &&
           std::memcmp(a.coverPath, b.coverPath, sizeof a.coverPath) == 0 &&
           std::memcmp(a.trailerPath, b.trailerPath, sizeof a.trailerPath) == 0 &&
           std::memcmp(a.overlayPath, b.overlayPath, sizeof a.overlayPath) == 0 &&
           std::memcmp(a.docName, b.docName, sizeof a.docName) == 0;
}

void CheckHeader(std::span<const std::byte> file, size_t base, GdiHeaderKind kind,
                 const GdiPageHeader& h) {
    const std::byte* at = file.data() + base;
    if (kind == GDI_FORM_NT) {
        Check(std::memcmp(&h, at, sizeof h) == 0);
        // To the packed form and back.
        GdiPageHeader95 packed = ConvertToWin95Header(h);
        std::byte slot[GDI_HEADER_SIZE];
        std::memcpy(slot, at, sizeof slot);
        ConvertToWin95Header(std::span<std::byte, GDI_HEADER_SIZE>(slot));
        Check(std::memcmp(slot, &packed, sizeof slot) == 0);
        // A page count and copies that spell "TSNT" make the packed form read
        // as an NT header; no real file has 21,332 pages.
        const auto packedBytes = std::as_bytes(std::span(&packed, 1));
        if (std::memcmp(&packed, GDI_MAGIC_NT, 4) == 0) {
            return;
        }
        GdiPageHeader back;
        Check(CheckGdiFileMagic(packedBytes) == GDI_FORM_PACKED &&
              LoadPageHeader(packedBytes, back));
        Check(back.headerForm == GDI_HEADER_FORM_PACKED && SameFields(back, h));
        return;
    }
    Check(std::memcmp(h.magic, GDI_MAGIC_PACKED, 4) == 0);
    // A packed header read into the NT layout converts back to its own bytes,
    // with the form word and the last reserved word as the converter writes them.
    GdiPageHeader95 original;
    std::memcpy(&original, at, sizeof original);
    Check(h.headerForm == original.headerForm);
    original.headerForm = GDI_HEADER_FORM_PACKED;
    original.reserved542[0] = original.reserved542[1] = 0;
    const GdiPageHeader95 again = ConvertToWin95Header(h);
    Check(std::memcmp(&again, &original, sizeof again) == 0);
}

void Walk(std::span<const std::byte> file, size_t base, int depth) {
    const GdiHeaderKind kind = CheckGdiFileMagic(file, base);
    Check(kind == GDI_NOT_GDI_FILE || kind == GDI_FORM_NT || kind == GDI_FORM_PACKED);
    GdiPageHeader h;
    const bool loaded = LoadPageHeader(file, h, base);
    const bool whole = base <= file.size() && file.size() - base >= GDI_HEADER_SIZE;
    Check(loaded == (kind != GDI_NOT_GDI_FILE && whole));
    if (!loaded) {
        const GdiPageHeader cleared{};
        Check(std::memcmp(&h, &cleared, sizeof h) == 0);
        return;
    }
    CheckHeader(file, base, kind, h);

    // Every offset counts from the start of this file's header.
    const std::span<const std::byte> doc = file.subspan(base);
    GdiPageIndex index;
    if (!ReadAt(doc, h.indexOffset, index)) {
        return;
    }
    const uint32_t pages = h.pageCount < GDI_MAX_PAGES ? h.pageCount : GDI_MAX_PAGES;
    for (uint32_t n = 1; n <= pages; ++n) {
        const auto slot = LocatePageEntry(n);
        Check(slot && slot->block < GDI_INDEX_ENTRIES && slot->entry < GDI_BLOCK_ENTRIES &&
              slot->block * GDI_BLOCK_ENTRIES + slot->entry + 1 == n);
        const uint32_t block = index.blockOffset[slot->block];
        GdiPageDirEntry entry;
        if (block == 0 ||
            !ReadAt(doc, uint64_t{block} + uint64_t{slot->entry} * GDI_DIR_ENTRY_SIZE, entry)) {
            return;
        }
        if (entry.dataOffset > doc.size() || entry.dataLength > doc.size() - entry.dataOffset) {
            return;
        }
    }
    for (const uint32_t offset : {h.coverOffset, h.trailerOffset}) {
        if (offset != 0 && depth < kMaxDepth && offset < doc.size()) {
            Walk(file, base + offset, depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = std::as_bytes(std::span(data, size));
    Walk(file, 0, 1);
    // The form test and the header reader at any base, also past the end.
    if (size >= 2) {
        const size_t base = (size_t{data[0]} | size_t{data[1]} << 8) % (size + 8);
        Walk(file, base, kMaxDepth);
    }
    // Page numbers outside 1..GDI_MAX_PAGES have no entry.
    uint32_t page = 0;
    if (size >= 4) {
        std::memcpy(&page, data, sizeof page);
    }
    Check(LocatePageEntry(page).has_value() == (page >= 1 && page <= GDI_MAX_PAGES));
    return 0;
}
