/*
 * Checks the tick count, Sleep and the conversions between system time, file time and DOS dates.
 * The first test runs on a virtual clock that Sleep moves forward, so long waits cost no real
 * time. The second sends a table of dates to file time and back, then to DOS form, and ends with
 * rejected input and a loose check of the current time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ts_clock.h"
#include "winkernel.h"

namespace {

TEST(Time, TickCountAndSleepOnTheVirtualClock) {
    tsclock::UseVirtual(1000);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GetTickCount(), 1000u);
    Sleep(15000);
    EXPECT_EQ(GetTickCount(), 16000u);
    Sleep(20000);
    EXPECT_EQ(GetTickCount(), 36000u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Starts 16 ms before the 32-bit limit: 0xFFFFFFF0 + 0x20 = 0x100000010, of which the low 32
    // bits are 0x10.
    tsclock::UseVirtual(0xFFFFFFF0u);
    Sleep(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u) << "wraps like the Windows tick count";
    // The clock choice outlasts this test, so later tests in the process need it put back.
    tsclock::UseReal();
}

// Leaves wDayOfWeek at 0; SystemTimeToFileTime ignores it, and the conversion back fills it in.
SYSTEMTIME Date(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
    SYSTEMTIME st{};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wSecond = s;
    st.wMilliseconds = ms;
    return st;
}

TEST(Time, SystemTimeFileTimeAndDosDates) {
    // A DOS date packs year - 1980, month and day; a DOS time packs hour, minute and seconds
    // halved, so 58 and 59 both give 29. The year has seven bits, which makes 1980 + 127 = 2107
    // the last one that fits.
    const struct {
        SYSTEMTIME st;
        uint64_t fileTime;
        WORD dayOfWeek;
        bool dosOk;
        WORD dosDate;
        WORD dosTime;
    } cases[] = {
        {Date(1601, 1, 1), 0, 1, false, 0, 0},
        {Date(1970, 1, 1), 116444736000000000ULL, 4, false, 0, 0},
        {Date(1980, 1, 1), 119600064000000000ULL, 2, true, 0x0021, 0},
        {Date(2000, 2, 29, 23, 59, 58, 500), 125963423985000000ULL, 2, true,
         (20 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29},
        {Date(2107, 12, 31, 23, 59, 59), 0, 6, true, (127 << 9) | (12 << 5) | 31,
         (23 << 11) | (59 << 5) | 29},
        {Date(2108, 1, 1), 0, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay);
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        uint64_t value = (uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
        // A file time of 0 in the table means "not compared", except for 1601, where 0 is the true
        // value.
        if (c.fileTime != 0 || c.st.wYear == 1601) {
            EXPECT_EQ(value, c.fileTime);
        }
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        if (c.st.wYear != 2108) {
            EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
        }
        WORD date = 0, time = 0;
        EXPECT_EQ(FileTimeToDosDateTime(&ft, &date, &time) != 0, c.dosOk);
        if (c.dosOk) {
            EXPECT_EQ(date, c.dosDate);
            EXPECT_EQ(time, c.dosTime);
        }
    }
    // In turn: no leap day in 2001, month 13, hour 24, and a day before file times begin.
    for (SYSTEMTIME bad :
         {Date(2001, 2, 29), Date(2000, 13, 1), Date(2000, 1, 1, 24), Date(1600, 12, 31)}) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // With the top bit set the value is negative as a signed 64-bit number.
    FILETIME negative{0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&negative, &st));

    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2020);
    FILETIME ftNow{}, localNow{};
    SystemTimeToFileTime(&now, &ftNow);
    EXPECT_TRUE(FileTimeToLocalFileTime(&ftNow, &localNow));
    GetLocalTime(&st);
    EXPECT_GE(st.wYear, 2020);
}

} // namespace
