/*
 * Reads single keys of the settings file and logs those that cannot be used as they stand. IniText
 * makes the raw read and tells an absent key from an empty one; IniNumber and IniField build on it
 * and put a fallback or the refusal text in place of an unusable value. CheckSettingsFile only
 * logs and gives nothing back.
 */
#include "ini_checks.h"

#include "library_log.h"
#include "nqgdi_ini.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace tslib {
namespace {

constexpr char kSubject[] = "NQGDI.INI";
// Read room well beyond every field, so that a text too long is seen whole.
constexpr DWORD kReadRoom = 4096;
// The default that no key can hold: it tells an absent key from an empty one.
constexpr char kAbsent[] = "\x01";

std::string KeyName(const char* section, const char* key) {
    return std::string("[") + section + "] " + key;
}

// Only the first character after blanks and one sign counts: "12abc" passes, "- 5" does not. For
// empty or blank text i is npos, which fails the size test.
bool HoldsNumber(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

} // namespace

std::optional<std::string> IniText(const char* section, const char* key, const char* iniPath) {
    std::vector<char> text(kReadRoom, '\0');
    GetPrivateProfileStringA(section, key, kAbsent, text.data(), kReadRoom, iniPath);
    std::string value(text.data());
    if (value == kAbsent) {
        return std::nullopt;
    }
    return value;
}

int IniNumber(const char* section, const char* key, int fallback, const char* iniPath) {
    const std::optional<std::string> text = IniText(section, key, iniPath);
    if (!text) {
        return fallback;
    }
    // GetPrivateProfileIntA gives no sign that a text was not a number, so the text is checked
    // before the second read.
    if (!HoldsNumber(*text)) {
        LogLine(kSubject, KeyName(section, key) + " \"" + *text + "\" is not a number; " +
                              std::to_string(fallback) + " is used");
        return fallback;
    }
    return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, iniPath));
}

std::string IniField(const char* section, const char* key, const char* fallback, size_t room,
                     bool logMissing, const char* iniPath) {
    const std::optional<std::string> text = IniText(section, key, iniPath);
    if (!text) {
        if (logMissing) {
            LogLine(kSubject, KeyName(section, key) + " is missing; \"" + fallback + "\" is used");
        }
        return fallback;
    }
    // The terminator needs a byte too: with room 144, 143 characters pass and 144 are refused. An
    // empty text is returned as it is, not replaced by the fallback.
    if (text->size() >= room) {
        LogLine(kSubject, KeyName(section, key) + " is " + std::to_string(text->size()) +
                              " characters long, more than the " + std::to_string(room - 1) +
                              " it may have: refused, shorten it");
        return REFUSED_DIRECTORY;
    }
    return *text;
}

void CheckSettingsFile(const char* iniPath) {
    namespace ini = nqgdi_ini;
    if (GetFileAttributesA(iniPath) == INVALID_FILE_ATTRIBUTES) {
        LogLine(kSubject, std::string(iniPath) + " is missing; every setting takes its default");
        return;
    }
    if (!IniText(ini::Printer::Section, ini::Printer::PrinterModel, iniPath)) {
        LogLine(kSubject, KeyName(ini::Printer::Section, ini::Printer::PrinterModel) +
                              " is missing; model 64 is used");
    } else {
        // Called for its log line alone; the number is dropped.
        IniNumber(ini::Printer::Section, ini::Printer::PrinterModel, 64, iniPath);
    }
}

} // namespace tslib
