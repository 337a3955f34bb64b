/*
 * Checks how values are found in settings text held in memory, and how a device derives its
 * directories, printer id and temporary file names. The parser tests need no device and reach the
 * lookups through two small wrappers. The directory tests enable a device, whose PDEV fields are
 * then already filled; several change one input, a path field or the settings file, run the
 * deriving function again and read the fields it leaves.
 */
#include "driver_fixture.h"
#include "file_layer.h"
#include "settings_file.h"
#include "string_utils.h"

#include <cstring>

namespace {

using namespace tsgdi;

USHORT Int(const std::string& text, const char* section, const char* key, USHORT def = 0) {
    return GetPrivateProfileInt(section, key, def, text.data(), static_cast<ULONG>(text.size()));
}

std::string Str(const std::string& text, const char* section, const char* key,
                const char* def = nullptr, BOOL* found = nullptr) {
    char out[256];
    // On entry n is the offset in out where writing begins, on return the end of the value. It
    // must start at 0 here, or the returned string would include bytes that were never written.
    ULONG n = 0;
    BOOL ok = GetPrivateProfileString(section, key, def, text.data(),
                                      static_cast<ULONG>(text.size()), out, sizeof out, &n);
    if (found != nullptr) {
        *found = ok;
    }
    return std::string(out, n);
}

// No text stores a 7, so a 7 proves that the default was used and stays distinct from the 0 of an
// empty value. A file key matches when it is a leading part of the key asked for: Printer does,
// DefaultPrinter does not, and the search goes on to 70.
TEST(DriverSettingsFile, IntegerValues) {
    struct Case {
        const char* text;
        USHORT expected;
    } cases[] = {
        {"[Printer]\r\nPrinterModel=68\r\n", 68},
        {"[Printer]\r\nPrinterModel=68 \r\n", 68}, // a trailing blank ends the value
        {"[Printer]\r\nPrinterModel=6x\r\n", 7},   // not a number: the default
        {"[Printer]\r\nPrinterModel=\r\n", 0},     // empty: 0
        {"[Printer]\r\nprintermodel=70\r\n", 70},  // keys without regard to case
        {"[printer]\r\nPrinterModel=69", 69},      // sections too; the text may just end
        {"[Printer]\r\nPrinter=5\r\n", 5},         // a shorter key in the file matches
        {"[Printer]\r\nDefaultPrinter=68\r\nPrinterModel=70\r\n", 70},
        {"[Printer]\r\nPrinterModel=65537\r\n", 1}, // modulo 65536
        {"[Other]\r\nPrinterModel=68\r\n[Printer]\r\nX=1\r\n", 7},
        {"[Printer]\r\nX=1\r\n[Next]\r\nPrinterModel=68\r\n", 7}, // not past the section
        {"[Printers]\r\nPrinterModel=68\r\n", 7},
        {"[Printer]", 7},
        {"", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Int(c.text, "[Printer]", "PrinterModel", 7), c.expected) << c.text;
    }
}

TEST(DriverSettingsFile, StringValues) {
    std::string ini =
        "[Directory]\r\nTARGETDIR=C:\\Program Files\\x\r\nGdiFileDir=C:\\WINNT\\TS\\\r\n";
    EXPECT_EQ(Str(ini, "[Directory]", "TARGETDIR"), "C:\\Program"); // a blank ends the value
    EXPECT_EQ(Str(ini, "[Directory]", "GdiFileDir"), "C:\\WINNT\\TS\\");
    BOOL found = TRUE;
    EXPECT_EQ(Str(ini, "[Directory]", "Missing", "C:\\DEF\\", &found), "C:\\DEF\\");
    EXPECT_FALSE(found);
    // Str has 256 bytes and one goes to the terminating zero, so 400 characters are cut to 255.
    std::string longValue = "[S]\r\nK=" + std::string(400, 'A') + "\r\n";
    EXPECT_EQ(Str(longValue, "[S]", "K").size(), 255u);
}

TEST(DriverSettingsFile, OutputStaysInsideItsBuffer) {
    std::string ini = "[S]\r\nK=ABCDEFGH\r\n";
    // The call is told of 5 bytes, so out[5] is a guard that must keep its '#'. Writing starts at
    // offset 2, which leaves 3 bytes: A, B and the zero at out[4], which n does not count.
    char out[6] = {'#', '#', '#', '#', '#', '#'};
    ULONG n = 2;
    EXPECT_TRUE(GetPrivateProfileString("[S]", "K", nullptr, ini.data(),
                                        static_cast<ULONG>(ini.size()), out, 5, &n));
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(std::string(out + 2, 2), "AB");
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[5], '#');
}

using DriverDirectories = DriverRoot;

// The cut falls at the end of the path part that begins with System32, whatever its case, so
// SYSTEM32x stays whole. A path without such a part is kept in full.
TEST_F(DriverDirectories, System32CutOfTheDataDirectory) {
    struct Case {
        const char16_t* data;
        const char16_t* temp;
        const char16_t* spool;
    } cases[] = {
        {u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3", u"C:\\WINNT\\System32",
         u"C:\\WINNT\\System32\\TSSPOOL"},
        {u"C:\\winnt\\SYSTEM32x\\3", u"C:\\winnt\\SYSTEM32x", u"C:\\winnt\\SYSTEM32x\\TSSPOOL"},
        {u"D:\\drivers\\3", u"D:\\drivers\\3", u"D:\\drivers\\3\\TSSPOOL"},
    };
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    for (const Case& c : cases) {
        // Overwriting the directory that Enable found lets one device serve all the cases; the
        // temp and spool paths must be derived again after it.
        CopyStringW(pdev->wchDataDir, c.data, kPathChars);
        GetGdiTempSpoolFileDir(pdev);
        ProcessGdiSpoolPath(pdev, TRUE);
        EXPECT_EQ(std::u16string(pdev->wchTempDir), std::u16string(c.temp));
        EXPECT_EQ(std::u16string(pdev->wchSpoolDir), std::u16string(c.spool));
    }
}

