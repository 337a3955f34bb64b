/*
 * Checks the kernel library's string functions against fixed expectations: wsprintfA formatting,
 * the lstr and Char families, and conversion between code pages and UTF-16. The formatting test
 * runs a table of callables over one buffer and compares both the text and the returned length.
 * The other tests call the functions directly, and where a conversion must fail with a given error
 * they read the last error straight after it, before another call can replace it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "winkernel.h"

namespace {

TEST(Wsprintf, Formats) {
    // Each row wraps its call in a lambda because wsprintfA is variadic and a table cannot hold
    // argument lists of different types. The %hd row keeps only the low 16 bits: 70000 - 65536 =
    // 4464.
    const struct {
        std::string expected;
        std::function<int(char*)> format;
    } cases[] = {
        {"42", [](char* b) { return wsprintfA(b, "%d", 42); }},
        {"  -42|-0042|7    |", [](char* b) { return wsprintfA(b, "%5d|%05d|%-5d|", -42, -42, 7); }},
        {"-2147483648", [](char* b) { return wsprintfA(b, "%ld", LONG{INT_MIN}); }},
        {"4294967295 4000000000", [](char* b) { return wsprintfA(b, "%u %lu", -1, 4000000000u); }},
        {"ff ABC 0000BEEF 0xff",
         [](char* b) { return wsprintfA(b, "%x %X %08lX %#x", 255, 0xABC, 0xBEEFu, 255); }},
        {"4464", [](char* b) { return wsprintfA(b, "%hd", 70000); }},
        {"[abc] [ab  ] [  ab] [ab]",
         [](char* b) {
             return wsprintfA(b, "[%s] [%-4s] [%4s] [%.2s]", "abc", "ab", "ab", "abcdef");
         }},
        {"Z%", [](char* b) { return wsprintfA(b, "%c%%", 'Z'); }},
        {"(null)", [](char* b) { return wsprintfA(b, "%s", static_cast<const char*>(nullptr)); }},
        {"wide", [](char* b) { return wsprintfA(b, "%ls", u"wide"); }},
        {"GDI1A.TMP", [](char* b) { return wsprintfA(b, "GDI%X.TMP", 0x1A); }},
        {"007", [](char* b) { return wsprintfA(b, "%.3d", 7); }},
        {"q", [](char* b) { return wsprintfA(b, "%q"); }},
    };
    for (const auto& c : cases) {
        char buf[1100];
        int n = c.format(buf);
        EXPECT_EQ(std::string(buf), c.expected);
        // The returned length leaves out the terminating NUL.
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    }
}

TEST(Wsprintf, StopsAt1024WithTheNul) {
    std::string longText(3000, 'x');
    char buf[1100];
    // The '#' fill marks untouched bytes, so buf[1024] shows whether anything was written past the
    // limit.
    std::memset(buf, '#', sizeof buf);
    // The 1024 bytes are "ab", 1021 of the 3000 x's and the NUL; the result counts the first 1023.
    EXPECT_EQ(wsprintfA(buf, "ab%s", longText.c_str()), 1023);
    EXPECT_EQ(buf[1023], '\0');
    EXPECT_EQ(buf[1024], '#');
    // The limit also holds for padding that comes from a field width.
    EXPECT_EQ(wsprintfA(buf, "%2000d", 1), 1023);
}

TEST(Strings, LstrFamily) {
    char buf[16];
    // The count of 4 includes the NUL, so three characters are copied.
    EXPECT_STREQ(lstrcpynA(buf, "abcdef", 4), "abc");
    EXPECT_STREQ(lstrcatA(lstrcpyA(buf, "ab"), "cd"), "abcd");
    EXPECT_EQ(lstrlenA(buf), 4);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrcmpiA("NQGDI.INI", "nqgdi.ini"), 0);
    EXPECT_LT(lstrcmpiA("ABC", "abd"), 0);
    // Letters in dictionary order, lower case before upper case, as Windows sorts them.
    EXPECT_GT(lstrcmpA("b", "a"), 0);
    // Plain byte order would fail here, since 'B' (0x42) comes before 'a' (0x61).
    EXPECT_LT(lstrcmpA("a", "B"), 0);
    EXPECT_LT(lstrcmpA("a", "A"), 0);
    EXPECT_LT(lstrcmpA("ab", "Ac"), 0);
    WCHAR w[8];
    EXPECT_EQ(lstrlenW(lstrcpynW(w, u"wide text", 5)), 4);
    EXPECT_EQ(lstrcmpiW(w, u"WIDE"), 0);

    char up[] = "Mixed 1";
    EXPECT_STREQ(CharUpperA(up), "MIXED 1");
    EXPECT_STREQ(CharLowerA(up), "mixed 1");
    // CharUpperA also accepts a single character in place of the pointer and returns the converted
    // character the same way.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t{'q'}))),
              uintptr_t{'Q'});
}

TEST(Strings, CodePages) {
    WCHAR w[16];
    // The accented letter takes two bytes here but one UTF-16 unit, so the result is 5 units plus
    // the NUL.
    const char* utf8 = "h\xC3\xA9llo";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, utf8, -1, nullptr, 0), 6) << "the NUL counts";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, utf8, -1, w, 16), 6);
    EXPECT_EQ(std::u16string(w), u"h\u00e9llo");
    // Room for 3 units cannot hold the 6 needed, and the call reports failure.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // 0xC3 opens a two-byte sequence that never finishes; the flag turns that into an error.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xC3", 1, w, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "\xE9", 1, w, 16), 1);
    EXPECT_EQ(w[0], u'\u00e9');
    EXPECT_EQ(MultiByteToWideChar(932, 0, "x", 1, w, 16), 0) << "code page not known here";

    char a[16];
    // One byte for h, two for the accented letter and one for the NUL.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"h\u00e9", -1, a, 16, nullptr, nullptr), 4);
    EXPECT_STREQ(a, "h\xC3\xA9");
    BOOL used = FALSE;
    // With an explicit length of 2 no NUL is counted, so the check below builds its string from
    // exactly two bytes.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u20ac1", 2, a, 16, nullptr, &used), 2);
    EXPECT_EQ(std::string(a, 2), "?1");
    EXPECT_TRUE(used);
}

} // namespace
