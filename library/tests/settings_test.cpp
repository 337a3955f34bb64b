/*
 * Checks how the library turns its settings file into the shared context, and how its calls write
 * values back. Start-up reads the file while attaching, so most tests go through StartWith, which
 * detaches, writes the text and attaches again. Results are then read from Shared(), from the
 * exported calls, or with Key straight from the file, which tells a stored value from one held in
 * memory. Shared() is fetched again after another StartWith. The remaining tests cover directory
 * paths, job numbers, spool file names and a load that fails.
 */
#include "ini_checks.h"
#include "library_fixture.h"
#include "nqtslib.h"
#include "ts_user.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tslib::Shared;

// Fixture for tests that choose the settings file themselves. SetUp and TearDown come from
// LibraryRoot; the helpers here replace the file and read it back.
class Settings : public LibraryRoot {
  protected:
    // A fresh start-up of the library from this settings file.
    void StartWith(const std::string& ini) {
        // The order matters: the file has to be complete before the attach, because that is when
        // the start-up values are read.
        tslib::DetachProcess();
        WriteIni(ini);
        AttachInProcess();
    }
    std::string Key(const char* section, const char* key) {
        // The default "<absent>" tells a missing key from an empty one. The read goes to the file
        // and not to the shared context, so a setter that changes only memory does not pass.
        char value[200] = {};
        GetPrivateProfileStringA(section, key, "<absent>", value, sizeof value, Shared()->iniPath);
        return value;
    }
};

TEST_F(Settings, StartUpDefaultsOfAnEmptySettingsFile) {
    StartWith("");
    auto& ctx = *Shared();
    EXPECT_EQ(ctx.portChannel.portId, 0x21);
    EXPECT_STREQ(ctx.iniPath, "C:\\WINNT\\system32\\NQGDI.INI");
    EXPECT_STREQ(ctx.targetDir, "");
    EXPECT_STREQ(ctx.spoolDir, "E:\\Spooltest");
    // The stored length excludes the terminating zero: "E:\Spooltest" has 12 characters.
    EXPECT_EQ(ctx.spoolDirLength, 12u);
    EXPECT_EQ(ctx.lastJobId, 1u);
    EXPECT_EQ(ctx.idleInterval, 15u);
    EXPECT_EQ(ctx.gdiJobSettings, 168);
    EXPECT_EQ(ctx.prtJobAckSettings, 0u);
    EXPECT_EQ(ctx.printerCap, 0u);
    EXPECT_EQ(ctx.protocolMode, 1u);
    EXPECT_EQ(ctx.warningArmed, 1u);
    EXPECT_EQ(ctx.lastPjlCode, 10001);
    EXPECT_EQ(ctx.ioSpeed, 2);
    EXPECT_EQ(ctx.ioSpeedSecond, 3);
    EXPECT_EQ(ctx.spareA[0], 1u);
    EXPECT_EQ(ctx.spareB[0], 1u);
    EXPECT_EQ(ctx.spareD, 1u);
    EXPECT_EQ(ctx.slotFailureText[0], 5505u);
    EXPECT_EQ(ctx.slotFailureText[3], 5504u);
    EXPECT_EQ(ctx.slotFailureText[1], 0u);
    // Slots 0 and 12 belong to SPOOLER, 3 and 4 to TPSD and 9 to TSLIB. The others must hold an
    // empty name, so a shifted table is caught as well.
    const char* owners[16] = {"SPOOLER", "",      "", "TPSD", "TPSD",    "", "", "",
                              "",        "TSLIB", "", "",     "SPOOLER", "", "", ""};
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_STREQ(ctx.slotOwnerName[slot], owners[slot]) << slot;
    }
    EXPECT_EQ(ctx.portRegister[0], 1);
    EXPECT_EQ(ctx.portRegister[1], 2);
    EXPECT_EQ(ctx.portRegister[2], 3);
}

