// FILETIME, SYSTEMTIME and DOS date conversions, and the wall clock.
#include <sys/stat.h>

#include <chrono>

#include "file_object.h"
#include "file_time.h"

namespace tskernel {
namespace {

// Converts between timespec, FILETIME, SYSTEMTIME and packed DOS values, and reads the wall clock.
// Conversions pass through one uint64_t count of 100 ns units since 1601, which Value and
// FromValue join and split. ToSystemTime and SystemTimeToFileTime cut that count into days and a
// time of day, and the two civil-date helpers turn days into dates and back. No state is kept
// between calls; local time depends on the host's time zone settings, read through localtime_r.
constexpr uint64_t kUnixEpoch = 116444736000000000ULL; // 1970-01-01 in FILETIME units
constexpr uint64_t kPerSecond = 10000000ULL;
constexpr uint64_t kPerDay = kPerSecond * 86400;

uint64_t Value(const FILETIME& ft) {
    return (uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
}

FILETIME FromValue(uint64_t v) {
    return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFF), static_cast<DWORD>(v >> 32)};
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as months 10 and 11 of the previous year, so a leap day falls at
    // the end of the counted year. For 1601-01-01 this gives y = 1600, era 4, yoe 0 and doy 306,
    // and the result is 4 * 146097 + 306 - 719468 = -134774.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to get the floor;
    // that keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Any five months in a row from March or August have 153 days, so (153 * month + 2) / 5 gives
    // the days before a month counted from March = 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take out the leap days before dividing by 365. On the last day of an era, doe
    // = 146096, this is (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400,
    // one year too many.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(unsigned y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

SYSTEMTIME ToSystemTime(uint64_t v) {
    // The count is unsigned, so days is never negative and the weekday remainder below stays
    // within 0 (Sunday) to 6.
    const int64_t days = static_cast<int64_t>(v / kPerDay); // days since 1601-01-01
    uint64_t rest = v % kPerDay;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days + DaysFromCivil(1601, 1, 1), y, m, d);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    st.wHour = static_cast<WORD>(rest / (kPerSecond * 3600));
    rest %= kPerSecond * 3600;
    st.wMinute = static_cast<WORD>(rest / (kPerSecond * 60));
    rest %= kPerSecond * 60;
    st.wSecond = static_cast<WORD>(rest / kPerSecond);
    st.wMilliseconds = static_cast<WORD>((rest % kPerSecond) / 10000);
    return st;
}

uint64_t Now() {
    struct timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    return Value(ToFileTime(t));
}

int64_t LocalOffsetSeconds(uint64_t utc) {
    // The offset is looked up for the given instant, not for the present, so daylight saving time
    // follows the date being converted. tm_gmtoff is in seconds, positive east of UTC.
    time_t secs =
        static_cast<time_t>((static_cast<int64_t>(utc) - static_cast<int64_t>(kUnixEpoch)) /
                            static_cast<int64_t>(kPerSecond));
    struct tm local {};
    if (localtime_r(&secs, &local) == nullptr) {
        return 0;
    }
    return local.tm_gmtoff;
}

} // namespace

FILETIME ToFileTime(const struct timespec& t) {
    // Nanoseconds below 100 are dropped: 1 s and 250 ns after 1970 gives 116444736010000002. Times
    // before 1601 have no FILETIME value here and become 0.
    int64_t v = static_cast<int64_t>(kUnixEpoch) + static_cast<int64_t>(t.tv_sec) * 10000000 +
                t.tv_nsec / 100;
    return FromValue(v < 0 ? 0 : static_cast<uint64_t>(v));
}

} // namespace tskernel

using namespace tskernel;

BOOL WINAPI GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME lastAccess,
                        LPFILETIME lastWrite) {
    auto file = Lookup<OpenFile>(handle);
    if (!file) {
        return FALSE;
    }
    struct stat st {};
    if (::fstat(file->descriptor->fd, &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (creation != nullptr) {
        *creation = ToFileTime(st.st_mtim);
    }
    if (lastAccess != nullptr) {
        *lastAccess = ToFileTime(st.st_atim);
    }
    if (lastWrite != nullptr) {
        *lastWrite = ToFileTime(st.st_mtim);
    }
    return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
    // Values with the top bit set, 2^63 and above, are refused before any conversion.
    if (ft == nullptr || st == nullptr || (ft->dwHighDateTime & 0x80000000) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *st = ToSystemTime(Value(*ft));
    return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
    // The month is checked before the day because DaysInMonth indexes its table with m - 1. The
    // year limit keeps the result below 2^63, so FileTimeToSystemTime accepts what this produces.
    // wDayOfWeek is not read.
    if (st == nullptr || ft == nullptr || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 ||
        st->wMonth > 12 || st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) ||
        st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - DaysFromCivil(1601, 1, 1);
    uint64_t v =
        static_cast<uint64_t>(days) * kPerDay +
        (uint64_t{st->wHour} * 3600 + uint64_t{st->wMinute} * 60 + st->wSecond) * kPerSecond +
        uint64_t{st->wMilliseconds} * 10000;
    *ft = FromValue(v);
    return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
    if (ft == nullptr || local == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint64_t v = Value(*ft);
    // The sum is signed so that a zone west of UTC can take a time near 1601 below zero, which is
    // then stored as 0.
    int64_t shifted =
        static_cast<int64_t>(v) + LocalOffsetSeconds(v) * static_cast<int64_t>(kPerSecond);
    *local = FromValue(shifted < 0 ? 0 : static_cast<uint64_t>(shifted));
    return TRUE;
}

BOOL WINAPI FileTimeToDosDateTime(const FILETIME* ft, LPWORD dosDate, LPWORD dosTime) {
    if (ft == nullptr || dosDate == nullptr || dosTime == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SYSTEMTIME st = ToSystemTime(Value(*ft));
    // The DOS year field has seven bits counted from 1980, so 2107 is the last year that fits.
    // Seconds are stored halved: 2024-03-15 13:45:31 packs to date 22639 and time 28079, which
    // reads back as second 30.
    if (st.wYear < 1980 || st.wYear > 2107) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *dosDate = static_cast<WORD>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
    *dosTime = static_cast<WORD>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    return TRUE;
}

void WINAPI GetSystemTime(LPSYSTEMTIME st) {
    if (st != nullptr) {
        *st = ToSystemTime(Now());
    }
}

void WINAPI GetLocalTime(LPSYSTEMTIME st) {
    if (st != nullptr) {
        // The clock is read once, so the offset belongs to the same instant as the time. A
        // negative offset wraps when cast to unsigned, and the addition wraps back, which amounts
        // to a subtraction.
        uint64_t now = Now();
        *st = ToSystemTime(now + static_cast<uint64_t>(LocalOffsetSeconds(now) *
                                                       static_cast<int64_t>(kPerSecond)));
    }
}
