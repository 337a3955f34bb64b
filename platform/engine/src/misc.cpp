// Last error, local time and text conversion.
#include "ts_engine.h"

#include <ctime>
#include <mutex>

namespace {

// Each thread has its own value, so one thread's failure does not overwrite another's.
thread_local ULONG lastError = 0;

// Guards fixedTime, which tests may set while other threads read the time.
std::mutex timeMutex;
std::optional<ENG_TIME_FIELDS> fixedTime;

} // namespace

extern "C" VOID APIENTRY EngSetLastError(ULONG iError) {
    lastError = iError;
}

extern "C" ULONG APIENTRY EngGetLastError() {
    return lastError;
}

extern "C" VOID APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
    if (ptf == nullptr) {
        return;
    }
    {
        std::lock_guard lock(timeMutex);
        // A time that was set is returned as it stands, without a range check or advancing.
        if (fixedTime) {
            *ptf = *fixedTime;
            return;
        }
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // The C library counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    ptf->usYear = static_cast<USHORT>(local.tm_year + 1900);
    ptf->usMonth = static_cast<USHORT>(local.tm_mon + 1);
    ptf->usDay = static_cast<USHORT>(local.tm_mday);
    ptf->usHour = static_cast<USHORT>(local.tm_hour);
    ptf->usMinute = static_cast<USHORT>(local.tm_min);
    ptf->usSecond = static_cast<USHORT>(local.tm_sec);
    // Division drops the rest, so 999999999 nanoseconds give 999 and not 1000.
    ptf->usMilliseconds = static_cast<USHORT>(now.tv_nsec / 1000000);
    ptf->usWeekday = static_cast<USHORT>(local.tm_wday);
}

extern "C" VOID APIENTRY EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                                                PULONG BytesInUnicodeString, PCHAR MultiByteString,
                                                ULONG BytesInMultiByteString) {
    // Stays 0 when either string is NULL, and that count is still reported.
    ULONG n = 0;
    if (UnicodeString != nullptr && MultiByteString != nullptr) {
        // Whole characters only: 7 bytes leave room for 3. Text that does not fit is cut off, and
        // no terminator is added.
        ULONG room = MaxBytesInUnicodeString / sizeof(WCHAR);
        n = BytesInMultiByteString < room ? BytesInMultiByteString : room;
        for (ULONG i = 0; i < n; ++i) {
            // Each byte becomes the code point of the same value. Going through unsigned char
            // keeps 0xE9 at U+00E9 where char is signed, instead of extending the sign to 0xFFE9.
            UnicodeString[i] = static_cast<WCHAR>(static_cast<unsigned char>(MultiByteString[i]));
        }
    }
    if (BytesInUnicodeString != nullptr) {
        *BytesInUnicodeString = n * sizeof(WCHAR);
    }
}

extern "C" VOID APIENTRY EngUnicodeToMultiByteN(PCHAR MultiByteString,
                                                ULONG MaxBytesInMultiByteString,
                                                PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                                ULONG BytesInUnicodeString) {
    ULONG n = 0;
    if (UnicodeString != nullptr && MultiByteString != nullptr) {
        ULONG chars = BytesInUnicodeString / sizeof(WCHAR);
        n = chars < MaxBytesInMultiByteString ? chars : MaxBytesInMultiByteString;
        for (ULONG i = 0; i < n; ++i) {
            WCHAR c = UnicodeString[i];
            // The reverse mapping covers code units up to 0xFF; a surrogate pair turns into two
            // question marks.
            MultiByteString[i] = static_cast<char>(c <= 0xFF ? c : u'?');
        }
    }
    if (BytesInMultiByteString != nullptr) {
        *BytesInMultiByteString = n;
    }
}

namespace tsengine {

void SetLocalTime(std::optional<ENG_TIME_FIELDS> time) {
    std::lock_guard lock(timeMutex);
    // An empty optional returns EngQueryLocalTime to the system clock.
    fixedTime = time;
}

} // namespace tsengine
