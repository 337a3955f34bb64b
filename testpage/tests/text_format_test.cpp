/*
 * Checks the formatter that fills printf-like patterns from typed arguments, and the one that
 * groups digits with commas. Both write into a caller's buffer whose size limits the result, so
 * the tests cover cut output as well as complete output.
 */
#include "grouped_number.h"
#include "text_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace nqtest {
namespace {

struct Case {
    const char* format;
    std::initializer_list<FormatArg> args;
    const char* expected;
};

// Widths count the sign, as in printf: -12 under %04d gives -012, four characters in all. The 2^40
// case would lose its upper half if the value passed through 32 bits.
TEST(FormatText, FillsConversionsFromTypedArguments) {
    char out[kTextLength];
    const Case cases[] = {
        {"%s, %s %d, %d", {"Sunday", "January", 4, 2026}, "Sunday, January 4, 2026"},
        {"%02d:%02d:%02d", {7, 5, 0}, "07:05:00"},
        {"%lu KB", {uint64_t{1} << 40}, "1099511627776 KB"}, // no 32-bit halves
        {"%I64u KB", {UINT64_MAX}, "18446744073709551615 KB"},
        {"LPT%d:", {-3}, "LPT-3:"},
        {"%s bytes free on drive %c:", {"1,000", 'C'}, "1,000 bytes free on drive C:"},
        {"100%%", {}, "100%"},
        {"%5s|%-3d|%.2s|%04d", {"ab", 7, "xyz", -12}, "   ab|7  |xy|-012"},
    };
    for (const Case& c : cases) {
        FormatText(out, c.format, c.args);
        EXPECT_STREQ(out, c.expected) << c.format;
    }
}

// A conversion that cannot be filled stays in the output as written, and the text around it is
// kept. With one argument, "%d and %d" fills the first and leaves the second.
TEST(FormatText, ShowsAConversionItCannotFillAsText) {
    char out[kTextLength];
    const Case cases[] = {
        {"%s KB", {42}, "%s KB"},          // a number where a text is wanted
        {"%d KB", {"many"}, "%d KB"},      // a text where a number is wanted
        {"%d and %d", {1}, "1 and %d"},    // no argument left
        {"%n%p %f", {1, 2, 3}, "%n%p %f"}, // conversions never filled
        {"drive %c:", {0}, "drive %c:"},   // no character
        {"cut %", {1}, "cut %"},
    };
    for (const Case& c : cases) {
        FormatText(out, c.format, c.args);
        EXPECT_STREQ(out, c.expected) << c.format;
    }
}

// The span covers 8 of the 12 bytes, so 7 characters and the terminator fit. The 'x' at index 8
// reveals a write beyond the span.
TEST(FormatText, NeverWritesPastTheBuffer) {
    char out[12];
    std::memset(out, 'x', sizeof out);
    const std::string longText(300, 'a');
    EXPECT_EQ(FormatText(std::span(out, 8), "%s%s", {longText, longText}), 7u);
    EXPECT_EQ(std::string(out, 7), "aaaaaaa");
    EXPECT_EQ(out[7], '\0');
    EXPECT_EQ(out[8], 'x');
    // A width larger than any buffer is cut as well.
    EXPECT_EQ(FormatText(std::span(out, 8), "%999999999d", {1}), 7u);
    EXPECT_EQ(out[8], 'x');
}

TEST(FormatGroupedNumber, PutsACommaBeforeEveryGroupOfThree) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"},        {999, "999"},           {1000, "1,000"},
        {1234, "1,234"}, {1234567, "1,234,567"}, {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const auto& [value, expected] : cases) {
        char out[kTextLength];
        FormatGroupedNumber(value, out);
        EXPECT_STREQ(out, expected);
    }
    // Six bytes hold five characters and the terminator, so 1,234,567 loses its tail and reads
    // like a smaller number.
    char small[6];
    FormatGroupedNumber(1234567, small);
    EXPECT_STREQ(small, "1,234");
}

} // namespace
} // namespace nqtest
