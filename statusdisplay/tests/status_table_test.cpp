// Lookup in the status table: whole numbers only, everything else the terminator.
#include "status_table.h"

#include <gtest/gtest.h>

#include <set>

// The codes mix rows with gaps and numbers beyond a byte: 0x100 + 2 would find the row of 2 if a
// lookup kept just the low eight bits.
TEST(StatusTable, FindsRowsByTheWholeNumber) {
    struct Case {
        int code;
        int text; // -1: the terminator
    } const cases[] = {
        {0, 9012},   {2, 9034},   {4, 9013},       {176, 9016}, {180, 9014}, {209, 9015},
        {215, 9011}, {218, 9021}, {221, 9032},     {50, -1},    {177, -1},   {199, -1},
        {208, -1},   {255, -1},   {0x100 + 2, -1}, {-1, -1},
    };
    for (const Case& c : cases) {
        const StatusRow& row = FindStatusRow(c.code);
        EXPECT_EQ(row.text, c.text) << c.code;
        EXPECT_EQ(IsTerminatorRow(row), c.text == -1) << c.code;
    }
}

TEST(StatusTable, OnlyTheTerminatorHasNoFrameList) {
    std::set<int> codes;
    for (const StatusRow& row : StatusTable()) {
        // Comparing addresses ties the terminator to the last position, so a terminator row
        // further up fails here even if its contents match.
        EXPECT_EQ(IsTerminatorRow(row), &row == &StatusTable().back()) << row.code;
        // The terminator's own code goes into the set too.
        EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
    }
    const StatusRow& end = StatusTable().back();
    EXPECT_FALSE(NamesResource(end.icon));
    EXPECT_FALSE(NamesResource(end.slides));
    EXPECT_FALSE(NamesResource(end.helpBitmap));
}
