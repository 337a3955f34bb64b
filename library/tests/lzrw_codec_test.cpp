// The library's LZRW routines over the shared codec: page compression with a
// growing block, the decoder's stream across calls, the byte swap.
#include "lzrw_codec.h"

#include "random_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::RandomBytes;

Bytes Compressed(const Bytes& page) {
    const uint32_t n = tslib::CompressPage(page);
    const auto data = tslib::CompressedData();
    EXPECT_EQ(data.size(), n);
    return Bytes(data.begin(), data.end());
}

Bytes Decoded(const Bytes& stream, size_t size) {
    Bytes out(size, 0xEE);
    tslib::LzrwResetDecoder();
    EXPECT_EQ(tslib::LzrwDecompress(out, stream), 1);
    return out;
}

// The stream one pass of the shared codec writes with room enough.
Bytes OnePass(const Bytes& page) {
    auto state = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*state);
    Bytes out(lzrw::CompressBound(page.size()));
    out.resize(lzrw::Compress(*state, page, out).written);
    return out;
}

TEST(CompressPage, KnownStreams) {
    Bytes zeros(100, 0);
    const Bytes zerosStream = {0x06, 0x00, 0x00, 0xFC, 0x01, 0x90, 0x3F, 0, 0, 0,
                               0,    0,    0,    0,    0,    0,    0,    0, 0, 0};
    EXPECT_EQ(Compressed(zeros), zerosStream);
    // Under 80 bytes half the page is no room for a group: the block has a floor.
    const Bytes abcStream = {0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Compressed({'a', 'b', 'c'}), abcStream);
    EXPECT_EQ(tslib::CompressPage({}), 0u);
}

// Small pages, and incompressible ones that outgrow the first block: the
// stream is the shared codec's, and it decodes to the page.
TEST(CompressPage, EverySizeGivesTheCodecsStream) {
    for (size_t n : {1, 2, 7, 8, 39, 79, 80, 81, 200, 4096, 70000}) {
        const Bytes page = RandomBytes(n, static_cast<uint32_t>(n));
        const Bytes stream = Compressed(page);
        EXPECT_EQ(stream, OnePass(page)) << n;
        Bytes back = Decoded(stream, n);
        EXPECT_EQ(back, page) << n;
    }
    tslib::FreeCompressBlock();
    EXPECT_TRUE(tslib::CompressedData().empty());
}

struct DecodeCase {
    const char* name;
    Bytes stream;
    size_t size;
    int result;
    Bytes want; // the whole output
};

Bytes Repeat(uint8_t b, size_t n) {
    return Bytes(n, b);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// 15 literals 'a' and a copy of 20 at distance 1: the input ends exactly with the group.
const Bytes kFullGroupCopy = Concat({{0x00, 0x80}, Repeat('a', 15), {20 << 2, 0x01}});

const DecodeCase kDecodeCases[] = {
    {"CopyEndingTheInputAtAFullGroup", kFullGroupCopy, 35, 1, Repeat('a', 35)},
    {"CopyItemCutShort", Concat({{0x00, 0x80}, Repeat('a', 15), {20 << 2}}), 35, 0,
     Concat({Repeat('a', 15), Repeat(0, 20)})},
    {"InputEndsBetweenGroups", Concat({{0, 0}, Repeat('b', 16)}), 24, 1,
     Concat({Repeat('b', 16), Repeat(0, 8)})},
    {"InputEndsInsideAControlWord", Concat({{0, 0}, Repeat('b', 16), {0}}), 24, 0,
     Concat({Repeat('b', 16), Repeat(0, 8)})},
    {"CopyOfLengthZero", {0x02, 0x00, 'c', 0x00, 0x01}, 8, 0, Concat({{'c'}, Repeat(0, 7)})},
    {"OutputFullInsideACopy", kFullGroupCopy, 20, 1, Repeat('a', 20)},
};

class LzrwDecompress : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(LzrwDecompress, GivesTheResultAndTheOutput) {
    const DecodeCase& c = GetParam();
    Bytes out(c.size, 0xEE);
    tslib::LzrwResetDecoder();
    EXPECT_EQ(tslib::LzrwDecompress(out, c.stream), c.result);
    EXPECT_EQ(out, c.want);
}

INSTANTIATE_TEST_SUITE_P(Streams, LzrwDecompress, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A page decoded into the decode buffer after a stream that stopped inside a
// copy: the reset drops the copy, the new page comes out whole.
TEST(LzrwDecoder, ResetStartsANewStream) {
    Bytes first(10);
    tslib::LzrwResetDecoder();
    ASSERT_EQ(tslib::LzrwDecompress(first, kFullGroupCopy), 1); // stops 15 bytes into the copy

    const Bytes page = RandomBytes(3000, 5);
    const Bytes stream = OnePass(page);
    ASSERT_EQ(tslib::AllocDecodeBuffer(3000), 1);
    ASSERT_EQ(tslib::DecodeBuffer().size(), 3000u);
    tslib::LzrwResetDecoder();
    EXPECT_EQ(tslib::LzrwDecompress(tslib::DecodeBuffer(), stream), 1);
    EXPECT_TRUE(std::equal(page.begin(), page.end(), tslib::DecodeBuffer().begin()));
    tslib::FreeCompressBlock();
}

TEST(SwapDwordBytes, SwapsWholeWordsIntoItsOwnBuffer) {
    const Bytes page = {1, 2, 3, 4, 5, 6};
    for (int offered = 0; offered < 2; ++offered) {
        const auto swapped = tslib::SwapDwordBytes(page);
        ASSERT_TRUE(swapped.has_value());
        EXPECT_EQ(Bytes(swapped->begin(), swapped->end()), (Bytes{4, 3, 2, 1, 5, 6}));
    }
    EXPECT_EQ(page, (Bytes{1, 2, 3, 4, 5, 6}));
}

} // namespace
