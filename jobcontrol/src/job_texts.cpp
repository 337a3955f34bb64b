/*
 * Builds the time and size texts of a job. The plain functions fetch the user's pattern,
 * designators or separator and hand them to the With variants, which do the formatting from their
 * arguments; the exception is a malformed time pattern, for which the locale's own time format is
 * used.
 */
#include "job_texts.h"

#include <ctime>
#include <string>

#include "resource_ids.h"
#include "winprofile.h"

namespace tsncp {

// Walks the pattern once, replacing letter pairs and copying other characters. Upper-casing comes
// first, so "h:mm tt" and "H:MM TT" mean the same; at 13:05 with designators AM and PM both give
// "1:05 PM".
CString FormatJobTimeWith(DWORD time, CString pattern, CString morning, CString afternoon) {
    const time_t when = static_cast<time_t>(time);
    tm local{};
    localtime_r(&when, &local);
    pattern.MakeUpper();
    char buf[8];
    // TT alone decides between the 12-hour and 24-hour clock; a single or double H only sets the
    // padding.
    const bool twelve = pattern.Find("TT") >= 0;
    if (!twelve) {
        morning.Empty();
        afternoon.Empty();
    }
    // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour = twelve ? (local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12) : local.tm_hour;
    // An empty morning text suppresses the afternoon one too.
    const CString designator = morning.IsEmpty()    ? CString()
                               : local.tm_hour < 12 ? morning
                                                    : afternoon;
    auto two = [&buf](int v) {
        std::snprintf(buf, sizeof buf, "%02d", v);
        return CString(buf);
    };
    CString out;
    const std::string& p = pattern.str();
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        const bool pair = i + 1 < p.size() && p[i + 1] == c;
        if (c == 'H') {
            out += pair ? two(hour) : CString(std::to_string(hour));
            i += pair ? 1 : 0;
        } else if (c == 'M' || c == 'S' || c == 'T') {
            if (!pair) {
                char standard[64] = {};
                std::strftime(standard, sizeof standard, "%X", &local);
                // Whatever has been built so far is dropped, so the two formats never mix.
                return CString(standard);
            }
            out += c == 'M' ? two(local.tm_min) : c == 'S' ? two(local.tm_sec) : designator;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

CString FormatJobTime(DWORD time) {
    CString pattern, morning, afternoon;
    pattern.LoadString(kIdsTimePattern);
    morning.LoadString(kIdsMorning);
    afternoon.LoadString(kIdsAfternoon);
    return FormatJobTimeWith(time, pattern, morning, afternoon);
}

CString FormatByteSizeWith(DWORD size, const char* separator) {
    const std::string digits = std::to_string(size);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left, this one included, are a multiple
        // of three: 1234567 gets one before 2 and before 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += separator;
        }
        out += digits[i];
    }
    return CString(out + " bytes");
}

CString FormatByteSize(DWORD size) {
    char separator[2] = {}; // room for one character, as the setting is read
    GetProfileStringA("intl", "sThousand", ",", separator, sizeof separator);
    return FormatByteSizeWith(size, separator);
}

} // namespace tsncp
