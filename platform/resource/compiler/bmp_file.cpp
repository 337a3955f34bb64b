/*
 * Turns a .bmp file held in memory into a packed DIB: header, colour table and pixel rows back to
 * back. It reads the fixed header fields, refuses the forms it does not support, checks that table
 * and pixels lie inside the file, and only then copies both behind a newly written header. A
 * failure sets error and returns nullopt.
 */
#include "bmp_file.h"

#include "byte_reader.h"
#include "ts_resfile.h"

namespace tsrc {

using tsres::detail::ByteReader;
using tsres::detail::ByteWriter;

std::optional<std::vector<std::byte>> DibFromBmpFile(std::span<const std::byte> file,
                                                     std::string& error) {
    ByteReader r(file);
    uint16_t magic = 0, planes = 0, bitCount = 0;
    uint32_t fileSize = 0, reserved = 0, offBits = 0, headerSize = 0, compression = 0;
    uint32_t sizeImage = 0, clrUsed = 0, clrImportant = 0;
    int32_t width = 0, height = 0, xppm = 0, yppm = 0;
    if (!r.U16(magic) || !r.U32(fileSize) || !r.U32(reserved) || !r.U32(offBits) ||
        !r.U32(headerSize) || !r.I32(width) || !r.I32(height) || !r.U16(planes) ||
        !r.U16(bitCount) || !r.U32(compression) || !r.U32(sizeImage) || !r.I32(xppm) ||
        !r.I32(yppm) || !r.U32(clrUsed) || !r.U32(clrImportant) || magic != 0x4D42) {
        error = "not a .bmp file";
        return std::nullopt;
    }
    if (headerSize < 40 || compression != 0 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)) {
        error = "only uncompressed 1-, 4-, 8-, 24- and 32-bit .bmp files are supported";
        return std::nullopt;
    }
    // A negative height means rows stored top-down; the sign goes into the output header
    // unchanged, and only the row count uses the absolute value.
    if (width <= 0 || width > 32768 || height == 0 || height < -32768 || height > 32768) {
        error = "bad .bmp image size";
        return std::nullopt;
    }
    // A clrUsed of 0 means a full table, so 4 bits give 16 entries.
    size_t colors = bitCount <= 8 ? (clrUsed != 0 ? clrUsed : (1u << bitCount)) : 0;
    if (bitCount <= 8 && colors > (1u << bitCount)) {
        error = "bad .bmp colour count";
        return std::nullopt;
    }
    const size_t tableAt = 14 + size_t{headerSize};
    const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
    // Rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8 words, 32
    // bytes.
    const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t bitsSize = stride * rows;
    // Each offset is compared with the file size before it is subtracted, so the unsigned
    // differences cannot wrap.
    if (tableAt > file.size() || (file.size() - tableAt) / 4 < colors || offBits > file.size() ||
        file.size() - offBits < bitsSize || offBits < tableAt + colors * 4) {
        error = ".bmp file truncated";
        return std::nullopt;
    }
    ByteWriter w;
    w.U32(40);
    w.U32(static_cast<uint32_t>(width));
    w.U32(static_cast<uint32_t>(height));
    w.U16(1);
    w.U16(bitCount);
    w.U32(0);
    w.U32(static_cast<uint32_t>(bitsSize));
    w.U32(static_cast<uint32_t>(xppm));
    w.U32(static_cast<uint32_t>(yppm));
    w.U32(static_cast<uint32_t>(colors));
    w.U32(0);
    w.Bytes(file.subspan(tableAt, colors * 4));
    w.Bytes(file.subspan(offBits, bitsSize));
    if (!tsres::ParseDib(w.Out())) {
        error = "bad .bmp file";
        return std::nullopt;
    }
    return std::move(w.Out());
}

} // namespace tsrc
