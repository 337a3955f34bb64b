// Device-independent bitmaps: parsing and pixel access.
#include "ts_resfile.h"

#include "byte_reader.h"

namespace tsres {

using detail::ByteReader;

namespace {
// Turns a packed bitmap (header, colour table, pixel rows) into a Dib with its own copy of the
// bytes, and reads single pixels from it. ParseDib checks each size against the input before it
// copies anything, so Index and Pixel need to check only the coordinates and the depth. Colours
// come out with red in the low byte, blue in the third. The side limit keeps the size sums small:
// at 32 bits per pixel a full row takes 131072 bytes.
constexpr int32_t kMaxSide = 32768;

uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return r | (g << 8) | (b << 16);
}
} // namespace

std::optional<Dib> ParseDib(std::span<const std::byte> bytes) {
    ByteReader r(bytes);
    uint32_t headerSize = 0, compression = 0, sizeImage = 0, clrUsed = 0, clrImportant = 0;
    int32_t width = 0, height = 0, xppm = 0, yppm = 0;
    uint16_t planes = 0, bitCount = 0;
    if (!r.U32(headerSize) || !r.I32(width) || !r.I32(height) || !r.U16(planes) ||
        !r.U16(bitCount) || !r.U32(compression) || !r.U32(sizeImage) || !r.I32(xppm) ||
        !r.I32(yppm) || !r.U32(clrUsed) || !r.U32(clrImportant))
        return std::nullopt;
    // Longer headers are accepted, and their extra fields are passed over because the colour table
    // starts at headerSize. The upper bound keeps the later subtraction from wrapping; compression
    // 0 means plain uncompressed rows.
    if (headerSize < 40 || headerSize > bytes.size() || compression != 0 || planes != 1)
        return std::nullopt;
    // The lower bound on height also makes the negation below well defined, since INT32_MIN is
    // refused here.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return std::nullopt;
    size_t colorCount = 0;
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        if (clrUsed > (1u << bitCount))
            return std::nullopt;
        // A zero clrUsed stands for the full table: 256 entries at 8 bits, 2 at 1 bit.
        colorCount = clrUsed != 0 ? clrUsed : (1u << bitCount);
        break;
    case 16:
    case 24:
    case 32:
        if (clrUsed > 256)
            return std::nullopt;
        // At these depths pixels hold their colour directly, but a table may still lie before the
        // rows and must be counted to find them.
        colorCount = clrUsed;
        break;
    default:
        return std::nullopt;
    }

    Dib dib;
    dib.width = width;
    dib.height = height < 0 ? -height : height;
    dib.topDown = height < 0;
    dib.bitCount = bitCount;
    // Rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes.
    dib.stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t tableOffset = headerSize;
    // Dividing the space instead of multiplying the count avoids overflow, and it ensures that
    // bitsOffset does not pass the end.
    if ((bytes.size() - tableOffset) / 4 < colorCount)
        return std::nullopt;
    dib.bitsOffset = tableOffset + colorCount * 4;
    const size_t bitsSize = dib.stride * static_cast<size_t>(dib.height);
    if (bytes.size() - dib.bitsOffset < bitsSize)
        return std::nullopt;
    dib.colors.reserve(colorCount);
    for (size_t i = 0; i < colorCount; ++i) {
        const auto* q = bytes.data() + tableOffset + i * 4;
        // Table entries are stored blue, green, red and a fourth byte that is not used.
        dib.colors.push_back(Rgb(static_cast<unsigned>(q[2]), static_cast<unsigned>(q[1]),
                                 static_cast<unsigned>(q[0])));
    }
    // Copies from the header on, so bitsOffset holds in the copy too; bytes after the last row are
    // dropped.
    dib.packed.assign(bytes.begin(),
                      bytes.begin() + static_cast<ptrdiff_t>(dib.bitsOffset + bitsSize));
    return dib;
}

// Gives 0 outside the bitmap and for depths above 8, which a caller cannot tell from a real index
// 0.
uint32_t Dib::Index(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || bitCount > 8)
        return 0;
    // Rows are stored bottom first unless topDown is set: with height 10, y = 0 is stored row 9.
    const size_t row = topDown ? static_cast<size_t>(y) : static_cast<size_t>(height - 1 - y);
    const auto bits = Bits();
    const size_t bit = static_cast<size_t>(x) * bitCount;
    const unsigned byte = static_cast<unsigned>(bits[row * stride + bit / 8]);
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 starts at bit 4, so the shift
    // is 8 - 4 - 4 = 0 and the low half is taken.
    const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
    return (byte >> shift) & ((1u << bitCount) - 1);
}

uint32_t Dib::Pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    if (bitCount <= 8) {
        const uint32_t i = Index(x, y);
        // A table shorter than the depth allows can leave an index without a colour; such pixels
        // read as black.
        return i < colors.size() ? colors[i] : 0;
    }
    const size_t row = topDown ? static_cast<size_t>(y) : static_cast<size_t>(height - 1 - y);
    const auto bits = Bits();
    const size_t at = row * stride + static_cast<size_t>(x) * (bitCount / 8);
    auto b = [&](size_t i) { return static_cast<unsigned>(bits[at + i]); };
    if (bitCount == 16) {
        const unsigned v = b(0) | (b(1) << 8);
        // Five bits per channel with the top bit ignored. The low three bits stay 0, so full white
        // reads as 248 per channel, not 255.
        return Rgb(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3);
    }
    return Rgb(b(2), b(1), b(0));
}

} // namespace tsres
