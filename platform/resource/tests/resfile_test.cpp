// The container: directory parsing, lookup and damaged files.
#include "resfile_writer.h"
#include "ts_resfile.h"

#include <gtest/gtest.h>

#include <cstring>

using tsres::ResId;
using tsres::ResourceFile;

namespace {

// Copies exactly the characters of the view, zeros included, and adds no NUL.
std::vector<std::byte> Bytes(std::string_view s) {
    std::vector<std::byte> out(s.size());
    std::memcpy(out.data(), s.data(), s.size());
    return out;
}

// The order of the entries matters: CorruptionsFailCleanly patches the directory by position and
// expects RCDATA 6001 at index 0 and CUSTOM 7 at index 2. The RCDATA text is given an explicit
// length of 6, since a view made from the literal alone would stop at its first zero. The last
// entry has no data, to cover empty resources.
std::vector<std::byte> SampleModule() {
    tsres::ResourceFileWriter w;
    w.Add(ResId::Int(tsres::kTypeRcData), ResId::Int(6001),
          Bytes(std::string_view("\x65\x17\x66\x17\0\0", 6)));
    w.Add(ResId::Int(tsres::kTypeBitmap), ResId::Str(u"EXPANDU"), Bytes("bitmap"));
    w.Add(ResId::Str(u"CUSTOM"), ResId::Int(7), Bytes("x"));
    w.Add(ResId::Int(tsres::kTypeAccelerator), ResId::Str(u"TPSDACC"), {});
    return w.Finish();
}

// Overwrites four bytes in place, low byte first. The vector does not grow, so at + 4 must not
// exceed its size.
void PutU32(std::vector<std::byte>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST(ResourceFile, FindsByIntegerAndByNameIgnoringCase) {
    const auto bytes = SampleModule();
    auto file = ResourceFile::Parse(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Entries().size(), 4u);

    struct Case {
        ResId type, name;
        const char* data; // nullptr: not found
    };
    // "#7" finds the entry added as integer 7 because ResId::Str turns it into a number, and a
    // default ResId matches nothing.
    const Case cases[] = {
        {ResId::Int(10), ResId::Int(6001), "\x65\x17\x66\x17\0\0"},
        {ResId::Int(2), ResId::Str(u"EXPANDU"), "bitmap"},
        {ResId::Int(2), ResId::Str(u"expandu"), "bitmap"},
        {ResId::Str(u"custom"), ResId::Str(u"#7"), "x"},
        {ResId::Int(9), ResId::Str(u"TPSDACC"), ""},
        {ResId::Int(2), ResId::Str(u"EXPANDD"), nullptr},
        {ResId::Int(10), ResId::Int(6002), nullptr},
        {ResId::Int(2), ResId::Int(6001), nullptr},
        {ResId::Int(10), ResId{}, nullptr},
    };
    for (const Case& c : cases) {
        const tsres::Entry* e = file->Find(c.type, c.name);
        if (c.data == nullptr) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        // strlen would stop at the zeros inside the RCDATA bytes and give 4, so that size is fixed
        // at 6.
        const size_t n = c.type.id == 10 ? 6 : std::strlen(c.data);
        ASSERT_EQ(e->data.size(), n);
        EXPECT_EQ(std::memcmp(e->data.data(), c.data, n), 0);
        // Holds for the empty entry as well: data begins on a 4-byte boundary.
        EXPECT_EQ(e->offset % 4, 0u);
    }
}

TEST(ResourceFile, WriterRefusesDuplicates) {
    tsres::ResourceFileWriter w;
    EXPECT_TRUE(w.Add(ResId::Int(2), ResId::Str(u"Name"), {}));
    // Names that differ only in case are the same key, and so are "#5" and the integer 5 below.
    EXPECT_FALSE(w.Add(ResId::Int(2), ResId::Str(u"NAME"), {}));
    EXPECT_TRUE(w.Add(ResId::Int(2), ResId::Int(5), {}));
    EXPECT_FALSE(w.Add(ResId::Int(2), ResId::Str(u"#5"), {}));
}

TEST(ResourceFile, EveryTruncationFailsCleanly) {
    const auto bytes = SampleModule();
    // Starts at 0, so the empty file is covered, and stops one byte short of the full module.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so a sanitizer sees any read past them.
        std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_FALSE(ResourceFile::Parse(cut)) << n;
    }
    // Trailing bytes beyond the recorded size are not part of the module.
    auto longer = bytes;
    longer.resize(bytes.size() + 8);
    auto file = ResourceFile::Parse(longer);
    ASSERT_TRUE(file);
    // The parsed view is trimmed to the size recorded in the header, without the 8 added bytes.
    EXPECT_EQ(file->Bytes().size(), bytes.size());
}

TEST(ResourceFile, CorruptionsFailCleanly) {
    const auto good = SampleModule();
    ASSERT_TRUE(ResourceFile::Parse(good));
    // Directory entries are 16 bytes each: type at +0, name at +4, data offset at +8 and data size
    // at +12. A set high bit in the name field marks the rest as the offset of a string.
    const size_t dir = tsres::kHeaderSize;
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each row overwrites one 32-bit field of a good module. Size 0xFFFFFFFF is there for a check
    // that adds offset and size in 32 bits, where the sum would wrap to a small number and pass.
    const Case cases[] = {
        {"magic", 0, 0x4D525358},
        {"version", 4, 0x00100002},
        {"entry count past the end", 8, 0x10000000},
        {"file size too small", 12, 4},
        {"type id 0", dir + 0, 0},
        {"type id above 16 bits", dir + 0, 0x10000},
        {"name offset outside the file", dir + 4, 0x80000000u | 0x7FFFFFF0u},
        {"name offset inside the directory", dir + 4, 0x80000000u | 16u},
        {"odd name offset", dir + 16 + 4, 0x80000001u | 0x60u},
        {"data offset outside", dir + 8, 0xFFFFFFF0u},
        {"data offset in the header", dir + 8, 4},
        {"misaligned data", dir + 8, 0x62},
        {"data size wraps", dir + 12, 0xFFFFFFFFu},
        {"duplicate entry", dir + 16 * 2 + 4, 6001},
    };
    for (const Case& c : cases) {
        auto bad = good;
        // A duplicate needs both type and name changed, which is two fields, so the type is
        // patched here and the name by the common write below.
        if (std::string_view(c.what) == "duplicate entry") {
            // Make entry 2 (CUSTOM, 7) the same as entry 0 (RCDATA 6001).
            PutU32(bad, dir + 16 * 2, tsres::kTypeRcData);
        }
        PutU32(bad, c.at, c.value);
        std::string error;
        EXPECT_FALSE(ResourceFile::Parse(bad, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ResourceFile, NamesOfOnlyDigitsAfterHashAreIds) {
    struct Case {
        std::u16string text;
        uint16_t id; // 0: stays a string
    };
    // An id must lie in 1 to 65535 and have only digits after the hash; the other texts keep their
    // full form, hash included, as a name.
    const Case cases[] = {
        {u"#123", 123}, {u"#65535", 65535}, {u"#65536", 0}, {u"#0", 0},
        {u"#12a", 0},   {u"#", 0},          {u"ABC", 0},
    };
    for (const Case& c : cases) {
        const ResId r = ResId::Str(c.text);
        EXPECT_EQ(r.id, c.id);
        if (c.id == 0) {
            EXPECT_EQ(r.name, c.text);
        }
    }
}

TEST(ResStringBlock, WalksCountedStrings) {
    std::array<std::u16string, 16> texts;
    texts[0] = u"first";
    texts[7] = u"middle";
    texts[15] = u"last";
    const auto block = tsres::EncodeStringBlock(texts);
    for (unsigned i = 0; i < 16; ++i) {
        auto slot = tsres::FindInStringBlock(block, i);
        // Empty slots are found too, with length 0; no result means that the block is damaged or
        // the index is out of range.
        ASSERT_TRUE(slot) << i;
        EXPECT_EQ(slot->length, texts[i].size()) << i;
    }
    EXPECT_FALSE(tsres::FindInStringBlock(block, 16));

    // A length running past the block hides that string and the ones after.
    auto bad = block;
    // offset points at the first character, so the length word is 2 bytes before it.
    const auto at7 = tsres::FindInStringBlock(block, 7)->offset - 2;
    // Raises the length of slot 7 from 6 to 255 characters, or 510 bytes, in a block of only 62.
    // Slots before it can still be reached, but the later ones cannot, since their position
    // depends on this length.
    bad[at7] = std::byte{0xFF};
    EXPECT_TRUE(tsres::FindInStringBlock(bad, 6));
    EXPECT_FALSE(tsres::FindInStringBlock(bad, 7));
    EXPECT_FALSE(tsres::FindInStringBlock(bad, 15));
    // Removes the last character of slot 15, whose length of 4 then reaches past the end; slot 14
    // lies wholly before the cut.
    std::vector<std::byte> cut(block.begin(), block.end() - 2);
    EXPECT_FALSE(tsres::FindInStringBlock(cut, 15));
    EXPECT_TRUE(tsres::FindInStringBlock(cut, 14));
}
