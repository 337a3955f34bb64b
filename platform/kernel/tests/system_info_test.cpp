// The fixed machine: locale texts and their buffer rules, disk space of a drive of the root.
#include "temp_root.h"
#include "winkernel.h"
#include "winsysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Lengths count the NUL: the one-character decimal separator gives 2, and the eight-character
// short date pattern gives 9. A size of 0 with no buffer asks only for the length needed.
TEST(SystemInfoTest, LocaleTextsKeepTheBufferRules) {
    char buffer[16];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, ".");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 9);
    // Clears the last error so that the check below cannot pass on a leftover value.
    SetLastError(0);
    // Eight bytes would hold the text but not its NUL, so the call must fail.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLocaleInfoA(0x0407, LOCALE_SDECIMAL, buffer, sizeof buffer), 0);
    WCHAR wide[8];
    EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_STHOUSAND, wide, 8), 2);
    EXPECT_EQ(wide[0], u',');
    // The low byte is the major version and the next one the minor, so this is 5.0; the clear top
    // bit below marks the NT family.
    EXPECT_EQ(GetVersion() & 0xFFFF, 0x0005u);
    EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
}

// The country comes from TS_LOCALE_COUNTRY. Zero, 1000 and text with a non-digit fall back to "1",
// and LOCALE_NOUSEROVERRIDE passes over the user's setting.
TEST(SystemInfoTest, TheUsersCountryIsWhatATestSets) {
    struct Case {
        const char* set; // nullptr: unset
        LCTYPE type;
        const char* want;
    };
    const Case cases[] = {
        {nullptr, LOCALE_ICOUNTRY, "1"},
        {"49", LOCALE_ICOUNTRY, "49"},
        {"49", LOCALE_ICOUNTRY | LOCALE_NOUSEROVERRIDE, "1"},
        {"0", LOCALE_ICOUNTRY, "1"},
        {"1000", LOCALE_ICOUNTRY, "1"},
        {"4x", LOCALE_ICOUNTRY, "1"},
    };
    for (const Case& c : cases) {
        // The environment outlives each row, so every row sets or clears the variable itself and
        // inherits nothing from the one before.
        if (c.set != nullptr)
            ::setenv("TS_LOCALE_COUNTRY", c.set, 1);
        else
            ::unsetenv("TS_LOCALE_COUNTRY");
        char buffer[8] = {};
        EXPECT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, c.type, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, c.want) << (c.set ? c.set : "unset");
    }
    ::unsetenv("TS_LOCALE_COUNTRY");
}

class DiskSpaceTest : public TempRoot {};

TEST_F(DiskSpaceTest, DiskSpaceOfADriveOfTheRootAndNoneOfAMissingOne) {
    std::filesystem::create_directories(root_ / "C");
    ::setenv("TS_DISK_FREE_MB", "64", 1);
    DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &spc, &bps, &freeClusters, &total));
    ::unsetenv("TS_DISK_FREE_MB");
    // The cast widens the product to 64 bits before multiplying, so a large disk could not
    // overflow a DWORD.
    EXPECT_EQ(static_cast<uint64_t>(spc) * bps * freeClusters, 64ull << 20);
    EXPECT_GE(total, freeClusters);
    SetLastError(0);
    // The root has no directory for drive Q, so the path is reported as not found.
    EXPECT_FALSE(GetDiskFreeSpaceA("Q:\\", &spc, &bps, &freeClusters, &total));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

} // namespace
