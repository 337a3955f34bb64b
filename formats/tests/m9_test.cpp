/*
 * Checks a row coder that stores each row as its differences from the row above. Encode and Decode
 * both take a seed, the row standing above the first one, and an empty seed counts as a row of
 * zeros. The tests compare small rows with hand-written streams, send generated pages through both
 * directions, and hold awkward rows to the size limit RowBound. They also stop and resume encoding
 * at row boundaries, and feed the decoder damaged input. An encoder and a decoder that agree on a
 * wrong format would pass the round trip, so the hand-written streams are what fix the format.
 */
#include "m9.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The rows must be a whole number of bpr-byte rows, with bpr above zero. The output gets RowBound
// for each row, so Encode must take them all in one call, and a smaller r.rows means that the
// bound or the encoder is wrong.
Bytes EncodeAll(const Bytes& rows, size_t bpr, const Bytes& seed = {}) {
    Bytes out(rows.size() / bpr * m9::RowBound(bpr));
    const m9::EncodeResult r = m9::Encode(rows, bpr, seed, out);
    EXPECT_EQ(r.rows, rows.size() / bpr);
    out.resize(r.written);
    return out;
}

// Rows of a page: blank rows, rows equal to the one before, small changes,
// runs, and noise.
Bytes PageRows(size_t lines, size_t bpr, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(lines * bpr, 0);
    for (size_t y = 0; y < lines; ++y) {
        uint8_t* row = b.data() + y * bpr;
        switch (y % 6) {
        case 0:
            break; // blank
        case 1:
            for (size_t x = 0; x < bpr; ++x) {
                row[x] = static_cast<uint8_t>(rng());
            }
            break;
        case 2:
            // Row y - 1 exists here because y is at least 2. It is the noise row, so a single
            // changed byte leaves long stretches to skip.
            std::copy_n(row - bpr, bpr, row); // the row before
            row[rng() % bpr] ^= 0x10;
            break;
        case 3:
            for (size_t x = 0; x < bpr; ++x) {
                // With x / 70 % 2, bytes 70 to 139 are 0xFF, while bytes 0 to 69 hold 0xAA at each
                // third place and zeros between.
                row[x] = static_cast<uint8_t>(x / 70 % 2 ? 0xFF : (x % 3 ? 0 : 0xAA));
            }
            break;
        default:
            for (size_t x = rng() % 5; x < bpr; x += 1 + rng() % 4) {
                // Setting the low bit keeps the byte from being zero, so the bytes x steps over
                // are the only blank ones.
                row[x] = static_cast<uint8_t>(rng() | 1);
            }
            break;
        }
    }
    return b;
}

