// The library's log: one line per event a user may need to trace (a page that
// did not print and why, a setting that could not be used), written with
// OutputDebugString as "[TSLIB] subject: text". The subject is what the line
// is about: a job file's name, or "NQGDI.INI".
#pragma once

#include <string_view>

namespace tslib {

void LogLine(std::string_view subject, std::string_view text);

} // namespace tslib
