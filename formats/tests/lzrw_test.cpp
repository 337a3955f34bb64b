#include "lzrw.h"

#include "random_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::RandomBytes;

Bytes CompressWhole(const Bytes& src) {
    auto state = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*state);
    Bytes out(lzrw::CompressBound(src.size()));
    const lzrw::CompressResult r = lzrw::Compress(*state, src, out);
    EXPECT_EQ(r.consumed, src.size());
    out.resize(r.written);
    return out;
}

// Every item of a stream within the format's limits; the stream made of
// whole groups. Returns the bytes the stream decodes to.
size_t CheckItems(const Bytes& z) {
    size_t ip = 0;
    size_t produced = 0;
    while (ip < z.size()) {
        EXPECT_LE(ip + 2, z.size());
        const unsigned control = z[ip] | z[ip + 1] << 8;
        ip += 2;
        for (unsigned i = 0; i < lzrw::kGroupItems; ++i) {
            if (control >> i & 1) {
                EXPECT_LE(ip + 2, z.size());
                const size_t length = z[ip] >> 2;
                const size_t offset = (z[ip] & 3u) << 8 | z[ip + 1];
                EXPECT_GE(length, lzrw::kMinMatch);
                EXPECT_GE(offset, 1u);
                EXPECT_LE(offset, produced);
                ip += 2;
                produced += length;
            } else {
                EXPECT_LT(ip, z.size());
                ++ip;
                ++produced;
            }
        }
    }
    EXPECT_EQ(ip, z.size());
    return produced;
}

// Long runs of a few values, as solid areas and rules give.
Bytes RunHeavy(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        const uint8_t v = (rng() & 1) ? 0 : static_cast<uint8_t>(rng());
        b.insert(b.end(), std::min<size_t>(1 + rng() % 300, n - b.size()), v);
    }
    return b;
}

// Lines of a 1-bit page: mostly blank, with glyph-like bytes that repeat
// line after line.
Bytes PageLike(size_t lines, size_t bytesPerLine, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(lines * bytesPerLine, 0);
    for (size_t y = 0; y < lines; ++y) {
        if (y % 40 < 24) {
            for (size_t x = 8; x + 8 < bytesPerLine; x += 5 + rng() % 9) {
                b[y * bytesPerLine + x] = static_cast<uint8_t>(((x * 37) ^ (y % 40) * 11) | 0x18);
            }
        }
    }
    return b;
}

// A block, then the same block again: every equal sequence is 1,024 back.
Bytes RepeatAt1024(uint32_t seed) {
    Bytes b = RandomBytes(1024, seed);
    b.insert(b.end(), b.begin(), b.end());
    return b;
}

// Fifteen literals, then a copy that ends the input and fills the group.
Bytes EndsFullOnCopy() {
    Bytes b;
    for (uint8_t i = 1; i <= 15; ++i) {
        b.push_back(static_cast<uint8_t>(i * 17));
    }
    b.insert(b.end(), {17, 34, 51, 68});
    return b;
}

// The rules written out plainly, a byte at a time: the stream the compressor
// must produce, whatever shortcuts it takes.
Bytes ReferenceCompress(const Bytes& s) {
    Bytes out;
    if (s.empty()) {
        return out;
    }
    std::vector<long> table(lzrw::kHashSlots, -1); // source position, -1 empty
    size_t control = 0;
    uint16_t bits = 0;
    size_t items = 0;
    out.resize(2);
    auto endItem = [&](bool copy) {
        bits = static_cast<uint16_t>(bits >> 1 | (copy ? 0x8000 : 0));
        if (++items == lzrw::kGroupItems) {
            out[control] = static_cast<uint8_t>(bits);
            out[control + 1] = static_cast<uint8_t>(bits >> 8);
            control = out.size();
            out.resize(out.size() + 2);
            bits = 0;
            items = 0;
        }
    };
    auto literal = [&](uint8_t b) {
        out.push_back(b);
        endItem(false);
    };
    const size_t n = s.size();
    literal(s[0]);
    if (n > 3) {
        table[lzrw::Hash(s[0], s[1], s[2])] = 0;
    }
    size_t p = 1;
    while (p < n) {
        if (n - p < 3) {
            literal(s[p++]);
            continue;
        }
        long& slot = table[lzrw::Hash(s[p], s[p + 1], s[p + 2])];
        const long candidate = slot;
        slot = static_cast<long>(p);
        if (candidate < 0 || p - static_cast<size_t>(candidate) > lzrw::kMaxOffset ||
            !std::equal(s.begin() + candidate, s.begin() + candidate + 3,
                        s.begin() + static_cast<ptrdiff_t>(p))) {
            literal(s[p++]);
            continue;
        }
        const size_t c = static_cast<size_t>(candidate);
        size_t length = 3;
        while (length < lzrw::kMaxMatch && p + length < n && s[c + length] == s[p + length]) {
            ++length;
        }
        const size_t distance = p - c;
        out.push_back(static_cast<uint8_t>(length << 2 | distance >> 8));
        out.push_back(static_cast<uint8_t>(distance & 0xFF));
        endItem(true);
        p += length;
    }
    while (items != 0) {
        literal(0);
    }
    out.resize(control);
    return out;
}