TEST_F(DriverDirectories, EngineDataFileGivesTheDirectories) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    EXPECT_EQ(std::u16string(pdev->wchDataDir), u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3");
    EXPECT_EQ(std::u16string(pdev->wchTempDir), u"C:\\WINNT\\system32");
    EXPECT_EQ(std::u16string(pdev->wchSpoolDir), u"C:\\WINNT\\system32\\TSSPOOL");
}

TEST_F(DriverDirectories, WithoutDataFileTheSettingsFileGivesThem) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    // Written after Enable, so the paths checked below come from the explicit call. One value
    // yields three: the spool directory keeps the trailing backslash, the temp directory drops it,
    // and the data directory appends the driver folders.
    WriteIni("[Directory]\r\nGdiFileDir=C:\\TS\\GDI\\\r\n");
    GetGdiFileDir(pdev, IDS_SECTION_DIRECTORY, IDS_KEY_GDI_FILE_DIR);
    EXPECT_EQ(std::u16string(pdev->wchSpoolDir), u"C:\\TS\\GDI\\");
    EXPECT_EQ(std::u16string(pdev->wchTempDir), u"C:\\TS\\GDI");
    EXPECT_EQ(std::u16string(pdev->wchDataDir), u"C:\\TS\\GDI\\SPOOL\\DRIVERS\\W32X86\\3");
    EXPECT_EQ(pdev->hIniModule, nullptr); // the file is released after the lookup
    EXPECT_EQ(pdev->pjIniCopy, nullptr);
}

TEST_F(DriverDirectories, PrinterIdFromTheSettingsFile) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    WriteIni("[Printer]\r\nPrinterModel=70\r\n");
    GetPrinterID(pdev, IDS_SECTION_PRINTER, IDS_KEY_PRINTER_MODEL);
    EXPECT_EQ(pdev->dmPrivate.dwPrinterType, 70);
    // With the file gone, the 70 from the first call must survive rather than fall back to 0 or a
    // default.
    std::filesystem::remove(Host(std::string(kSystemDir) + "/NQGDI.INI"));
    GetPrinterID(pdev, IDS_SECTION_PRINTER, IDS_KEY_PRINTER_MODEL);
    EXPECT_EQ(pdev->dmPrivate.dwPrinterType, 70); // no file: unchanged
}

TEST_F(DriverDirectories, TemporaryNamesKeepThePatternAndNeverRepeat) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    struct Case {
        USHORT ms;
        const char16_t* expected;
    } cases[] = {
        {123, u"C:\\WINNT\\system32\\TS421.SPL"}, // TS321.SPL is the device's own spool file
        {300, u"C:\\WINNT\\system32\\TS440.SPL"}, // 300 mod 256 = 44
        {300, u"C:\\WINNT\\system32\\TS540.SPL"}, // a second document at the same moment
    };
    EXPECT_EQ(std::u16string(pdev->wchSpoolFile), u"C:\\WINNT\\system32\\TS321.SPL");
    // The digits are the number modulo 256 written backwards: 123 gives 321, which is taken, so
    // 124 gives 421. The order of the cases matters: the third gets 540 only because the second
    // left TS440.SPL on disk.
    for (const Case& c : cases) {
        ENG_TIME_FIELDS t{};
        t.usMilliseconds = c.ms;
        WCHAR out[kPathChars];
        GetTempFileName(out, pdev->wchTempDir, pdev->hModule, IDS_SPOOL_TEMPLATE, t, 2);
        EXPECT_EQ(std::u16string(out), std::u16string(c.expected));
    }
    EXPECT_EQ(std::u16string(pdev->wchNupFile), u"C:\\WINNT\\system32\\TSNUP321.RAW");
    EXPECT_EQ(std::u16string(pdev->wchPageFile), u"C:\\WINNT\\system32\\TSPT321.RAW");
    EXPECT_EQ(std::u16string(pdev->wchRotateFile), u"C:\\WINNT\\system32\\TSLS321.RAW");
    EXPECT_EQ(std::u16string(pdev->wchCompressFile), u"C:\\WINNT\\system32\\TSPVM321.RAW");
    EXPECT_TRUE(std::filesystem::exists(Host(std::string(kSystemDir) + "/TS440.SPL")));
}

TEST_F(DriverDirectories, TwoDevicesAtOnceGetTheirOwnFiles) {
    auto first = Enable();
    auto second = Enable(); // the same millisecond
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both devices start from the same number, so the second must move on from the names the first
    // has taken.
    EXPECT_NE(std::u16string(Pdev(*first)->wchSpoolFile),
              std::u16string(Pdev(*second)->wchSpoolFile));
    EXPECT_NE(std::u16string(Pdev(*first)->wchPageFile),
              std::u16string(Pdev(*second)->wchPageFile));
}

} // namespace
