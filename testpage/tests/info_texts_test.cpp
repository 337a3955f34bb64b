/*
 * Checks the texts that describe the system and the printer, using facts set by hand so that the
 * expected strings are fixed. The fixture fills the facts, MakeValueTexts turns them into an
 * ordered list, and tests change a fact and look at its index in that list. PortText and
 * ReadQueuePort are called directly, the latter on registry values the test writes itself, and
 * PlaceValueTexts works on layout tables built in memory.
 */
#include "info_texts.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <string>

namespace nqtest {
namespace {

using nqtesttest::TestPageRoot;

// Google Test builds a new fixture for each test, so a test may overwrite facts_ without affecting
// the next.
class InfoTextsTest : public TestPageRoot {
  protected:
    void SetUp() override {
        TestPageRoot::SetUp();
        res_ = ShippedResources();
        LoadNameTables(res_, names_);
        facts_.productVersion = "2.10";
        facts_.localTime = {2026, 1, 0, 4, 9, 5, 7, 0}; // Sunday, January 4, 2026, 09:05:07
        facts_.processorLevel = 6;
        facts_.processorArchitecture = 0;
        facts_.version = 0x00000005; // 5.0
        facts_.processors = 2;
        facts_.pageSize = 4096;
        // 512 shifted by 20 bits is 536,870,912 bytes, shown as 524288 KB. The 1, 2 and 3 differ
        // from the numbers in memoryAgain, so a byte text taken from the wrong reading fails.
        facts_.memory = {uint64_t{512} << 20, 1, 2, 3};
        facts_.memoryAgain = {0, 1234567, 999, 1000};
        facts_.port = "GDI1:";
        facts_.diskFree = 0;
        facts_.driveLetter = 'C';
        printer_ = {"Corvantis RL-Q4800 GDI", "1.07"};
    }
    HINSTANCE res_ = nullptr;
    NameTables names_;
    SystemFacts facts_;
    PrinterFacts printer_;
};

TEST_F(InfoTextsTest, TheSeventeenTextsInOrder) {
    const ValueTexts t = MakeValueTexts(res_, names_, facts_, printer_);
    const char* expected[kValueTexts] = {
        "2.10",
        "Sunday, January 4, 2026",
        "09:05:07",
        "Intel Pentium Pro/II/III",
        "Intel",
        "5.0",
        "2",
        "LPT1:",
        "524288 KB",
        "4096 bytes",
        "1,234,567 bytes",
        "999 bytes",
        "1,000 bytes",
        "0 bytes free on drive C:",
        "Corvantis RL-Q4X00 GDI",
        "Corvantis RL-Q4800 GDI",
        "1.07",
    };
    for (int i = 0; i < kValueTexts; ++i)
        EXPECT_STREQ(t[static_cast<size_t>(i)].data(), expected[i]) << "text " << i;
}

TEST_F(InfoTextsTest, ProcessorLevelsAndEveryArchitecture) {
    const std::pair<uint32_t, const char*> levels[] = {{4, "Intel 80486"},
                                                       {5, "Intel Pentium"},
                                                       {6, "Intel Pentium Pro/II/III"},
                                                       {3, "Unknown processor"},
                                                       {15, "Unknown processor"}};
    for (const auto& [level, text] : levels) {
        facts_.processorLevel = level;
        EXPECT_STREQ(MakeValueTexts(res_, names_, facts_, printer_)[3].data(), text) << level;
    }
    const std::pair<uint32_t, const char*> architectures[] = {
        {0, "Intel"},        {1, "MIPS"},    {2, "Alpha"},  {3, "PowerPC"},
        {0xFFFF, "Unknown"}, {4, "Unknown"}, {9, "Unknown"}};
    for (const auto& [architecture, text] : architectures) {
        facts_.processorArchitecture = architecture;
        EXPECT_STREQ(MakeValueTexts(res_, names_, facts_, printer_)[4].data(), text)
            << architecture;
    }
}

TEST_F(InfoTextsTest, DatesUseTheNameTables) {
    struct Case {
        SYSTEMTIME time;
        const char* date;
    };
    // The weekday comes from the third SYSTEMTIME field, not from the date: December 31, 1999 was
    // a Friday, but the 6 gives Saturday. Month 13 and weekday 9 leave their names empty, so just
    // the punctuation and the numbers remain.
    const Case cases[] = {
        {{2026, 1, 0, 4, 0, 0, 0, 0}, "Sunday, January 4, 2026"},
        {{1999, 12, 6, 31, 23, 59, 59, 0}, "Saturday, December 31, 1999"},
        {{2026, 13, 9, 1, 0, 0, 0, 0}, ",  1, 2026"}, // no such month or weekday
    };
    for (const Case& c : cases) {
        facts_.localTime = c.time;
        EXPECT_STREQ(MakeValueTexts(res_, names_, facts_, printer_)[1].data(), c.date);
    }
}

TEST_F(InfoTextsTest, PortTexts) {
    // A port with a number is shown as LPT with that number, so USB007 becomes LPT7:, while COM
    // and A have no digit and stay as they are.
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {"FILE:", "FILE:"}, {"LPT2:", "LPT2:"}, {"GDI1:", "LPT1:"}, {"COM", "COM"},
        {"A", "A"},         {"", ""},           {std::nullopt, ""}, {"USB007", "LPT7:"},
    };
    for (const auto& [port, text] : cases) {
        // Starts out uninitialised, so PortText must terminate it even when there is no port.
        char out[kTextLength];
        PortText(res_, port, out);
        EXPECT_STREQ(out, text) << port.value_or("(unreadable)");
    }
}

TEST_F(InfoTextsTest, FreeDiskSpaceThatCannotBeReadGivesAnEmptyText) {
    facts_.diskFree = std::nullopt;
    EXPECT_STREQ(MakeValueTexts(res_, names_, facts_, printer_)[13].data(), "");
    // This value needs more than 32 bits. Unlike nullopt, zero is a real reading: the fixture's 0
    // gives "0 bytes free".
    facts_.diskFree = 1234567890123;
    facts_.driveLetter = 'D';
    EXPECT_STREQ(MakeValueTexts(res_, names_, facts_, printer_)[13].data(),
                 "1,234,567,890,123 bytes free on drive D:");
}

TEST_F(InfoTextsTest, TheQueuePortIsReadBoundedAndTerminated) {
    // A failing ASSERT_EQ leaves just the lambda, not the test, and requires the lambda to return
    // void.
    const auto setPort = [](const char* queue, const std::string& value) {
        HKEY key = nullptr;
        const std::string path =
            std::string("SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + queue;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "Port", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    };
    setPort("Short", "LPT2:");
    // Nineteen characters and the terminator make 20 bytes, the longest value accepted here; one
    // character more gives nullopt and not a cut text.
    setPort("Nineteen", std::string(19, 'P'));
    setPort("Twenty", std::string(20, 'P'));
    setPort("Long", std::string(200, 'P'));
    // A registry key name cannot hold a backslash, so the key for \\server\queue has commas in
    // their place.
    setPort(",,server,queue", "FILE:");

    EXPECT_EQ(ReadQueuePort("Short"), "LPT2:");
    EXPECT_EQ(ReadQueuePort("Nineteen"), std::string(19, 'P'));
    EXPECT_EQ(ReadQueuePort("Twenty"), std::nullopt);
    EXPECT_EQ(ReadQueuePort("Long"), std::nullopt);
    EXPECT_EQ(ReadQueuePort("\\\\server\\queue"), "FILE:");
    EXPECT_EQ(ReadQueuePort("Nobody"), std::nullopt);
}

TEST_F(InfoTextsTest, ValueTextsGoFromTheFirstItemOfTypeTwoToTheLastItem) {
    LayoutTable table;
    for (auto& item : table) {
        item.type = 1;
        CopyText(item.text, "label");
    }
    table[30].type = 2;
    table[31].type = 1; // later items take texts whatever their type
    const ValueTexts t = MakeValueTexts(res_, names_, facts_, printer_);
    PlaceValueTexts(t, table);
    EXPECT_STREQ(table[29].text, "label");
    // Item 30 + i takes text i, so item 31 gets the date although its type is 1.
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(table[static_cast<size_t>(30 + i)].text, t[static_cast<size_t>(i)].data());

    LayoutTable none;
    for (auto& item : none)
        item.type = 1;
    // With no item of type 2 there is no starting point, and the table stays as it was.
    PlaceValueTexts(t, none);
    EXPECT_STREQ(none[0].text, "");
}

} // namespace
} // namespace nqtest