// Runs of equal bytes of the given lengths, each after a few bytes of noise.
Bytes Runs(std::initializer_list<size_t> lengths, uint8_t value, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    for (size_t length : lengths) {
        for (int i = 0; i < 5; ++i) {
            b.push_back(static_cast<uint8_t>(rng()));
        }
        b.insert(b.end(), length, value);
    }
    return b;
}

TEST(LzrwVectors, KnownStreams) {
    const struct {
        std::string name;
        Bytes source;
        Bytes stream;
    } cases[] = {
        {"100 zero bytes", Bytes(100, 0), {0x06, 0x00, 0x00, 0xFC, 0x01, 0x90, 0x3F, 0, 0, 0,
                                           0,    0,    0,    0,    0,    0,    0,    0, 0, 0}},
        {"abc",
         {'a', 'b', 'c'},
         {0x00, 0x00, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty", {}, {}},
        {"ends full on a copy",
         EndsFullOnCopy(),
         {0x00, 0x80, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255, 4 << 2,
          15}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompressWhole(c.source), c.stream) << c.name;
    }
}

TEST(LzrwRoundTrip, DecodesToTheSource) {
    const struct {
        std::string name;
        Bytes source;
    } cases[] = {
        {"one byte", {0x5A}},
        {"random", RandomBytes(70'000, 1)},
        {"run-heavy", RunHeavy(200'000, 2)},
        {"page-like", PageLike(300, 638, 3)},
        {"incompressible", RandomBytes(300'000, 4)},
        {"equal sequences 1024 back", RepeatAt1024(5)},
        {"ends full on a copy", EndsFullOnCopy()},
    };
    for (const auto& c : cases) {
        const Bytes z = CompressWhole(c.source);
        const size_t padded = CheckItems(z);
        EXPECT_GE(padded, c.source.size()) << c.name;
        EXPECT_LT(padded, c.source.size() + lzrw::kGroupItems) << c.name;

        lzrw::DecodeState st;
        Bytes out(c.source.size());
        const lzrw::DecodeResult r = lzrw::Decompress(st, z, out);
        EXPECT_EQ(r.status, lzrw::DecodeStatus::Full) << c.name;
        EXPECT_EQ(out, c.source) << c.name;

        // Past the page, only the zero padding, then the end of the input.
        lzrw::DecodeState st2;
        Bytes longer(c.source.size() + 100, 0xEE);
        const lzrw::DecodeResult r2 = lzrw::Decompress(st2, z, longer);
        EXPECT_EQ(r2.status, lzrw::DecodeStatus::InputEnd) << c.name;
        EXPECT_EQ(r2.consumed, z.size()) << c.name;
        EXPECT_TRUE(std::equal(c.source.begin(), c.source.end(), longer.begin())) << c.name;
        EXPECT_TRUE(std::all_of(longer.begin() + static_cast<ptrdiff_t>(c.source.size()),
                                longer.end(), [](uint8_t b) { return b == 0; }))
            << c.name;
    }
}

TEST(LzrwRoundTrip, IncompressibleDataOutgrowHalfTheirSize) {
    const Bytes src = RandomBytes(10'000, 6);
    auto state = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*state);
    Bytes out(src.size() / 2);
    const lzrw::CompressResult r = lzrw::Compress(*state, src, out);
    EXPECT_LT(r.consumed, src.size());
    // It stopped where the next group found too little room.
    EXPECT_LE(r.written, out.size());
    EXPECT_LT(out.size() - r.written, lzrw::kGroupRoom);
}

// A stream compressed in calls with little room each time joins into the
// stream of one call, wherever the calls stop.
TEST(LzrwCompressor, StoppedCallsJoinIntoOneStream) {
    const struct {
        std::string name;
        Bytes source;
        size_t room;
    } cases[] = {
        {"page-like, tight room", PageLike(40, 638, 7), lzrw::kGroupRoom},
        {"random, small room", RandomBytes(20'000, 8), 97},
        {"run-heavy, 1 KB room", RunHeavy(60'000, 9), 1024},
        {"1024 back, across the stops", RepeatAt1024(10), 45},
    };
    for (const auto& c : cases) {
        const Bytes whole = CompressWhole(c.source);
        auto state = std::make_unique<lzrw::CompressState>();
        lzrw::ResetCompressor(*state);
        Bytes joined;
        size_t at = 0;
        int calls = 0;
        while (at < c.source.size()) {
            Bytes room(c.room);
            const lzrw::CompressResult r =
                lzrw::Compress(*state, std::span(c.source).subspan(at), room);
            ASSERT_GT(r.consumed, 0u) << c.name;
            joined.insert(joined.end(), room.begin(),
                          room.begin() + static_cast<ptrdiff_t>(r.written));
            at += r.consumed;
            ++calls;
        }
        EXPECT_GT(calls, 1) << c.name;
        EXPECT_EQ(joined, whole) << c.name;
    }
}

TEST(LzrwCompressor, TakesNothingWithoutRoomForAGroup) {
    auto state = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*state);
    Bytes src(100, 0);
    Bytes out(lzrw::kGroupRoom - 1, 0xEE);
    const lzrw::CompressResult r = lzrw::Compress(*state, src, out);
    EXPECT_EQ(r.consumed, 0u);
    EXPECT_EQ(r.written, 0u);
    EXPECT_EQ(out, Bytes(lzrw::kGroupRoom - 1, 0xEE));
}

// The tail of a copy that ends the input is produced, not lost.
TEST(LzrwDecoder, CopyEndingTheInputIsWhole) {
    const Bytes src = EndsFullOnCopy();
    const Bytes z = CompressWhole(src);
    lzrw::DecodeState st;
    Bytes out(src.size());
    const lzrw::DecodeResult r = lzrw::Decompress(st, z, out);
    EXPECT_EQ(r.status, lzrw::DecodeStatus::Full);
    EXPECT_EQ(out, src);
}

TEST(LzrwDecoder, DamagedOrShortInput) {
    // Control 0x0002: a literal 7, then a copy of 5 at distance 1.
    const Bytes good = {0x02, 0x00, 7, 5 << 2, 1};
    const struct {
        std::string name;
        Bytes in;
        lzrw::DecodeStatus status;
        size_t produced;
    } cases[] = {
        {"ends inside a copy item", {0x02, 0x00, 7, 5 << 2}, lzrw::DecodeStatus::Truncated, 1},
        {"ends inside a control word", {0x02}, lzrw::DecodeStatus::Truncated, 0},
        {"no input", {}, lzrw::DecodeStatus::InputEnd, 0},
        {"ends where an item is due", good, lzrw::DecodeStatus::InputEnd, 6},
        {"copy of length 0", {0x02, 0x00, 7, 0, 1}, lzrw::DecodeStatus::Invalid, 1},
    };
    for (const auto& c : cases) {
        lzrw::DecodeState st;
        Bytes out(20, 0xEE);
        const lzrw::DecodeResult r = lzrw::Decompress(st, c.in, out);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.produced, c.produced) << c.name;
        EXPECT_LE(r.consumed, c.in.size()) << c.name;
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<ptrdiff_t>(r.produced), out.end(),
                                [](uint8_t b) { return b == 0; }))
            << c.name;
    }
}

TEST(LzrwDecoder, ReferenceBeforeTheStreamReadsTheWindow) {
    // A fresh window is zero; an offset field of 0 reaches 1,024 back.
    const Bytes in = {0x03, 0x00, 3 << 2, 0, 4 << 2, 5};
    lzrw::DecodeState st;
    Bytes out(7, 0xEE);
    const lzrw::DecodeResult r = lzrw::Decompress(st, in, out);
    EXPECT_EQ(r.status, lzrw::DecodeStatus::Full);
    EXPECT_EQ(r.consumed, in.size());
    EXPECT_EQ(out, Bytes(7, 0));
}

// Decoding a line at a time, with the state carried between calls, gives the
// bytes of one call.
TEST(LzrwDecoder, PiecewiseEqualsWhole) {
    const Bytes src = PageLike(64, 638, 11);
    Bytes mixed = RunHeavy(20'000, 12);
    mixed.insert(mixed.end(), src.begin(), src.end());
    const Bytes z = CompressWhole(mixed);
    for (size_t piece : {size_t{1}, size_t{7}, size_t{638}, size_t{5000}}) {
        lzrw::DecodeState st;
        Bytes out;
        size_t ip = 0;
        while (out.size() < mixed.size()) {
            Bytes line(std::min(piece, mixed.size() - out.size()));
            const lzrw::DecodeResult r = lzrw::Decompress(st, std::span(z).subspan(ip), line);
            ASSERT_EQ(r.status, lzrw::DecodeStatus::Full) << piece;
            ip += r.consumed;
            out.insert(out.end(), line.begin(), line.end());
        }
        EXPECT_EQ(out, mixed) << piece;
    }
}

} // namespace

namespace {

// Short repeats with a byte changed now and then: matches of every length,
// ending anywhere.
Bytes Patterned(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    const Bytes pattern = RandomBytes(37, seed + 1);
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = rng() % 23 == 0 ? static_cast<uint8_t>(rng()) : pattern[i % pattern.size()];
    }
    return b;
}

// The compressor's stream is the rules' stream, in one call and in calls
// that stop for want of room.
TEST(LzrwCompressor, EqualsTheRulesWrittenOut) {
    Bytes endsInRun = RandomBytes(200, 20);
    endsInRun.resize(200 + 63 + 70, 0);
    Bytes at1023 = RandomBytes(1023, 29);
    at1023.insert(at1023.end(), at1023.begin(), at1023.end());
    struct Case {
        std::string name;
        Bytes source;
    };
    std::vector<Case> cases = {
        {"zero page", Bytes(64'000, 0)},
        {"page-like", PageLike(200, 640, 21)},
        {"run-heavy", RunHeavy(100'000, 22)},
        {"random", RandomBytes(30'000, 23)},
        {"runs about one and two copies long",
         Runs({61, 62, 63, 64, 65, 125, 126, 127, 128, 189, 190, 1000}, 0, 24)},
        {"runs of a non-zero byte", Runs({3, 64, 126, 127, 300, 2000}, 0xAA, 25)},
        {"a run reaching the end", endsInRun},
        {"short tails", Runs({1, 2, 3, 4, 5, 6, 7, 8, 9, 70, 71, 72}, 0, 26)},
        {"equal sequences 1024 back", RepeatAt1024(27)},
        {"equal sequences 1023 back", at1023},
        {"two values",
         [] {
             std::mt19937 rng(28);
             Bytes b(20'000);
             for (auto& x : b) {
                 x = static_cast<uint8_t>(rng() % 2);
             }
             return b;
         }()},
    };
    // The first bytes again at one distance, the candidate being the slot
    // of position 0.
    for (size_t distance : {3, 9, 500, 1022, 1023, 1024, 1500}) {
        Bytes b = RandomBytes(3000, 30);
        std::copy_n(b.begin(), 12, b.begin() + static_cast<ptrdiff_t>(distance));
        cases.push_back({"first bytes again " + std::to_string(distance) + " on", b});
    }
    // Every short length, and every end of the input around where the wide
    // loop hands over to the plain one.
    for (size_t n = 1; n <= 80; ++n) {
        cases.push_back({"patterned, " + std::to_string(n) + " bytes", Patterned(n, 31)});
        cases.push_back({"zero, " + std::to_string(n) + " bytes", Bytes(n, 0)});
    }
    const Bytes longer = Patterned(2300, 32);
    for (size_t n = 2040; n <= 2300; ++n) {
        cases.push_back({"patterned, " + std::to_string(n) + " bytes",
                         Bytes(longer.begin(), longer.begin() + static_cast<ptrdiff_t>(n))});
    }
    for (const auto& c : cases) {
        const Bytes expected = ReferenceCompress(c.source);
        EXPECT_EQ(CompressWhole(c.source), expected) << c.name;
        // Across stops, including ones inside runs and right after copies;
        // each call sees only the rest of the source, so what came before
        // must come from the state. Larger rooms let a call go on past the
        // bytes the history can reach.
        for (size_t roomSize : {lzrw::kGroupRoom + 13, size_t{700}, size_t{5000}}) {
            auto state = std::make_unique<lzrw::CompressState>();
            lzrw::ResetCompressor(*state);
            Bytes joined;
            for (size_t at = 0; at < c.source.size();) {
                const Bytes rest(c.source.begin() + static_cast<ptrdiff_t>(at), c.source.end());
                Bytes room(roomSize);
                const lzrw::CompressResult r = lzrw::Compress(*state, rest, room);
                ASSERT_GT(r.consumed, 0u) << c.name << ", room " << roomSize;
                joined.insert(joined.end(), room.begin(),
                              room.begin() + static_cast<ptrdiff_t>(r.written));
                at += r.consumed;
            }
            EXPECT_EQ(joined, expected) << c.name << ", room " << roomSize;
        }
    }
}

} // namespace
