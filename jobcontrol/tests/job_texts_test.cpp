// The job's time and size texts, and the setting texts' string ids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "job_texts.h"
#include "ts_job.h"

namespace {

TEST(JobTexts, ByteSizeGroupsOfThree) {
    const struct {
        DWORD size;
        const char* separator;
        const char* text;
    } cases[] = {
        {1234567, ",", "1,234,567 bytes"},
        {999, ",", "999 bytes"},
        {0, ",", "0 bytes"},
        {1000, ".", "1.000 bytes"},
        {123456, ",", "123,456 bytes"},
        {4294967295u, ",", "4,294,967,295 bytes"},
        {1234567, "", "1234567 bytes"}, // an empty separator keeps every digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tsncp::FormatByteSizeWith(c.size, c.separator), c.text) << c.size;
    }
}

DWORD At(int hour, int minute, int second) {
    return static_cast<DWORD>(1700006400 + hour * 3600 + minute * 60 + second); // a UTC midnight
}

TEST(JobTexts, TimeOfDayByPattern) {
    setenv("TZ", "UTC", 1);
    tzset();
    const struct {
        DWORD time;
        const char* pattern;
        const char* text;
    } cases[] = {
        {At(14, 5, 9), "HH:MM:SS TT", "02:05:09 PM"},
        {At(12, 30, 0), "H:MM TT", "12:30 PM"},
        {At(9, 5, 0), "H:MM TT", "9:05 AM"},
        {At(0, 7, 0), "HH:MM TT", "12:07 AM"},
        {At(14, 5, 9), "HH:MM:SS", "14:05:09"}, // no TT: 24 hours, no designator
        {At(9, 5, 0), "h.mm", "9.05"},          // the pattern is read in upper case
        {At(14, 5, 9), "H:M", "14:05:09"},      // a lone M: the locale's standard text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tsncp::FormatJobTimeWith(c.time, c.pattern, "AM", "PM"), c.text) << c.pattern;
    }
}

TEST(JobTexts, SettingTextIds) {
    EXPECT_EQ(CTSJob::JobOption1Text(0), 7019u);
    EXPECT_EQ(CTSJob::JobOption1Text(3), 7006u);
    EXPECT_EQ(CTSJob::JobOption2Text(1), 7012u);
    EXPECT_EQ(CTSJob::JobOption2Text(4), 7019u);
    EXPECT_EQ(CTSJob::DensityText(2), 7009u);
    EXPECT_EQ(CTSJob::DensityText(5), 7009u);
    EXPECT_EQ(CTSJob::DensityText(0), 7007u);
    EXPECT_EQ(CTSJob::DensityText(4), 7011u);
}

} // namespace
