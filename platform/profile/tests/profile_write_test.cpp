/*
 * Covers the writing half of the profile calls, mostly by comparing the whole file byte for byte
 * after an edit. That shows not only that the new value arrived but that comments, blank lines,
 * line endings and unrelated sections came through unchanged. Refused writes are checked the same
 * way, against the untouched content. The tests also fix what NULL means at each level: a NULL
 * value deletes a key, and a NULL key or list deletes a section.
 */
#include "winprofile.h"

#include "profile_fixture.h"

#include <filesystem>

namespace {

// The same file twice: as the calls name it, and as Put and Get find it under the root.
constexpr const char* kIni = "C:\\WINNT\\system32\\NQGDI.INI";
constexpr const char* kHost = "C/WINNT/system32/NQGDI.INI";

} // namespace

TEST_F(ProfileTest, EditsKeepTheRestOfTheFile) {
    Put(kHost, "; top comment\r\n"
               "[Printer]\r\n"
               "PrinterModel=68\r\n"
               "; keep me\r\n"
               "DefaultPrinter = 68\r\n"
               "\r\n"
               "[Ports]\r\n"
               "NetPortNum=1\r\n"
               "1=\\\\server\\q\r\n"
               "\r\n"
               "[JobDescriptions]\r\n"
               "GDI1.TMP=Letter\r\n");
    // Only the value changes; the key keeps the spelling it has in the file.
    EXPECT_TRUE(WritePrivateProfileStringA("printer", "printermodel", "70", kIni));
    // A new key goes after the last line of its section that isn't blank, so the blank line before
    // [Ports] still separates the two.
    EXPECT_TRUE(WritePrivateProfileStringA("PRINTER", "NewKey", "x", kIni));
    EXPECT_TRUE(WritePrivateProfileStringA("Ports", "netportnum", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringA("jobdescriptions", nullptr, nullptr, kIni));
    // The blank line left after [Ports] already separates the new section, so no second one is
    // added.
    EXPECT_TRUE(WritePrivateProfileStringA("Overlay Files", "Total", "1", kIni));
    EXPECT_EQ(Get(kHost), "; top comment\r\n"
                          "[Printer]\r\n"
                          "PrinterModel=70\r\n"
                          "; keep me\r\n"
                          "DefaultPrinter = 68\r\n"
                          "NewKey=x\r\n"
                          "\r\n"
                          "[Ports]\r\n"
                          "1=\\\\server\\q\r\n"
                          "\r\n"
                          "[Overlay Files]\r\n"
                          "Total=1\r\n");
    // Deleting what is not there succeeds and changes nothing.
    EXPECT_TRUE(WritePrivateProfileStringA("Ports", "absent", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringA("Absent", nullptr, nullptr, kIni));
    // Nothing to delete means the edit reports no change, and UpdateProfile then succeeds without
    // writing, so no empty file appears.
    EXPECT_TRUE(WritePrivateProfileStringA("Absent", "k", nullptr, "never.ini"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "C/WINNT/never.ini"));
}

TEST_F(ProfileTest, WritesCreateFilesAndFollowTheirLineEndings) {
    struct Case {
        const char* before; // nullptr: no file yet
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // A new file gets CRLF, while an existing one keeps the line ending it uses. A last line
    // without an ending is closed before anything is added, and a new section is set off by a
    // blank line. An empty value is stored as x= and doesn't delete the key, blanks in a value are
    // kept, and a key before any section is never taken for a match.
    const Case cases[] = {
        {nullptr, "Spooler", "SpoolDir", "C:\\RLQ4X00\\SPOOL",
         "[Spooler]\r\nSpoolDir=C:\\RLQ4X00\\SPOOL\r\n"},
        {"[A]\nx=1\n", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"[A]\nx=1", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"[A]\r\nx=1\r\n\r\n[B]\r\n", "A", "x", "", "[A]\r\nx=\r\n\r\n[B]\r\n"},
        {"[A]\n\n; c\n", "a", "k", " v ", "[A]\nk= v \n\n; c\n"},
        {"junk\x01\xff\n[A]\nx=1\n", "A", "x", nullptr, "junk\x01\xff\n[A]\n"},
        {"k=orphan\n[A]\n", "A", "k", "1", "k=orphan\n[A]\nk=1\n"},
    };
    for (const Case& c : cases) {
        // Each case starts without the file the one before it left, or the case with no file would
        // find one.
        std::filesystem::remove(root_ / "C/WINNT/w.ini");
        if (c.before) {
            Put("C/WINNT/w.ini", c.before);
        }
        EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, "w.ini"));
        EXPECT_EQ(Get("C/WINNT/w.ini"), c.after) << (c.before ? c.before : "(none)");
    }
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAlone) {
    const std::string before = "[A]\nx=1\n";
    Put("C/WINNT/w.ini", before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* file;
    };
    const Case cases[] = {
        {nullptr, "x", "1", "w.ini"},               // no section
        {"A", "x", "1\n[Evil]\ny=2", "w.ini"},      // a value may not start a new line
        {"A", "[B]", "1", "w.ini"},                 // would read back as a section
        {"A", "k=v", "1", "w.ini"},                 // would read back as another key
        {"A]x", "k", "1", "w.ini"},                 // would read back as another section
        {"A", "x", "1", "C:\\..\\..\\outside.ini"}, // path leaves the root
        {"A", "x", "1", "C:\\NoSuchDir\\w.ini"},    // directory missing
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, c.file)) << c.key;
    }
    // One comparison after the loop is enough, since any write that got through would have changed
    // the content.
    EXPECT_EQ(Get("C/WINNT/w.ini"), before);
}

