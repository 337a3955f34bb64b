/*
 * Covers the reading half of the profile calls: single values, integers, lists of keys and
 * sections, whole sections, damaged input and the UTF-16 forms. Each test writes raw bytes with
 * Put into the fresh root made by the fixture, then queries through the public entry points, so
 * path lookup, parsing and buffer copying are exercised together. Tables of cases pin the exact
 * text and the returned length, since callers depend on both.
 */
#include "winprofile.h"

#include "profile_fixture.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kFile = "test.ini"; // no directory: the Windows directory

// One line for each parsing rule: a key before any section, blanks round the equals sign, paired
// and unpaired quotes, an empty value, a line with no equals sign, a commented-out key, a section
// repeated in another case, blanks inside the brackets, and a second equals sign that belongs to
// the value.
const char kSample[] = "; settings\r\n"
                       "orphan=before any section\r\n"
                       "[Printer]\r\n"
                       "  PrinterModel = 68  \r\n"
                       "Quoted = \"  spaced  \"\r\n"
                       "Single='x'\r\n"
                       "Half=\"open\r\n"
                       "Empty=\r\n"
                       "Bare\r\n"
                       "; PrinterModel=70\r\n"
                       "[printer]\r\n"
                       "PrinterModel=99\r\n"
                       "Late=only in the second\r\n"
                       "[ Other ]\r\n"
                       "Key=v=w\r\n";

// Every lookup also checks that the returned length leaves out the terminator. The values used
// here must be shorter than 255 characters, or they would come back cut.
std::string Read(const char* section, const char* key, const char* def, const char* file = kFile) {
    char buf[256];
    DWORD n = GetPrivateProfileStringA(section, key, def, buf, sizeof buf, file);
    EXPECT_EQ(n, std::strlen(buf));
    return buf;
}

// A list holds NULs between its items, so the string is built from the length; built from the
// pointer alone it would end at the first item.
std::string List(const char* buf, DWORD n) {
    return std::string(buf, n);
}

} // namespace

TEST_F(ProfileTest, StringLookups) {
    Put("C/WINNT/test.ini", kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* want;
    };
    const Case cases[] = {
        {"Printer", "PrinterModel", "d", "68"},
        {"PRINTER", "printermodel", "d", "68"},   // names match without regard to case
        {"Printer", "Quoted", "d", "  spaced  "}, // one pair of quotes removed, inside kept
        {"Printer", "Single", "d", "x"},
        {"Printer", "Half", "d", "\"open"}, // an unpaired quote stays
        {"Printer", "Empty", "d", ""},      // present but empty: not the default
        {"Printer", "Bare", "d", ""},
        {"Printer", "Late", "d", "d"}, // a repeated section is not searched
        {"Other", "Key", "d", "v=w"},
        {" other ", " key ", "d", "v=w"},
        {"Printer", "Missing", "dflt", "dflt"},
        {"Printer", "Missing", "dflt   ", "dflt"}, // trailing blanks of the default dropped
        {"Printer", "Missing", nullptr, ""},
        {"Missing", "PrinterModel", "dflt", "dflt"},
        {"", "orphan", "dflt", "dflt"}, // a key before any section belongs to none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.section, c.key, c.def), c.want) << c.section << " / " << c.key;
    }
    // An absent file and a path that climbs out of the root look the same to a reader: ReadProfile
    // gives nullopt for both, and the caller's default comes back.
    EXPECT_EQ(Read("Printer", "PrinterModel", "absent", "nofile.ini"), "absent");
    EXPECT_EQ(Read("Printer", "PrinterModel", "refused", "C:\\..\\..\\etc\\test.ini"), "refused");
}

TEST_F(ProfileTest, FileNamesMatchWithoutRegardToCase) {
    Put("C/WINNT/system32/NQGDI.INI", "[Printer]\nPrinterModel=69\n");
    EXPECT_EQ(Read("Printer", "PrinterModel", "", "c:\\winnt\\SYSTEM32\\nqgdi.ini"), "69");
}

