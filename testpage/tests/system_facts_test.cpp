/*
 * Follows machine facts from a root's INI file and fixed environment values to the texts in the
 * layout table. Name and layout tables are loaded from the resource DLL before BuildInfoTexts
 * fills the items in place.
 */
#include "system_facts.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace nqtest {
namespace {

using nqtesttest::TestPageRoot;

class SystemFactsTest : public TestPageRoot {
  protected:
    void SetUp() override {
        TestPageRoot::SetUp();
        ::setenv("TS_DISK_FREE_MB", "1000", 1);
        ::setenv("TS_MEMORY_MB", "512", 1);
    }
    void TearDown() override {
        ::unsetenv("TS_DISK_FREE_MB");
        ::unsetenv("TS_MEMORY_MB");
        TestPageRoot::TearDown();
    }
};

// The whole road from the machine's fixed answers to the page's items.
TEST_F(SystemFactsTest, TheMachinesAnswersReachTheLayout) {
    HINSTANCE res = ShippedResources();
    NameTables names;
    LoadNameTables(res, names);
    LayoutTable table;
    LoadLayoutTable(res, table);
    char title[kTextLength] = {};
    BuildInfoTexts(res, names, {"Corvantis RL-Q4800", "1.07"}, table, title);
    EXPECT_STREQ(title, "Corvantis RL-Q4X00 Test Page");

    // Value items start at the first entry of type 2, and the indexes below count from there. The
    // search has no end check, so the shipped layout must contain such an entry.
    int first = 0;
    while (table[static_cast<size_t>(first)].type != 2)
        ++first;
    const auto value = [&](int i) {
        return std::string(table[static_cast<size_t>(first + i)].text);
    };
    EXPECT_EQ(value(0), "2.10");
    EXPECT_EQ(value(5), "5.0");
    EXPECT_EQ(value(6), "1");
    EXPECT_EQ(value(7), ""); // the queue has no key in this root
    // 512 MB times 1024 gives 524288 KB; 1000 MB times 1,048,576 gives the free bytes below.
    EXPECT_EQ(value(8), "524288 KB");
    EXPECT_EQ(value(13), "1,048,576,000 bytes free on drive C:");
    EXPECT_EQ(value(15), "Corvantis RL-Q4800");
    EXPECT_EQ(value(16), "1.07");
}

TEST_F(SystemFactsTest, WithoutTargetDirTheFreeSpaceIsNotRead) {
    // Opening the stream truncates the base's INI, so the product version disappears along with
    // TARGETDIR.
    std::ofstream(System() / "nqgdi.ini") << "[Directory]\n";
    const SystemFacts f = GatherSystemFacts("Corvantis RL-Q4800");
    EXPECT_FALSE(f.diskFree.has_value());
    EXPECT_EQ(f.productVersion, "");
}

} // namespace
} // namespace nqtest
