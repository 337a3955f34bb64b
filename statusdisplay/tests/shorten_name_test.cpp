// Shortening of document names, measured one unit per character.
#include "shorten_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Measures a text as one unit per character and records each text it was asked about, so the tests
// can check the order of attempts as well as the result. A text fits only if it is narrower than
// the field.
struct Measured {
    std::vector<std::string> tries;
    int operator()(const std::string& text) {
        tries.push_back(text);
        return static_cast<int>(text.size());
    }
};

TEST(ShortenName, PathTriesEachTailFromTheSecondBackslash) {
    Measured m;
    // The lambda refers to m, so the attempts are recorded in m itself and not in a copy.
    const TextWidth width = [&m](const std::string& t) { return m(t); };
    // The widths tried are 19, 19 and 16, then 12, which is below 14.
    EXPECT_EQ(ShortenName("C:\\DIR\\SUB\\FILE.TXT", 14, width), "...\\FILE.TXT");
    const std::vector<std::string> expected = {"C:\\DIR\\SUB\\FILE.TXT", "C:\\DIR\\SUB\\FILE.TXT",
                                               "...\\SUB\\FILE.TXT", "...\\FILE.TXT"};
    EXPECT_EQ(m.tries, expected);
}

TEST(ShortenName, PlainNameLosesOneCharacterAtATime) {
    Measured m;
    const TextWidth width = [&m](const std::string& t) { return m(t); };
    // The attempts are 12, 12, 11 and 10 wide; 11 does not fit a field of 11.
    EXPECT_EQ(ShortenName("VERYLONGNAME", 11, width), "VERYLON...");
    const std::vector<std::string> expected = {"VERYLONGNAME", "VERYLONGN...", "VERYLONG...",
                                               "VERYLON..."};
    EXPECT_EQ(m.tries, expected);
}

TEST(ShortenName, EndsWhereNothingFits) {
    const TextWidth width = [](const std::string& t) { return static_cast<int>(t.size()); };
    struct Case {
        const char* name;
        int field;
        const char* result;
    } const cases[] = {
        {"VERYLONGNAME", 2, "..."},
        {"C:\\DIR\\SUB\\FILE.TXT", 3, "...\\FILE.TXT"},
        {"C:\\LONGFILENAME.TXT", 3, "C:\\LONGFILENAME.TXT"}, // one backslash, at position 2
        {"LONG NAME WITH BLANKS", 3, "LONG NAME WITH BLANKS"},
        {"SHORT", 6, "SHORT"},
        {"EXACT", 5, "E..."}, // as wide as the field does not fit
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenName(c.name, c.field, width), c.result) << c.name;
}

} // namespace
