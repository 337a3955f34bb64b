// Writing resource modules: the container, string blocks and DIBs.
#include "resfile_writer.h"

#include "byte_reader.h"

#include <map>

namespace tsres {

using detail::ByteWriter;

bool ResourceFileWriter::Has(const ResId& type, const ResId& name) const {
    for (const Item& i : items_)
        if (SameResId(i.type, type) && SameResId(i.name, name))
            return true;
    return false;
}

// Also false when either id is invalid. A refused entry leaves the writer as it was.
bool ResourceFileWriter::Add(const ResId& type, const ResId& name, std::vector<std::byte> data) {
    if (!type.IsValid() || !name.IsValid() || Has(type, name))
        return false;
    items_.push_back(Item{type, name, std::move(data)});
    return true;
}

// Lays out the header, the directory, the names and then the data. Offsets are known only once
// things are written, so the directory is reserved as zeros and patched later. The items are not
// changed.
std::vector<std::byte> ResourceFileWriter::Finish() const {
    ByteWriter w;
    for (char c : kMagic)
        w.U8(static_cast<uint8_t>(c));
    w.U16(kVersion);
    w.U16(static_cast<uint16_t>(kHeaderSize));
    w.U32(static_cast<uint32_t>(items_.size()));
    w.U32(0); // file size, filled in below
    const size_t dirAt = w.Size();
    // Four 32-bit fields per item: type, name, data offset and data size.
    for (size_t i = 0; i < items_.size() * 4; ++i)
        w.U32(0);

    // Gives the directory value for an id. An integer is used as it is; a string is written to the
    // output here, and its offset comes back with the top bit set, so a name at 0x40 gives
    // 0x80000040.
    auto idField = [&w](const ResId& id) -> uint32_t {
        if (id.IsInt())
            return id.id;
        w.Align(2);
        const uint32_t at = static_cast<uint32_t>(w.Size());
        w.Str(id.name.size() > kMaxNameLength
                  ? std::u16string_view(id.name).substr(0, kMaxNameLength)
                  : std::u16string_view(id.name));
        return 0x80000000u | at;
    };
    // All names are written before the first data block, so their values are held here until the
    // directory is patched.
    std::vector<uint32_t> types, names;
    for (const Item& i : items_) {
        types.push_back(idField(i.type));
        names.push_back(idField(i.name));
    }
    for (size_t k = 0; k < items_.size(); ++k) {
        // The alignment must come before Size() is taken, or the stored offset would point at the
        // padding.
        w.Align(4);
        const size_t at = dirAt + k * kDirEntrySize;
        w.PutU32At(at, types[k]);
        w.PutU32At(at + 4, names[k]);
        w.PutU32At(at + 8, static_cast<uint32_t>(w.Size()));
        w.PutU32At(at + 12, static_cast<uint32_t>(items_[k].data.size()));
        w.Bytes(items_[k].data);
    }
    w.Align(4);
    // Patched after the last padding, so the file size includes it. Offset 12 is the placeholder
    // written after the item count.
    w.PutU32At(12, static_cast<uint32_t>(w.Size()));
    return std::move(w.Out());
}

// Empty strings are written too: a string is found by its position in the block.
std::vector<std::byte> EncodeStringBlock(const std::array<std::u16string, 16>& strings) {
    ByteWriter w;
    for (const auto& s : strings)
        w.Str(s);
    return std::move(w.Out());
}

bool AddStringTable(ResourceFileWriter& writer,
                    std::span<const std::pair<uint16_t, std::u16string>> strings) {
    // Id 800 goes to block 800 / 16 + 1 = 51, slot 0, and 815 to slot 15 of the same block. Ids
    // not given stay empty, and a repeated id keeps its last text.
    std::map<uint16_t, std::array<std::u16string, 16>> blocks;
    for (const auto& [id, text] : strings)
        blocks[static_cast<uint16_t>(id / 16 + 1)][id % 16] = text;
    // Blocks added before a refused one stay in the writer.
    for (const auto& [block, texts] : blocks)
        if (!writer.Add(ResId::Int(kTypeString), ResId::Int(block), EncodeStringBlock(texts)))
            return false;
    return true;
}

namespace {

// The fields add up to the 40 bytes stated first. A positive height marks the rows as bottom-up,
// which is why the encoders write the last row first.
void WriteInfoHeader(ByteWriter& w, int32_t width, int32_t height, uint16_t bitCount,
                     uint32_t colors, uint32_t sizeImage) {
    w.U32(40);
    w.U32(static_cast<uint32_t>(width));
    w.U32(static_cast<uint32_t>(height));
    w.U16(1);
    w.U16(bitCount);
    w.U32(0); // BI_RGB
    w.U32(sizeImage);
    w.U32(2835); // 72 dpi
    w.U32(2835);
    w.U32(colors);
    w.U32(0);
}

// Palette entries are blue, green, red and a zero byte: 0x00000080 becomes 80 00 00 00.
void WriteColor(ByteWriter& w, uint32_t rgb) {
    w.U8(static_cast<uint8_t>(rgb & 0xFF));         // blue
    w.U8(static_cast<uint8_t>((rgb >> 8) & 0xFF));  // green
    w.U8(static_cast<uint8_t>((rgb >> 16) & 0xFF)); // red
    w.U8(0);
}

} // namespace

std::vector<std::byte> EncodeIndexedDib(int32_t width, int32_t height,
                                        std::span<const uint32_t> rgbPalette,
                                        std::span<const uint8_t> indices) {
    const uint16_t bits = rgbPalette.size() <= 2 ? 1 : (rgbPalette.size() <= 16 ? 4 : 8);
    // Rows are padded to whole 32-bit units: 5 pixels of 4 bits are 20 bits, so (20 + 31) / 32 = 1
    // unit, 4 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    ByteWriter w;
    WriteInfoHeader(w, width, height, bits, static_cast<uint32_t>(rgbPalette.size()),
                    static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    for (uint32_t c : rgbPalette)
        WriteColor(w, c);
    for (int32_t row = height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(stride, 0);
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(row) * static_cast<size_t>(width) + x;
            // Pixels past the end of `indices` take palette entry 0.
            const unsigned v = i < indices.size() ? indices[i] : 0;
            const size_t bit = static_cast<size_t>(x) * bits;
            // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0. An index must fit the bit count, or it would run into its neighbour's bits.
            line[bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
        }
        for (uint8_t b : line)
            w.U8(b);
    }
    return std::move(w.Out());
}

std::vector<std::byte> EncodeRgbDib(int32_t width, int32_t height, std::span<const uint32_t> rgb) {
    // For a width of 5 this gives 16 bytes: 15 of pixels and 1 of padding.
    const size_t stride = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    ByteWriter w;
    WriteInfoHeader(w, width, height, 24, 0,
                    static_cast<uint32_t>(stride * static_cast<size_t>(height)));
    for (int32_t row = height - 1; row >= 0; --row) {
        size_t n = 0;
        for (int32_t x = 0; x < width; ++x, n += 3) {
            const size_t i = static_cast<size_t>(row) * static_cast<size_t>(width) + x;
            const uint32_t c = i < rgb.size() ? rgb[i] : 0;
            w.U8(static_cast<uint8_t>(c & 0xFF));
            w.U8(static_cast<uint8_t>((c >> 8) & 0xFF));
            w.U8(static_cast<uint8_t>((c >> 16) & 0xFF));
        }
        // `n` counts the pixel bytes written, so this fills the row up to the stride.
        for (; n < stride; ++n)
            w.U8(0);
    }
    return std::move(w.Out());
}

} // namespace tsres