TEST_F(Settings, StartUpReadsTheSettingsFile) {
    StartWith("[Options]\nPrinterCap=3\nPaperSourceCap=5\nUbt=2\n"
              "[Spooler]\nLastJobID=41\n[PrinterStyle]\nPageProtect=1\nIdleInterval=0\n"
              "[Net Servers]\nGDIJobSettings=65707\n[Directory]\nTARGETDIR=C:\\RLQ4X00\n");
    auto& ctx = *Shared();
    EXPECT_EQ(ctx.printerCap, 3u);
    EXPECT_EQ(ctx.paperSourceCap, 5u);
    EXPECT_EQ(ctx.ubtOption, 2u);
    EXPECT_EQ(ctx.lastJobId, 41u);
    EXPECT_EQ(ctx.pageProtectDefault, 1u);
    EXPECT_EQ(ctx.idleInterval, 0u);
    // 65707 is 0x100AB, and the field keeps 0x00AB, which is 171.
    EXPECT_EQ(ctx.gdiJobSettings, 171) << "the low 16 bits of 65707";
    EXPECT_STREQ(ctx.targetDir, "C:\\RLQ4X00");

    StartWith("[Options]\nPrinterCap=0\nPaperSourceCap=5\n");
    EXPECT_EQ(Shared()->paperSourceCap, 0u) << "read only when PrinterCap is not 0";
}