TEST_F(ProfileTest, WholeSections) {
    Put("C/WINNT/w.ini", "[Ports]\n; the net ports\nNetPortNum=1\n1=old\n[Other]\nk=v\n");
    // The escapes are written with three octal digits because the next character is a digit: \0001
    // is a NUL followed by 1. The literal's own terminator supplies the second NUL that ends the
    // list.
    EXPECT_TRUE(WritePrivateProfileSectionA("ports", "NetPortNum=2\0001=a\0002=b\0", "w.ini"));
    // The new lines replace all the old keys and sit directly under the header; the comment
    // survives but now follows them.
    EXPECT_EQ(Get("C/WINNT/w.ini"),
              "[Ports]\nNetPortNum=2\n1=a\n2=b\n; the net ports\n[Other]\nk=v\n");
    EXPECT_TRUE(WritePrivateProfileSectionA("New", "a=1\0", "w.ini"));
    EXPECT_TRUE(WritePrivateProfileSectionA("Other", nullptr, "w.ini"));
    EXPECT_EQ(Get("C/WINNT/w.ini"),
              "[Ports]\nNetPortNum=2\n1=a\n2=b\n; the net ports\n[New]\na=1\n");
    // One item with a line break refuses the whole list, even though the item before it is valid.
    EXPECT_FALSE(WritePrivateProfileSectionA("New", "ok=1\0bad\nline=2\0", "w.ini"));
}

TEST_F(ProfileTest, WinIniInTheWindowsDirectory) {
    Put("C/WINNT/win.ini", "[windows]\ndevice=x\n");
    EXPECT_TRUE(WriteProfileStringA("intl", "sThousand", "."));
    EXPECT_TRUE(WriteProfileStringW(u"intl", u"iCount", u"-3"));
    // The second write finds the section the first one made, although one came through the A form
    // and the other through the W form.
    EXPECT_EQ(Get("C/WINNT/win.ini"), "[windows]\ndevice=x\n\n[intl]\nsThousand=.\niCount=-3\n");
    // On a host that ignores case in file names both spellings exist but are one file, which is
    // allowed; a second, separate file is not.
    EXPECT_FALSE(
        std::filesystem::exists(root_ / "C/WINNT/WIN.INI") &&
        !std::filesystem::equivalent(root_ / "C/WINNT/WIN.INI", root_ / "C/WINNT/win.ini"));
    // Just room for the one character and its terminator, so nothing is cut.
    char sep[2];
    EXPECT_EQ(GetProfileStringA("intl", "sThousand", ",", sep, sizeof sep), 1u);
    EXPECT_STREQ(sep, ".");
    EXPECT_EQ(static_cast<INT>(GetProfileIntA("INTL", "icount", 0)), -3);
    WCHAR wide[8];
    EXPECT_EQ(GetProfileStringW(u"windows", u"DEVICE", u"", wide, 8), 1u);
    EXPECT_EQ(std::u16string(wide), u"x");
    EXPECT_EQ(GetProfileIntW(u"intl", u"absent", 9), 9u);
}

TEST_F(ProfileTest, WideWritesStoreUtf8) {
    EXPECT_TRUE(WritePrivateProfileStringW(u"Größe", u"Schlüssel", u"Wert ä", u"w.ini"));
    // The file didn't exist, so it starts with CRLF; the text is stored as plain UTF-8 with no
    // byte order mark.
    EXPECT_EQ(Get("C/WINNT/w.ini"), "[Größe]\r\nSchlüssel=Wert ä\r\n");
    EXPECT_TRUE(WritePrivateProfileStringW(u"Größe", u"Schlüssel", nullptr, u"w.ini"));
    // Deleting the last key leaves the empty section in place; only a NULL key removes the header.
    EXPECT_EQ(Get("C/WINNT/w.ini"), "[Größe]\r\n");
}
