/*
 * Feeds hand-built and helper-built streams to the LZRW and M9 page decoders and checks what comes
 * out. Accepted streams must give the exact page bytes for the size passed in. Refused ones must
 * fail with an error containing a given phrase, so that a stream rejected for a different reason
 * still fails the test.
 */
#include "host_script.h"
#include "page_decode.h"

#include <gtest/gtest.h>

namespace emulator {
namespace {

using test::Bytes;

Bytes Zeros(size_t n) {
    return Bytes(n, 0);
}

TEST(LzrwDecode, ValidStreams) {
    // 100 zero bytes: a literal, copies of 63 at distance 1 and 36 at 63, 13 padding literals.
    Bytes hundred = {0x06, 0x00, 0x00, 0xFC, 0x01, 0x90, 0x3F};
    // A group is a two-byte control word, low bit first, and 16 items. 0x06 marks items 1 and 2 as
    // copies. Their first byte is the length times 4: 0xFC is 63 and 0x90 is 36, so 1 + 63 + 36 =
    // 100.
    hundred.resize(hundred.size() + 13, 0);
    Bytes abc = {0x00, 0x00, 'a', 'b', 'c'};
    // 18 is one full group: two control bytes and 16 literals, of which only three belong to the
    // page.
    abc.resize(18, 0);
    // An overlapping copy: "ab" then 6 bytes from distance 2.
    Bytes overlap = {0x04, 0x00, 'a', 'b', 6 << 2, 0x02};
    overlap.resize(overlap.size() + 13, 0);
    Bytes pageThenTrailer = {0x00, 0x00, 'x'};
    pageThenTrailer.resize(pageThenTrailer.size() + 15, 0);
    // One zero literal and a copy of 63 at distance 1, all blank. The 14 zeros added below
    // complete its 16 items.
    const Bytes trailer = {0x02, 0x00, 0x00, 0xFC, 0x01};
    pageThenTrailer.insert(pageThenTrailer.end(), trailer.begin(), trailer.end());
    pageThenTrailer.resize(pageThenTrailer.size() + 14, 0);
    // In the last case a literal and a copy of 4 make 5 bytes for a page of 3. It passes because
    // the surplus is blank; the same copy of 'a' is refused in the next test.
    struct Case {
        const char* name;
        Bytes stream;
        size_t size;
        Bytes expected;
    } cases[] = {
        {"hundred zeros", hundred, 100, Zeros(100)},
        {"three literals", abc, 3, Bytes{'a', 'b', 'c'}},
        {"overlapping copy", overlap, 8, Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
        {"padding cut short", Bytes{0x00, 0x00, 'x'}, 1, Bytes{'x'}},
        // A page's stream, then a blank trailer compressed as a stream of its own.
        {"blank stream after the page", pageThenTrailer, 1, Bytes{'x'}},
        {"blank copy across the page end", Bytes{0x02, 0x00, 0x00, 0x10, 0x01}, 3, Zeros(3)},
    };
    for (const auto& c : cases) {
        auto r = DecodeLzrw(c.stream, c.size);
        EXPECT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.page, c.expected) << c.name;
    }
}

TEST(LzrwDecode, RefusesStreamsThatDoNotFitThePage) {
    Bytes page = test::TestPage(10, 5);
    Bytes good = test::LzrwLiterals(page);
    Bytes longer = good;
    // A new group with the literals 1 and 2, which aren't blank like the trailer accepted above.
    longer.insert(longer.end(), {0, 0, 1, 2});
    struct Case {
        const char* name;
        Bytes stream;
        size_t size;
        const char* words;
    } cases[] = {
        {"ends between groups", good, page.size() + 20, "shorter"},
        {"ends inside a group", Bytes(good.begin(), good.end() - 30), page.size(), "shorter"},
        {"ends inside a copy", Bytes{0x02, 0x00, 'a', 0x0C}, 8, "copy item"},
        {"a group after the page", longer, page.size(), "longer"},
        {"copy before the start", Bytes{0x01, 0x00, 0x0C, 0x05}, 8, "distance 5"},
        {"copy of length 0", Bytes{0x02, 0x00, 'a', 0x00, 0x01}, 8, "length 0"},
        {"copy past the page end", Bytes{0x02, 0x00, 'a', 0x10, 0x01}, 3, "past the page end"},
    };
    for (const auto& c : cases) {
        auto r = DecodeLzrw(c.stream, c.size);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.words), std::string::npos) << c.name << ": " << r.error;
    }
}

// The low six bits of a literal or repeat hold the count less one: 0x81 is two literals and 0xC2
// three repeats. A skip keeps bytes of the row above.
TEST(M9Decode, Commands) {
    // Row 0: literal "ab", repeat 3 x 0xFF, end. Row 1: skip 1, literal 'z', end (rest = seed).
    Bytes stream = {0x81, 'a', 'b', 0xC2, 0xFF, 0x00, 0x01, 0x80, 'z', 0x00};
    auto r = DecodeM9(stream, 5, 2);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.page, (Bytes{'a', 'b', 0xFF, 0xFF, 0xFF, 'a', 'z', 0xFF, 0xFF, 0xFF}));

    // Codes from 0xC0 up are repeats, so one literal carries at most 64 bytes and a row of 70
    // can't fit in one.
    Bytes page = test::TestPage(70, 3);
    auto round = DecodeM9(test::M9Literals(page, 70), 70, 3);
    ASSERT_TRUE(round.ok) << round.error;
    EXPECT_EQ(round.page, page);
}

TEST(M9Decode, RefusesBadStreams) {
    struct Case {
        const char* name;
        Bytes stream;
        const char* words;
    } cases[] = {
        {"skip past the row", Bytes{0x05, 0x00, 0x00}, "past the end"},
        {"literal past the row", Bytes{0x84, 1, 2, 3, 4, 5, 0x00, 0x00}, "past the end"},
        {"ends inside a row", Bytes{0x00, 0x81, 1}, "shorter"},
        {"missing last row", Bytes{0x00}, "shorter"},
        {"rows after the last", Bytes{0x00, 0x00, 0x00}, "longer"},
    };
    for (const auto& c : cases) {
        // Each stream is read as two rows of 4 bytes, so a skip of 5 or five literals overrun the
        // row, and three row ends are one too many.
        auto r = DecodeM9(c.stream, 4, 2);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.words), std::string::npos) << c.name << ": " << r.error;
    }
}

} // namespace
} // namespace emulator
