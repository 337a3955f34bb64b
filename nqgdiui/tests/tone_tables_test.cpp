/*
 * Checks the 256-entry brightness and contrast tables at chosen entries, at full contrast, at the
 * neutral level 50 and beyond the ends of the level range. Both builders share one signature,
 * which lets the same loops drive either of them.
 */
#include "tone_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

using nqgdiui::BuildBrightnessTable;
using nqgdiui::BuildContrastTable;

struct Probe {
    int index;
    int value;
};

TEST(ToneTables, MatchTheKnownCurves) {
    // Contrast 25 pulls entries towards 128 (64 to 117, 192 to 139), while 75 pushes them away
    // (192 to 255).
    struct Case {
        const char* name;
        void (*build)(int, std::span<uint8_t, 256>);
        int level;
        std::vector<Probe> probes;
    } cases[] = {
        {"brightness 75",
         BuildBrightnessTable,
         75,
         {{1, 116}, {64, 209}, {128, 231}, {192, 244}, {254, 254}, {0, 0}, {255, 255}}},
        {"brightness 25", BuildBrightnessTable, 25, {{128, 0}, {192, 14}, {254, 245}}},
        {"contrast 25",
         BuildContrastTable,
         25,
         {{64, 117}, {127, 128}, {128, 128}, {192, 139}, {254, 188}, {0, 0}, {255, 255}}},
        {"contrast 75", BuildContrastTable, 75, {{127, 120}, {128, 136}, {192, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<uint8_t, 256> t{};
        c.build(c.level, t);
        for (const Probe& p : c.probes)
            EXPECT_EQ(t[p.index], p.value) << "entry " << p.index;
    }
}

TEST(ToneTables, ContrastHundredIsAStepWithOneAtZero) {
    std::array<uint8_t, 256> t{};
    BuildContrastTable(100, t);
    // The low half is 1 and not 0, even at entry 0.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(t[i], i < 128 ? 1 : 255) << i;
}

TEST(ToneTables, NeutralIsIdentityAndOutOfRangeLevelsClamp) {
    for (auto build : {BuildBrightnessTable, BuildContrastTable}) {
        std::array<uint8_t, 256> t{}, low{}, one{}, high{}, hundred{};
        build(50, t);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(t[i], i);
        // Levels are held to 1 to 100: 0 builds the table of 1, and 150 that of 100.
        build(0, low);
        build(1, one);
        build(150, high);
        build(100, hundred);
        EXPECT_EQ(low, one);
        EXPECT_EQ(high, hundred);
    }
}

} // namespace
