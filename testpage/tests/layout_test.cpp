/*
 * Checks how layout lines become table items. The first tests compile small string tables into a
 * DLL and load them with LoadLayoutTable, which goes from string 4000 upwards until a line ends
 * the table. LayoutNumber is checked alone, and the last test reads the shipped resources and
 * compares their positions with the frames.
 */
#include "layout_table.h"
#include "test_root.h"

#include <gtest/gtest.h>

namespace nqtest {
namespace {

using nqtesttest::TestPageRoot;
using LayoutTest = TestPageRoot;

TEST_F(LayoutTest, ReadsEightNumbersPerLineAndStopsAtTheFirstThatIsShort) {
    // The numbers are type, text id, one not checked here, x, y, align and two more not checked.
    // The odd 99, 98 and 97 would show up if a checked field were read from the wrong place.
    HINSTANCE res = Compiled(R"(STRINGTABLE {
        4000 "1, 6400, 99, 45, 66, 1, 98, 97"
        4001 "2,0,0,245,66,2,0,0"
        4002 "  3 , 6401 ,0 , 320 ,15, 0 ,0,0  "
        4003 "1, 6401, 0, 45, 85"
        4004 "1, 6400, 0, 1, 2, 1, 0, 0"
        6400 "Product version:"
        6401 "Date:"
    })",
                             "LAYOUT.DLL");
    LayoutTable table;
    // This leftover 7 must be gone after the load, though no line reaches item 10.
    table[10].type = 7; // zeroed first
    LoadLayoutTable(res, table);

    EXPECT_EQ(table[0].type, 1);
    EXPECT_EQ(table[0].textId, 6400);
    EXPECT_STREQ(table[0].text, "Product version:");
    EXPECT_EQ(table[0].x, 45);
    EXPECT_EQ(table[0].y, 66);
    EXPECT_EQ(table[0].align, 1);
    EXPECT_EQ(table[1].type, 2);
    EXPECT_STREQ(table[1].text, ""); // no string 0
    EXPECT_EQ(table[1].align, 2);
    EXPECT_EQ(table[2].x, 320);
    // The line with a missing number keeps what it got and ends the table.
    EXPECT_EQ(table[3].type, 1);
    EXPECT_STREQ(table[3].text, "Date:");
    EXPECT_EQ(table[3].x, 45);
    EXPECT_EQ(table[3].y, 85);
    EXPECT_EQ(table[3].align, 0);
    EXPECT_EQ(table[4].type, 0);
    EXPECT_EQ(table[10].type, 0);
}

TEST_F(LayoutTest, AMissingLineOrATypeOfZeroEndsTheTable) {
    struct Case {
        const char* source;
        int items;
    };
    // In turn: string 4001 is missing, its type is 0, abc reads as type 0, and a lone 1 is kept
    // but ends the table. The complete line that follows is not read in any of them.
    const Case cases[] = {
        {R"(STRINGTABLE { 4000 "1,0,0,1,1,1,0,0" 4002 "1,0,0,1,1,1,0,0" })", 1},
        {R"(STRINGTABLE { 4000 "1,0,0,1,1,1,0,0" 4001 "0,0,0,1,1,1,0,0" 4002 "1,0,0,1,1,1,0,0" })",
         1},
        {R"(STRINGTABLE { 4000 "abc,0,0,1,1,1,0,0" 4001 "1,0,0,1,1,1,0,0" })", 0},
        {R"(STRINGTABLE { 4000 "1" 4001 "1,0,0,1,1,1,0,0" })", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own file name, L0.DLL to L3.DLL, since a module already loaded under a
        // name could be handed back for it.
        HINSTANCE res = Compiled(c.source, "L" + std::to_string(n++) + ".DLL");
        LayoutTable table;
        LoadLayoutTable(res, table);
        int items = 0;
        while (items < kLayoutItems && table[static_cast<size_t>(items)].type != 0)
            ++items;
        EXPECT_EQ(items, c.items) << c.source;
    }
}

// Out-of-range input stops at the int32_t limits, where atoi itself has no defined result.
TEST(LayoutNumber, ReadsAsAtoiDoesWithoutOverflow) {
    EXPECT_EQ(LayoutNumber("42"), 42);
    EXPECT_EQ(LayoutNumber("-7x"), -7);
    EXPECT_EQ(LayoutNumber("x7"), 0);
    EXPECT_EQ(LayoutNumber("99999999999999999999"), INT32_MAX);
    EXPECT_EQ(LayoutNumber("-99999999999999999999"), INT32_MIN);
}

// The shipped layout: every drawn item lies inside one of the two frames
// (first frame 25..610 x 57..336, second 25..610 x 349..405), the fixed texts
// have their strings and the value texts start where the labels' rows start.
TEST_F(LayoutTest, TheShippedLayoutKeepsEveryTextInsideAFrame) {
    HINSTANCE res = ShippedResources();
    LayoutTable table;
    LoadLayoutTable(res, table);
    int firstValue = -1;
    for (int k = 3; k < kLayoutItems && table[static_cast<size_t>(k)].type != 0; ++k) {
        const LayoutItem& item = table[static_cast<size_t>(k)];
        // A text needs more than 12 units between its y and the bottom edge, so y 323 passes and
        // 324 fails.
        const bool first = item.y > 57 && item.y + 12 < 336;
        const bool second = item.y > 349 && item.y + 12 < 405;
        EXPECT_TRUE(first || second) << "item " << k;
        EXPECT_GT(item.x, 25) << "item " << k;
        EXPECT_LT(item.x, 610) << "item " << k;
        if (item.type == 2 && firstValue < 0)
            firstValue = k;
        // Labels must have their string by now; the value texts are put in later by
        // PlaceValueTexts.
        if (firstValue < 0) {
            EXPECT_STRNE(item.text, "") << "item " << k;
        }
    }
    ASSERT_GT(firstValue, 3);
    // Seventeen labels, then the seventeen value texts on the same rows.
    for (int v = 0; v < 17; ++v)
        EXPECT_EQ(table[static_cast<size_t>(firstValue + v)].y,
                  table[static_cast<size_t>(firstValue - 17 + v)].y);
}

} // namespace
} // namespace nqtest
