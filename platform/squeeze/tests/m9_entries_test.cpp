/*
 * Runs the M9 entry points over whole rows, both in one go and in pieces. M9_Compress and
 * M9_Decompress take the row count by pointer and leave in it the rows not done, while the return
 * value counts the bytes written or consumed. A caller resumes from those two numbers and passes
 * the row before the next one as seed.
 */
#include "nqsquz.h"

#include "m9.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Marks fall at 0, 1, 3, 7, 15, 20 and so on, with zero gaps of varying length between them; the
// data is the same on every run.
Bytes Rows(size_t lines, size_t bpr) {
    Bytes b(lines * bpr, 0);
    for (size_t i = 0; i < b.size(); i += 1 + i % 11) {
        b[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return b;
}

// The driver's loop: compress to a limit, then go on from the rows left with
// the row before them as seed.
TEST(M9Entries, CompressStopsAtTheLimitAndResumes) {
    const WORD bpr = 300;
    const Bytes rows = Rows(40, bpr);
    Bytes whole(40 * m9::RowBound(bpr));
    whole.resize(m9::Encode(rows, bpr, {}, whole).written);

    Bytes dst(whole.size() + 16, 0xEE);
    size_t out = 0;
    WORD left = 40;
    const BYTE* seed = nullptr;
    // The limit is an offset from the start of dst, so room that one call leaves unused passes to
    // the next.
    size_t limit = 700;
    int calls = 0;
    while (left > 0) {
        const WORD rowsIn = left;
        const BYTE* first = rows.data() + (40 - left) * bpr;
        ASSERT_LE(limit, dst.size());
        const ULONG written =
            M9_Compress(dst.data() + out, dst.data() + limit, first, seed, bpr, &left, 0);
        ASSERT_LE(out + written, limit);
        // Without at least one row per call the loop would not end, and the seed index below could
        // fall to -1.
        ASSERT_LT(left, rowsIn);
        out += written;
        seed = rows.data() + (40 - left - 1) * bpr;
        limit = std::min(limit + 700, dst.size());
        ++calls;
    }
    EXPECT_GT(calls, 2);
    dst.resize(out);
    EXPECT_EQ(dst, whole);

    Bytes back(rows.size(), 0xEE);
    WORD count = 40;
    EXPECT_EQ(M9_Decompress(back.data(), whole.data(), static_cast<ULONG>(whole.size()), nullptr,
                            bpr, &count, 0),
              whole.size());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(back, rows);
}

TEST(M9Entries, DecompressReportsWhatItCouldNotDecode) {
    const Bytes seed = {1, 2, 3, 4};
    // Only whole rows count: in the second case 0x09 belongs to a row that fails, so one byte is
    // consumed and one row is left.
    const struct {
        const char* name;
        Bytes in;
        ULONG consumed;
        WORD left;
    } cases[] = {
        {"input ends after one row", {0x00}, 1, 1},
        {"damaged second row", {0x00, 0x09}, 1, 1},
        {"both rows", {0x00, 0xC3, 0, 0x00}, 4, 0},
    };
    for (const auto& c : cases) {
        Bytes out(8, 0xEE);
        WORD rows = 2;
        EXPECT_EQ(M9_Decompress(out.data(), c.in.data(), static_cast<ULONG>(c.in.size()),
                                seed.data(), 4, &rows, 0),
                  c.consumed)
            << c.name;
        EXPECT_EQ(rows, c.left) << c.name;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), seed) << c.name;
    }
    WORD rows = 1;
    EXPECT_EQ(M9_Compress(nullptr, nullptr, seed.data(), nullptr, 4, &rows, 0), 0u);
}

} // namespace