TEST_F(ProfileTest, Integers) {
    // The number is read up to the first character that doesn't belong to it, so 42abc gives 42
    // and 0x10 gives 0. A key without digits gives 0, while an empty value gives the default.
    // 4294967297 is 2^32 + 1 and wraps to 1.
    Put("C/WINNT/test.ini", "[N]\n"
                            "minus=-1\n"
                            "plain=42\n"
                            "junk=42abc\n"
                            "hex=0x10\n"
                            "word=abc\n"
                            "plus= +7 \n"
                            "empty=\n"
                            "quoted=\"12\"\n"
                            "wrap=4294967297\n");
    struct Case {
        const char* key;
        INT def;
        INT want;
    };
    const Case cases[] = {
        {"minus", 5, -1}, {"plain", 5, 42}, {"junk", 5, 42},    {"hex", 5, 0},
        {"word", 5, 0},   {"plus", 5, 7},   {"empty", 5, 5},    {"quoted", 5, 12},
        {"wrap", 5, 1},   {"absent", 5, 5}, {"absent", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("n", c.key, c.def, kFile)), c.want)
            << c.key;
    }
    EXPECT_EQ(GetPrivateProfileIntA("N", "minus", 5, "nofile.ini"), 5u);
    EXPECT_EQ(GetPrivateProfileIntW(u"N", u"minus", 5, u"test.ini"), 0xFFFFFFFFu);
}

TEST_F(ProfileTest, CopiesAreBoundedByNSize) {
    Put("C/WINNT/test.ini", "[S]\nv=abcdef\na=1\nbb=2\n[T]\n");
    struct Case {
        const char* section; // nullptr lists the sections
        const char* key;     // nullptr lists the keys
        DWORD size;
        DWORD want;
        std::string text; // the first want + 1 (value) or want + 2 (list) characters
    };
    // The list of keys is v, a and bb, each with its NUL: 7 characters, which with the closing NUL
    // just fit in 8. With size 7 only size - 2 = 5 are kept, cutting bb to b, and two NULs follow.
    // A single value needs one terminator, so abcdef in 6 keeps 5. A missing section gives an
    // empty list and not the default.
    const std::vector<Case> cases = {
        {"S", "v", 7, 6, std::string("abcdef\0", 7)},
        {"S", "v", 6, 5, std::string("abcde\0", 6)},
        {"S", "v", 1, 0, std::string("\0", 1)},
        {"S", nullptr, 8, 7, std::string("v\0a\0bb\0\0", 8)},
        {"S", nullptr, 7, 5, std::string("v\0a\0b\0\0", 7)},
        {"S", nullptr, 2, 0, std::string("\0\0", 2)},
        {nullptr, nullptr, 5, 4, std::string("S\0T\0\0", 5)},
        {nullptr, nullptr, 4, 2, std::string("S\0\0\0", 4)},
        {"Missing", nullptr, 4, 0, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        char buf[32];
        // The filler makes any byte written beyond the given size show up in the check of
        // buf[c.size] below; the sizes must therefore stay under 32.
        std::memset(buf, 'X', sizeof buf);
        DWORD n = GetPrivateProfileStringA(c.section, c.key, "dflt", buf, c.size, kFile);
        EXPECT_EQ(n, c.want) << (c.section ? c.section : "-") << " size " << c.size;
        EXPECT_EQ(std::string(buf, c.text.size()), c.text) << "size " << c.size;
        EXPECT_EQ(buf[c.size], 'X') << "wrote past nSize " << c.size;
    }
    char one = 'X';
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    EXPECT_EQ(GetPrivateProfileStringA("S", "v", "", &one, 0, kFile), 0u);
    EXPECT_EQ(one, 'X');
}

TEST_F(ProfileTest, SectionListsAndSectionLines) {
    Put("C/WINNT/test.ini", "[One]\n; note\nk1 = v1\nbare\nk2=\"q\"\n[two]\n[ONE]\nk3=x\n");
    char buf[128];
    DWORD n = GetPrivateProfileSectionNamesA(buf, sizeof buf, kFile);
    EXPECT_EQ(List(buf, n), std::string("One\0two\0", 8)); // a repeated name once
    n = GetPrivateProfileSectionA("one", buf, sizeof buf, kFile);
    // Comments are left out and blanks round the equals sign go, but quotes stay, unlike in a
    // single-value query. The later [ONE] is not merged in, so k3 is missing.
    EXPECT_EQ(List(buf, n), std::string("k1=v1\0bare\0k2=\"q\"\0", 18));
    n = GetPrivateProfileSectionA("two", buf, sizeof buf, kFile);
    EXPECT_EQ(n, 0u);
    // An empty list still ends in two NULs, so a caller walking the items stops at once.
    EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));
    EXPECT_EQ(GetPrivateProfileSectionNamesA(buf, sizeof buf, "nofile.ini"), 0u);
}

