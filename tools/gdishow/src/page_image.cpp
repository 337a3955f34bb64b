/*
 * Expands one page's compressed data into a bitmap of one bit per pixel. DecodePage takes the size
 * from the directory entry, refuses empty or oversized pages before allocating, and picks the LZRW
 * or M9 decoder by the method in the file header. Success means that the decoder filled the whole
 * bitmap.
 */
#include "page_image.h"

#include "lzrw.h"
#include "m9.h"

namespace gdishow {

bool DecodePage(std::span<const std::byte> input, const FileView& file, const PageView& page,
                Bitmap& bitmap, std::string& error) {
    const GdiPageDirEntry& e = page.dir;
    if (e.bytesPerLine == 0 || e.lineCount == 0) {
        error = "the page has no pixels (bytesPerLine " + std::to_string(e.bytesPerLine) +
                ", lines " + std::to_string(e.lineCount) + ")";
        return false;
    }
    // Widened before multiplying so the product is not computed in a narrower type. 600 bytes per
    // line and 7000 lines give 4,200,000 bytes and a width of 4800 pixels.
    const size_t size = size_t{e.bytesPerLine} * e.lineCount;
    if (size > kMaxBitmapBytes) {
        error = "the page bitmap of " + std::to_string(size) + " bytes is too large";
        return false;
    }
    bitmap.width = uint32_t{e.bytesPerLine} * 8;
    bitmap.height = e.lineCount;
    bitmap.stride = e.bytesPerLine;
    // Also wipes what an earlier decode left in a reused Bitmap.
    bitmap.bits.assign(size, 0);
    // ReadStream checked that the data lie inside the file.
    const auto* data = reinterpret_cast<const uint8_t*>(input.data() + file.base + e.dataOffset);
    // dataOffset counts from the start of its own GDI file, hence file.base in the pointer above.
    const std::span<const uint8_t> in(data, e.dataLength);
    switch (file.header.method) {
    case GDI_METHOD_LZRW: {
        lzrw::DecodeState state;
        const auto r = lzrw::Decompress(state, in, bitmap.bits);
        // Any other status is a failure, though bitmap is already sized and may be partly filled.
        if (r.status == lzrw::DecodeStatus::Full) {
            return true;
        }
        error = r.status == lzrw::DecodeStatus::Invalid ? "the LZRW data hold a copy of length 0"
                : r.status == lzrw::DecodeStatus::Truncated
                    ? "the LZRW data end inside an item"
                    : "the LZRW data end after " + std::to_string(r.produced) + " of " +
                          std::to_string(size) + " bytes";
        return false;
    }
    case GDI_METHOD_M9: {
        const auto r = m9::Decode(in, e.bytesPerLine, {}, bitmap.bits);
        if (r.status == m9::DecodeStatus::Full) {
            return true;
        }
        // rows counts from 0 and the message from 1, so 41 rows done puts the fault in row 42.
        error = r.status == m9::DecodeStatus::Invalid
                    ? "the M9 data are invalid in row " + std::to_string(r.rows + 1)
                    : "the M9 data end after " + std::to_string(r.rows) + " of " +
                          std::to_string(e.lineCount) + " rows";
        return false;
    }
    default:
        error = "unknown compression method " + std::to_string(file.header.method);
        return false;
    }
}

} // namespace gdishow
