// Page-header conversion, the form test and the header reader of GDI files.
#include "gdi_file.h"

#include <cstring>

namespace {

// Subtracts only after base is known to lie within the file, so a huge base or count cannot wrap
// around as base + count could. With 100 bytes, base 98 and count 4, 2 bytes remain and the answer
// is false.
bool HasBytes(std::span<const std::byte> file, size_t base, size_t count) {
    return base <= file.size() && file.size() - base >= count;
}

// The bounds check must come first, since memcmp reads four bytes at that place.
bool MagicAt(std::span<const std::byte> file, size_t at, const char (&magic)[4]) {
    return HasBytes(file, at, sizeof magic) && std::memcmp(file.data() + at, magic, 4) == 0;
}

} // namespace

GdiPageHeader95 ConvertToWin95Header(const GdiPageHeader& nt) {
    // Zeroed first, so a field not assigned below goes out as 0.
    GdiPageHeader95 packed{};
    packed.pageCount = nt.pageCount;
    packed.copies = nt.copies;
    packed.twoSidedLayout = nt.twoSidedLayout;
    packed.sideOrder = nt.sideOrder;
    packed.resolutionCode = nt.resolutionCode;
    std::memcpy(packed.reserved10, nt.reserved14, sizeof packed.reserved10);
    packed.method = nt.method;
    packed.options = nt.options;
    // The form and, below, the magic are set to the packed values, not copied from nt;
    // CheckGdiFileMagic recognises the result by that magic.
    packed.headerForm = GDI_HEADER_FORM_PACKED;
    packed.indexOffset = nt.indexOffset;
    packed.coverOffset = nt.coverOffset;
    packed.trailerOffset = nt.trailerOffset;
    packed.reserved34 = nt.reserved40;
    std::memcpy(packed.magic, GDI_MAGIC_PACKED, sizeof packed.magic);
    packed.fixedWord44 = nt.fixedWord44;
    packed.fixedWord46 = nt.fixedWord46;
    std::memcpy(packed.coverPath, nt.coverPath, sizeof packed.coverPath);
    std::memcpy(packed.trailerPath, nt.trailerPath, sizeof packed.trailerPath);
    std::memcpy(packed.overlayPath, nt.overlayPath, sizeof packed.overlayPath);
    std::memcpy(packed.docName, nt.docName, sizeof packed.docName);
    return packed;
}

// Converts in place by way of local copies, so no field is overwritten before it is read. The slot
// must hold the NT form: its magic is not checked here.
void ConvertToWin95Header(std::span<std::byte, GDI_HEADER_SIZE> slot) {
    GdiPageHeader nt;
    std::memcpy(&nt, slot.data(), sizeof nt);
    const GdiPageHeader95 packed = ConvertToWin95Header(nt);
    std::memcpy(slot.data(), &packed, sizeof packed);
}

// Tests only the magic, so a recognised form does not mean that the whole header is present;
// LoadPageHeader checks that itself. The NT magic is tried first and wins if both match.
GdiHeaderKind CheckGdiFileMagic(std::span<const std::byte> file, size_t base) {
    if (!HasBytes(file, base, sizeof GDI_MAGIC_NT)) {
        return GDI_NOT_GDI_FILE;
    }
    if (MagicAt(file, base, GDI_MAGIC_NT)) {
        return GDI_FORM_NT;
    }
    if (MagicAt(file, base + GDI_PACKED_MAGIC_OFFSET, GDI_MAGIC_PACKED)) {
        return GDI_FORM_PACKED;
    }
    return GDI_NOT_GDI_FILE;
}

bool LoadPageHeader(std::span<const std::byte> file, GdiPageHeader& header, size_t base) {
    // Cleared before any check, so a refused file leaves zeros and not an earlier header.
    header = GdiPageHeader{};
    const GdiHeaderKind kind = CheckGdiFileMagic(file, base);
    // A header that is cut short is refused rather than read in part.
    if (kind == GDI_NOT_GDI_FILE || !HasBytes(file, base, GDI_HEADER_SIZE)) {
        return false;
    }
    const std::byte* at = file.data() + base;
    if (kind == GDI_FORM_NT) {
        std::memcpy(&header, at, sizeof header);
        return true;
    }
    GdiPageHeader95 packed;
    std::memcpy(&packed, at, sizeof packed);
    header.pageCount = packed.pageCount;
    header.copies = packed.copies;
    header.twoSidedLayout = packed.twoSidedLayout;
    header.sideOrder = packed.sideOrder;
    header.resolutionCode = packed.resolutionCode;
    std::memcpy(header.reserved14, packed.reserved10, sizeof header.reserved14);
    header.method = packed.method;
    header.options = packed.options;
    // The form and magic stay those of the packed header, so the caller can still tell which form
    // was read.
    header.headerForm = packed.headerForm;
    header.indexOffset = packed.indexOffset;
    header.coverOffset = packed.coverOffset;
    header.trailerOffset = packed.trailerOffset;
    header.reserved40 = packed.reserved34;
    std::memcpy(header.magic, packed.magic, sizeof header.magic);
    header.fixedWord44 = packed.fixedWord44;
    header.fixedWord46 = packed.fixedWord46;
    std::memcpy(header.coverPath, packed.coverPath, sizeof header.coverPath);
    std::memcpy(header.trailerPath, packed.trailerPath, sizeof header.trailerPath);
    std::memcpy(header.overlayPath, packed.overlayPath, sizeof header.overlayPath);
    std::memcpy(header.docName, packed.docName, sizeof header.docName);
    return true;
}

// Pages count from 1. Page 0 is refused before the subtraction, which would wrap. With N entries
// to a block, page N gives {0, N - 1} and page N + 1 gives {1, 0}.
std::optional<GdiPageSlot> LocatePageEntry(uint32_t page) {
    if (page == 0 || page > GDI_MAX_PAGES) {
        return std::nullopt;
    }
    const uint32_t n = page - 1;
    const uint32_t perBlock = GDI_BLOCK_ENTRIES;
    return GdiPageSlot{n / perBlock, n % perBlock};
}
