/*
 * Checks that the paper and bin records convert from an array of column numbers and back, and that
 * their memory layout is fixed. Named fields are compared with their columns first, then the whole
 * array after a round trip, and last the raw bytes. The byte check is needed because two fields
 * swapped in both conversions would still survive the round trip.
 */
#include "paper_tables.h"

#include "golden_bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using golden::Image;

TEST(PaperTableRows, PaperRecordColumnsAndBytes) {
    // Columns are the row string's numbers in order; the named fields must
    // sit on the right column numbers.
    const std::array<int32_t, 13> columns = {9, 1, 2, 3, 4, 5, 6, 7, 8, 0x0102, 1, -2, 12};
    const PaperRecord row = PaperRecordFromColumns(columns);
    EXPECT_EQ(row.paperId, 9);
    EXPECT_EQ(row.width, 5);
    EXPECT_EQ(row.length, 6);
    EXPECT_EQ(row.printerPaperCode, 0x0102);
    EXPECT_EQ(row.defaultFlag, 1);
    EXPECT_EQ(row.extra11, -2);
    EXPECT_EQ(PaperRecordColumns(row), columns);

    // Each entry gives offset, width and value. Column n sits at 4 * n, so column 9 is at 36 and
    // 13 columns make 52 bytes. The -2 appears as its 32-bit two's complement, 0xFFFFFFFE.
    EXPECT_TRUE(golden::Same(golden::Of(row), Image(52, {{0, 4, 9},
                                                         {4, 4, 1},
                                                         {8, 4, 2},
                                                         {12, 4, 3},
                                                         {16, 4, 4},
                                                         {20, 4, 5},
                                                         {24, 4, 6},
                                                         {28, 4, 7},
                                                         {32, 4, 8},
                                                         {36, 4, 0x0102},
                                                         {40, 4, 1},
                                                         {44, 4, 0xFFFFFFFE},
                                                         {48, 4, 12}})));
}

TEST(PaperTableRows, BinRecordColumnsAndBytes) {
    const std::array<int32_t, 3> columns = {15, 0x0A0B, 1};
    const BinRecord row = BinRecordFromColumns(columns);
    EXPECT_EQ(row.binId, 15);
    EXPECT_EQ(row.printerSourceCode, 0x0A0B);
    EXPECT_EQ(row.defaultFlag, 1);
    EXPECT_EQ(BinRecordColumns(row), columns);
    // Three 4-byte columns with no padding make 12 bytes.
    EXPECT_TRUE(golden::Same(golden::Of(row), Image(12, {{0, 4, 15}, {4, 4, 0x0A0B}, {8, 4, 1}})));
}

} // namespace