TEST_F(Settings, SpoolDirectoryLosesOneTrailingBackslash) {
    struct Case {
        std::string value;
        std::string dir;
    };
    // One backslash is removed, not all of them, so "C:\A\\" keeps one. The last two rows sit on
    // the limit: 3 + 140 = 143 characters are kept, while 3 + 141 = 144 are refused and replaced
    // as a whole. The stored length must follow the text that ends up in the field, including the
    // replacement.
    const Case cases[] = {
        {"C:\\SPOL\\", "C:\\SPOL"},
        {"\\", ""},
        {"C:\\A\\\\", "C:\\A\\"},
        {"C:\\SPOOL", "C:\\SPOOL"},
        {"C:\\" + std::string(140, 'x'), "C:\\" + std::string(140, 'x')},
        {"C:\\" + std::string(141, 'x'), tslib::REFUSED_DIRECTORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        StartWith("[Spooler]\nSpoolDir=" + c.value + "\n");
        EXPECT_EQ(Shared()->spoolDir, c.dir);
        EXPECT_EQ(Shared()->spoolDirLength, c.dir.size());
    }
}

// Settings the library cannot use as they stand are named in its log; a text
// too long for its field is refused, never cut, and what it reads as then
// makes no path (so no job goes to a directory a part of it names).
TEST_F(Settings, UnusableSettingsAreNamedInTheLog) {
    struct Case {
        const char* name;
        std::string ini; // "-": no settings file at all
        std::vector<std::string> logged;
    };
    // 3 + 200 gives the 203 characters that the expected log lines mention.
    const std::string longDir = "C:\\" + std::string(200, 'x');
    const Case cases[] = {
        {"no settings file", "-", {"C:\\WINNT\\system32\\NQGDI.INI is missing"}},
        {"empty",
         "",
         {"[Printer] PrinterModel is missing; model 64 is used",
          "[Spooler] SpoolDir is missing; \"E:\\Spooltest\" is used",
          "[Directory] TARGETDIR is missing"}},
        {"garbage",
         "\x7f\x01garbage\n==\n[[\n",
         {"[Spooler] SpoolDir is missing", "[Printer] PrinterModel is missing"}},
        {"long spool directory",
         "[Spooler]\nSpoolDir=" + longDir + "\n",
         {"[Spooler] SpoolDir is 203 characters long, more than the 143 it may have: refused"}},
        {"long program directory",
         "[Directory]\nTARGETDIR=" + longDir + "\n",
         {"[Directory] TARGETDIR is 203 characters long"}},
        {"bad numbers",
         "[Printer]\nPrinterModel=sixty-eight\n[Spooler]\nLastJobID=x\n",
         {"[Printer] PrinterModel \"sixty-eight\" is not a number; 64 is used",
          "[Spooler] LastJobID \"x\" is not a number; 1 is used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the old log makes sure a line found below was written for this case and not for
        // an earlier one.
        std::filesystem::remove(root_ / "debug" / "debug.log");
        tslib::DetachProcess();
        if (c.ini == "-") {
            std::filesystem::remove(IniHostPath());
        } else {
            WriteIni(c.ini);
        }
        AttachInProcess();
        std::ifstream in(root_ / "debug" / "debug.log");
        const std::string log(std::istreambuf_iterator<char>(in), {});
        for (const std::string& line : c.logged) {
            // The expected text only has to occur in the log, so a case may give just the
            // beginning of a message.
            EXPECT_NE(log.find("[TSLIB] NQGDI.INI: " + line), std::string::npos) << log;
        }
    }
    // The last case in the table sets no spool directory, so the default must be in force here,
    // with nothing left from the long one tried before.
    EXPECT_STREQ(Shared()->spoolDir, "E:\\Spooltest");
    StartWith("[Spooler]\nSpoolDir=" + longDir + "\n");
    EXPECT_FALSE(tsroot::HostPath(std::string(Shared()->spoolDir) + "\\GDI1.TMP"));
}

TEST_F(Settings, NotificationWordFromItsTwoKeys) {
    struct Case {
        const char* keys;
        DWORD word;
    };
    // JobNotifications fills the upper 16 bits and PrinterNotifications the lower: 5 and 4096
    // (0x1000) give 0x00051000. Reading stops at the first character that is not a digit, so "7x"
    // is 7 and "abc" is 0. In the last row 123456 is 0x1E240; the bit above the lower half is
    // dropped, leaving 0xE240, so it cannot spill into the job half.
    const Case cases[] = {
        {"", 0},
        {"JobNotifications=5\nPrinterNotifications=4096\n", 0x00051000},
        {"JobNotifications=   12  \nPrinterNotifications=\" 3\"\n", 0x000C0003},
        {"JobNotifications=abc\nPrinterNotifications=7x\n", 0x00000007},
        {"JobNotifications=\nPrinterNotifications=+9\n", 0x00000009},
        // A negative number stays in its own half of the word.
        {"JobNotifications=-1\nPrinterNotifications=-2\n", 0xFFFFFFFE},
        {"JobNotifications=2\nPrinterNotifications=-1\n", 0x0002FFFF},
        // At most six characters are read: "1234567" is 123456.
        {"JobNotifications=0\nPrinterNotifications=1234567\n", 123456 & 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StartWith(std::string("[Net Options]\n") + c.keys);
        EXPECT_EQ(GetPrtJobAckSettings(), c.word);
    }
}

TEST_F(Settings, NotificationWordIsWrittenAndReadBack) {
    StartWith("");
    EXPECT_TRUE(SetPrtJobAckSettings(0xFFFF1000));
    EXPECT_EQ(GetPrtJobAckSettings(), 0xFFFF1000u);
    // Each half is written as an unsigned decimal: 0x1000 becomes 4096 and 0xFFFF becomes 65535,
    // not -1.
    EXPECT_EQ(Key("Net Options", "PrinterNotifications"), "4096");
    EXPECT_EQ(Key("Net Options", "JobNotifications"), "65535");
    // Attaching again makes the library take the word from the file, which shows that both keys
    // survive a restart.
    tslib::DetachProcess();
    AttachInProcess();
    EXPECT_EQ(GetPrtJobAckSettings(), 0xFFFF1000u);
}

TEST_F(Settings, ServerCapability) {
    StartWith("");
    struct Case {
        uint32_t printerCap;
        uint32_t paperSourceCap;
        WORD kind;
        DWORD result;
    };
    // For kind 0 the low byte of printerCap goes into the upper half and paperSourceCap into the
    // lower: 0x103 and 5 give 0x00030005. A low byte of 2 leaves the upper half at 0, with or
    // without higher bits. Kind 3 answers 3 whatever the fields hold, and the other kinds tried
    // answer 0.
    const Case cases[] = {
        {2, 5, 0, 5},
        {3, 5, 0, 0x00030005},
        {0x103, 5, 0, 0x00030005},
        {0x102, 5, 0, 5},
        {0xFF, 0, 0, 0x00FF0000},
        {3, 5, 3, 3},
        {0, 0, 3, 3},
        {3, 5, 1, 0},
        {3, 5, 0xFFFF, 0},
    };
    for (const auto& c : cases) {
        Shared()->printerCap = c.printerCap;
        Shared()->paperSourceCap = c.paperSourceCap;
        EXPECT_EQ(GetServerCap(c.kind), c.result)
            << c.printerCap << " " << c.paperSourceCap << " kind " << c.kind;
    }
}

// Uses no fixture, so these two calls have to work without an attached library and must not depend
// on the shared context.
TEST(SettingsTables, ResolutionToCapability) {
    const std::pair<DWORD, DWORD> cases[] = {{0, 1}, {1, 3}, {2, 3},
                                             {3, 2}, {4, 0}, {0xFFFFFFFF, 0}};
    for (auto [resolution, cap] : cases) {
        EXPECT_EQ(JobRes2PrtCap(resolution), cap) << resolution;
    }
    EXPECT_EQ(GetTotalPortNumber(), 3);
}

TEST_F(Settings, DirectoryKinds) {
    std::string target = "C:\\" + std::string(140, 'T'); // 143 characters, the most kept
    StartWith("[Directory]\nTARGETDIR=" + target + "\n[Spooler]\nSpoolDir=C:\\SPOOL\\\n");
    struct Case {
        WORD kind;
        std::string path;
    };
    // Kind 5 is the longest result: 143 characters, 5 for "\HELP" and the terminating zero make
    // 149 bytes, just within 150. Kinds outside 1 to 5 fall back to the program directory.
    const Case cases[] = {
        {1, target},
        {2, "C:\\SPOOL"},
        {3, "C:\\WINNT"},
        {4, "C:\\WINNT\\system32"},
        {5, target + "\\HELP"},
        {0, target},
        {6, target},
        {0xFFFF, target},
    };
    for (const auto& c : cases) {
        char buffer[160];
        // The buffer is ten bytes larger than the 150 the call may use. Filling it with a marker
        // first makes a write past that limit visible in the last ten bytes.
        std::memset(buffer, '#', sizeof buffer);
        GetTSFWDirPath(c.kind, buffer);
        EXPECT_EQ(std::string(buffer), c.path) << c.kind;
        EXPECT_EQ(std::string(buffer + 150, 10), std::string(10, '#')) << "wrote past 150 bytes";
    }
}

TEST_F(Settings, JobSettingsKeys) {
    StartWith("[PrinterStyle]\nIdleInterval=7\n");
    struct Case {
        DWORD kind;
        DWORD value;
        DWORD result;
        const char* gdiJobSettings;
        const char* idleInterval;
        DWORD queried;
    };
    // The rows depend on their order, because the file is not reset between them. Kind 3 stores
    // the low 16 bits, and bit 16 sets IdleInterval to 0 instead of 15: 0x1002A gives 42 and 0.
    // Kinds 2 and 0 change nothing and return their own kind, so their rows repeat the values left
    // by 0xFFFF. The starting interval of 7 shows that the first row really writes the key.
    const Case cases[] = {
        {3, 0x80, TRUE, "128", "15", 0x80},       {3, 0x1002A, TRUE, "42", "0", 0x2A},
        {3, 0xFFFF, TRUE, "65535", "15", 0xFFFF}, {2, 0x80, 2, "65535", "15", 0xFFFF},
        {0, 0x12, 0, "65535", "15", 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(SetJobSettings(c.kind, c.value), c.result);
        EXPECT_EQ(Key("Net Servers", "GDIJobSettings"), c.gdiJobSettings);
        EXPECT_EQ(Key("PrinterStyle", "IdleInterval"), c.idleInterval);
        EXPECT_EQ(QueryJobSettings(3), c.queried);
        EXPECT_EQ(QueryJobSettings(0), 0u);
    }
}

TEST_F(Settings, JobNumbersWrapAtTheLargestPositiveNumber) {
    struct Case {
        const char* lastJobId;
        DWORD next;
    };
    // The next number is the last one plus 1. A negative number, or the largest positive one,
    // starts again at 1, so the numbers handed out stay positive.
    const Case cases[] = {
        {"5", 6}, {"0", 1}, {"-5", 1}, {"2147483646", 2147483647}, {"2147483647", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastJobId);
        StartWith(std::string("[Spooler]\nLastJobID=") + c.lastJobId + "\n");
        EXPECT_EQ(AcquireAJobID(), c.next);
        EXPECT_EQ(Key("Spooler", "LastJobID"), std::to_string(c.next));
    }
    // The table ends with a wrap to 1, and counting must go on from there without another
    // start-up.
    EXPECT_EQ(AcquireAJobID(), 2u);
}

TEST_F(Settings, PageProtectPrintPriorityAndPrinterType) {
    StartWith("[PrinterStyle]\nPageProtect=0\n");
    EXPECT_TRUE(SetPageProtect(1));
    EXPECT_EQ(GetPageProtect(), 1u);
    EXPECT_EQ(Key("PrinterStyle", "PageProtect"), "1");
    EXPECT_EQ(Shared()->pageProtectDefault, 0u) << "in force until the next job start";

    EXPECT_EQ(GetPrintPri(), 1u);
    EXPECT_TRUE(SetPrintPri(3));
    EXPECT_EQ(GetPrintPri(), 3u);

    EXPECT_EQ(GetPrinterType(), 64);
    // The file is changed without attaching again, so 68 can come only from a new read. That read
    // also updates configuredModel in the shared context.
    WritePrivateProfileStringA("Printer", "PrinterModel", "68", Shared()->iniPath);
    EXPECT_EQ(GetPrinterType(), 68) << "read at every call";
    EXPECT_EQ(Shared()->configuredModel, 68);
    // This answer comes from detectedModel, not from the configured one: it is still 0 although
    // the settings now say 68.
    EXPECT_EQ(SPOOLER_GetLocalPrinterID(), 0u);
    Shared()->detectedModel = 70;
    EXPECT_EQ(SPOOLER_GetLocalPrinterID(), 70u);
}

// "C:\SPOOL\SPOOL" + 1 to 4 upper-case hexadecimal digits + ".TMP"
bool IsSpoolName(const std::string& name) {
    const std::string head = "C:\\SPOOL\\SPOOL";
    const std::string tail = ".TMP";
    // The length test demands at least one character between head and tail, and it also keeps the
    // subtraction below from going under zero. Passing 0 to rfind allows a match at the very start
    // only.
    if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 ||
        name.substr(name.size() - tail.size()) != tail) {
        return false;
    }
    std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    return digits.size() <= 4 && digits.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST_F(Settings, UniqueFileNamesAreReservedByCreatingTheFile) {
    StartWith("[Spooler]\nSpoolDir=C:\\SPOOL\n");
    char first[160];
    char second[160];
    // Here -1 means success and 0 means failure. The second call must find another name because
    // the first file already exists.
    ASSERT_EQ(GetUniqueFileName(first), -1);
    ASSERT_EQ(GetUniqueFileName(second), -1);
    EXPECT_TRUE(IsSpoolName(first)) << first;
    EXPECT_TRUE(IsSpoolName(second)) << second;
    EXPECT_STRNE(first, second);
    EXPECT_NE(GetFileAttributesA(first), INVALID_FILE_ATTRIBUTES) << "the name is taken";
    EXPECT_NE(GetFileAttributesA(second), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Settings, UniqueFileNameGivesUpWhenTheDirectoryTakesNoFiles) {
    StartWith("[Spooler]\nSpoolDir=C:\\NO\\SUCH\\DIR\n");
    // The buffer starts with other text to show that a failed call empties it, so the caller is
    // not left with an old path.
    char path[160] = "junk";
    EXPECT_EQ(GetUniqueFileName(path), 0);
    EXPECT_STREQ(path, "");
}

TEST_F(Settings, LoadFailsWithoutThePortLibrary) {
    tsuser::ClearMessageBoxLog();
    // The resolver finds no port library, so attaching must fail, show one box and leave neither a
    // shared context nor its map file behind.
    tslib::SetPortLibraryResolver([](const char*) -> void* { return nullptr; });
    EXPECT_FALSE(tslib::AttachProcess(nullptr));
    EXPECT_EQ(Shared(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(MapFile()));
    ASSERT_EQ(tsuser::MessageBoxLog().size(), 1u);
    EXPECT_NE(tsuser::MessageBoxLog()[0].type & MB_ICONEXCLAMATION, 0u);
}

} // namespace
