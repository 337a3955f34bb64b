// NQGDI.INI as the first process reads it at start-up: a key that the
// installation writes and that is missing, a number key that holds no
// number, and a text longer than its field each get a line in the library's
// log that names the key ("NQGDI.INI: [Spooler] SpoolDir ..."). A text too
// long for its field is refused, never cut.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tslib {

// What a refused directory reads as: no path can be made of it (it holds
// characters no Windows path may hold), so nothing is stored in a directory
// that only a part of the setting names.
inline constexpr char REFUSED_DIRECTORY[] = "<refused: see the library's log>";

// The text of a key, nullopt when absent.
std::optional<std::string> IniText(const char* section, const char* key, const char* iniPath);

// A number key: its value, or fallback when absent or not a number (the
// latter logged). Leading blanks and a sign are taken, as the reads of the
// settings take them.
int IniNumber(const char* section, const char* key, int fallback, const char* iniPath);

// A text key for a field of `room` bytes (its terminator included): the text,
// fallback when absent (logged when `logMissing`), REFUSED_DIRECTORY with a
// line in the log when it does not fit.
std::string IniField(const char* section, const char* key, const char* fallback, size_t room,
                     bool logMissing, const char* iniPath);

// Lines for a settings file that is missing, and for a missing PrinterModel.
void CheckSettingsFile(const char* iniPath);

} // namespace tslib