TEST_F(ProfileTest, DamagedFilesReadAsWindowsWould) {
    // Longer than the 65536-byte buffer in ReadAll, so the value has to be joined from more than
    // one read.
    std::string longValue(100000, 'L');
    const char rawJunk[] = "\x00\xff\xfe[\x01\x02]]==\x7f\n";
    // The junk starts with a NUL, so its length must be given; the 1 taken off is the literal's
    // own terminator.
    std::string junk(rawJunk, sizeof rawJunk - 1);
    Put("C/WINNT/test.ini", junk + "stray=1\r\n[A]\r\nlong=" + longValue + "\nmixed=lf\r\n" + junk +
                                "[B]\nlast=no newline");
    EXPECT_EQ(Read("A", "mixed", "d"), "lf");
    EXPECT_EQ(Read("B", "last", "d"), "no newline");
    // Exactly the value and its terminator, the smallest buffer that returns it whole.
    std::vector<char> big(longValue.size() + 1);
    EXPECT_EQ(GetPrivateProfileStringA("A", "long", "", big.data(), static_cast<DWORD>(big.size()),
                                       kFile),
              longValue.size());
    char small[16];
    EXPECT_EQ(GetPrivateProfileStringA("A", "long", "", small, sizeof small, kFile), 15u);

    // A file of nothing but binary bytes: defaults, and lists that stay in bounds.
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so each run of 256 steps yields every byte value once, NULs and line ends
        // among them, in a fixed order that repeats on each run.
        binary += static_cast<char>((i * 7919) & 0xff);
    }
    Put("C/WINNT/junk.ini", binary);
    char buf[64];
    GetPrivateProfileSectionNamesA(buf, sizeof buf, "junk.ini");
    GetPrivateProfileStringA("x", "y", "d", buf, sizeof buf, "junk.ini");
    EXPECT_STREQ(buf, "d");
}

TEST_F(ProfileTest, WideFormsConvertWithUtf8) {
    Put("C/WINNT/test.ini", "[Größe]\nName=Grüße aus Köln\n");
    WCHAR buf[64];
    // Section, key and file name each differ from the stored spelling only in the case of ASCII
    // letters.
    DWORD n = GetPrivateProfileStringW(u"größe", u"name", u"", buf, 64, u"TEST.INI");
    EXPECT_EQ(std::u16string(buf, n), u"Grüße aus Köln");
    n = GetPrivateProfileStringW(u"Größe", u"Name", u"", buf, 6, u"test.ini");
    EXPECT_EQ(n, 5u); // counted in UTF-16 units
    EXPECT_EQ(std::u16string(buf), u"Grüße");
    n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 64, u"test.ini");
    // The section list is five letters and the item's NUL, 6 units; the closing NUL of the list is
    // not counted.
    EXPECT_EQ(std::u16string(buf, n), std::u16string(u"Größe\0", 6));
    EXPECT_EQ(GetPrivateProfileStringW(u"Größe", u"x", nullptr, buf, 64, u"test.ini"), 0u);
}