// A command of 0x01 to 0x7F skips that many unchanged bytes. 0x81 takes two literal bytes and 0xC3
// repeats the next byte four times, so both counts are stored less one. 0x00 ends the row and is
// written even when the row is already full. An unchanged tail needs no skip, which is why 130
// equal bytes cost just that one end mark.
TEST(M9, KnownRows) {
    const struct {
        std::string name;
        Bytes row;
        Bytes seed;
        Bytes stream;
    } cases[] = {
        {"skip, repeat, literal, end",
         {0, 0, 5, 5, 5, 5, 1, 2, 0, 0},
         {},
         {0x02, 0xC3, 0x05, 0x81, 0x01, 0x02, 0x00}},
        {"equal to the seed", {9, 8, 7}, {9, 8, 7}, {0x00}},
        {"reaches the end of the row", {0, 0, 4}, {}, {0x02, 0x80, 0x04, 0x00}},
        {"long skip", Bytes(130, 0), Bytes(130, 0), {0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeAll(c.row, c.row.size(), c.seed), c.stream) << c.name;
    }
    // A skip longer than 127 bytes takes two commands.
    Bytes row(200, 0);
    row[150] = 1;
    // The 150 unchanged bytes split into 127 + 23, then 0x80 brings one literal byte, and the 49
    // zeros after it are left to the end mark.
    EXPECT_EQ(EncodeAll(row, 200), (Bytes{0x7F, 23, 0x80, 0x01, 0x00}));
}

TEST(M9, RoundTrips) {
    const struct {
        std::string name;
        size_t lines;
        size_t bpr;
        bool withSeed;
    } cases[] = {
        {"one-byte rows", 30, 1, false}, {"63-byte rows", 40, 63, false},
        {"64-byte rows", 40, 64, true},  {"65-byte rows", 40, 65, false},
        {"page rows", 60, 638, true},    {"wide rows", 12, 9000, false},
    };
    for (const auto& c : cases) {
        const Bytes rows = PageRows(c.lines, c.bpr, static_cast<uint32_t>(c.bpr));
        Bytes seed;
        if (c.withSeed) {
            seed = PageRows(2, c.bpr, 99);
            // Just the first generated row is kept, and that one is blank. Filling its first half
            // with 0x33 makes it differ from the blank first row of the page, so ignoring the seed
            // on one side would show.
            seed.resize(c.bpr);
            std::fill(seed.begin(), seed.begin() + static_cast<ptrdiff_t>(c.bpr / 2), 0x33);
        }
        const Bytes z = EncodeAll(rows, c.bpr, seed);
        EXPECT_LE(z.size(), c.lines * m9::RowBound(c.bpr)) << c.name;

        Bytes out(rows.size(), 0xEE);
        const m9::DecodeResult r = m9::Decode(z, c.bpr, seed, out);
        EXPECT_EQ(r.status, m9::DecodeStatus::Full) << c.name;
        EXPECT_EQ(r.consumed, z.size()) << c.name;
        EXPECT_EQ(out, rows) << c.name;
    }
}

// The worst rows stay within RowBound.
TEST(M9, RowBoundHolds) {
    for (size_t bpr : {1u, 2u, 3u, 64u, 65u, 128u, 129u, 1000u}) {
        std::mt19937 rng(static_cast<uint32_t>(bpr));
        for (int pattern = 0; pattern < 4; ++pattern) {
            Bytes row(bpr);
            for (size_t x = 0; x < bpr; ++x) {
                switch (pattern) {
                case 0:
                    // An odd byte is never zero, so each byte of this row differs from the zero
                    // seed and nothing can be skipped.
                    row[x] = static_cast<uint8_t>(rng() | 1);
                    break;
                case 1:
                    // Lone changes two bytes apart give many short commands, where the command
                    // bytes weigh most against the data.
                    row[x] = x % 3 == 0 ? 1 : 0;
                    break;
                case 2:
                    row[x] = x % 4 == 0 ? 0 : static_cast<uint8_t>(x | 1);
                    break;
                default:
                    // Runs of three equal bytes alternate with two other bytes, to test the
                    // switching between repeats and literals.
                    row[x] = static_cast<uint8_t>(x % 5 < 3 ? 7 : x | 1);
                    break;
                }
            }
            EXPECT_LE(EncodeAll(row, bpr).size(), m9::RowBound(bpr)) << bpr << " " << pattern;
        }
    }
}

// Encoding that stops at a limit and resumes with the last row as seed
// joins into the one-call stream.
TEST(M9, StopsBeforeTheLimitAndResumes) {
    const size_t bpr = 638;
    const Bytes rows = PageRows(50, bpr, 5);
    const Bytes whole = EncodeAll(rows, bpr);
    // RowBound is the smallest room that must hold whatever row comes next. With less, a call
    // could take no rows and this loop would not advance, hence the assertion on r.rows.
    for (size_t room : {m9::RowBound(bpr), size_t{1500}, size_t{4096}}) {
        Bytes joined;
        size_t row = 0;
        while (row < 50) {
            Bytes out(room, 0xEE);
            // Each call sees only the rows still to come, so the source row just before them has
            // to be handed over as the seed. Without it the joined stream would differ from the
            // one-call stream.
            const Bytes seed = row == 0
                                   ? Bytes{}
                                   : Bytes(rows.begin() + static_cast<ptrdiff_t>((row - 1) * bpr),
                                           rows.begin() + static_cast<ptrdiff_t>(row * bpr));
            const m9::EncodeResult r =
                m9::Encode(std::span(rows).subspan(row * bpr), bpr, seed, out);
            ASSERT_GT(r.rows, 0u) << room;
            EXPECT_TRUE(std::all_of(out.begin() + static_cast<ptrdiff_t>(r.written), out.end(),
                                    [](uint8_t b) { return b == 0xEE; }));
            joined.insert(joined.end(), out.begin(),
                          out.begin() + static_cast<ptrdiff_t>(r.written));
            row += r.rows;
        }
        EXPECT_EQ(joined, whole) << room;
    }
    // No room for the first row (a noisy one): nothing is written.
    Bytes tiny(20, 0xEE);
    const m9::EncodeResult r = m9::Encode(std::span(rows).subspan(bpr), bpr, {}, tiny);
    EXPECT_EQ(r.rows, 0u);
    EXPECT_EQ(r.written, 0u);
    EXPECT_EQ(tiny, Bytes(20, 0xEE));
}

// Rows are 4 bytes and the output holds three. Both counts cover whole rows only: in the first
// case the end mark at byte 0 completes a row, and the skip of 5 fails, leaving rows and consumed
// at 1. Input that stops after an end mark is InputEnd, but input that stops inside a row is
// Invalid. Output past the last whole row must read as zero, even where a failed row had begun.
TEST(M9, DamagedStreams) {
    const struct {
        std::string name;
        Bytes in;
        m9::DecodeStatus status;
        size_t rows;
        size_t consumed;
    } cases[] = {
        {"skip past the row", {0x00, 0x05, 0x00}, m9::DecodeStatus::Invalid, 1, 1},
        {"literal past the row", {0x84, 1, 2, 3, 4, 5, 0x00}, m9::DecodeStatus::Invalid, 0, 0},
        {"repeat past the row", {0x02, 0xC2, 9, 0x00}, m9::DecodeStatus::Invalid, 0, 0},
        {"literal bytes missing", {0x82, 1, 2}, m9::DecodeStatus::Invalid, 0, 0},
        {"repeat byte missing", {0x00, 0xC1}, m9::DecodeStatus::Invalid, 1, 1},
        {"no end of row", {0x81, 1, 2}, m9::DecodeStatus::Invalid, 0, 0},
        {"ends between rows", {0x81, 1, 2, 0x00}, m9::DecodeStatus::InputEnd, 1, 4},
        {"whole", {0x81, 1, 2, 0x00, 0x00, 0xC3, 7, 0x00}, m9::DecodeStatus::Full, 3, 8},
    };
    for (const auto& c : cases) {
        Bytes out(3 * 4, 0xEE);
        const m9::DecodeResult r = m9::Decode(c.in, 4, {}, out);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.rows, c.rows) << c.name;
        EXPECT_EQ(r.consumed, c.consumed) << c.name;
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<ptrdiff_t>(r.rows * 4), out.end(),
                                [](uint8_t b) { return b == 0; }))
            << c.name;
    }
    // The whole stream: a literal row, the same row, then a repeat over it.
    Bytes out(12);
    m9::Decode(Bytes{0x81, 1, 2, 0x00, 0x00, 0xC3, 7, 0x00}, 4, {}, out);
    // The last row is 7 throughout, so commands store new values and do not combine them with the
    // row above.
    EXPECT_EQ(out, (Bytes{1, 2, 0, 0, 1, 2, 0, 0, 7, 7, 7, 7}));
}

} // namespace
