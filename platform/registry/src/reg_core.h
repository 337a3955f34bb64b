// The registry calls on UTF-8 names and stored data; the A and W entry points wrap these.
#pragma once

#include "hive.h"
#include "winreg.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsreg {

using OptText = std::optional<std::string>; // nullopt stands for a NULL pointer

LONG OpenOrCreate(HKEY parent, const OptText& sub, REGSAM access, bool create, PHKEY out,
                  LPDWORD disposition);
// RegOpenKey and RegCreateKey: hKey itself for an empty subkey.
LONG OpenOrCreateSimple(HKEY parent, const OptText& sub, bool create, PHKEY out);
LONG Close(HKEY key);
LONG DeleteKey(HKEY parent, const OptText& sub);

// A copy of a key's subkey names and values, for enumeration. need: the
// access right the handle must hold.
struct KeyContents {
    std::vector<std::string> subkeys;
    std::vector<Value> values;
};
LONG ReadKey(HKEY key, REGSAM need, KeyContents& out);

LONG QueryValue(HKEY key, const OptText& name, Value& out);
LONG SetValue(HKEY key, const OptText& name, DWORD type, std::vector<uint8_t> data);
LONG DeleteValue(HKEY key, const OptText& name);

bool IsStringType(DWORD type);

// Copies a value's data out as RegQueryValueEx does: no buffer asks for the
// size, a buffer too small gives ERROR_MORE_DATA with the size needed.
LONG CopyData(std::span<const uint8_t> data, LPBYTE out, LPDWORD cb);

// Copies a name with its terminator into out of *cch characters; *cch then
// holds the length without the terminator, or on ERROR_MORE_DATA the size needed.
template <class Ch> LONG CopyName(std::basic_string_view<Ch> name, Ch* out, LPDWORD cch) {
    if (out == nullptr || cch == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (*cch < name.size() + 1) {
        *cch = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    name.copy(out, name.size());
    out[name.size()] = 0;
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// RegEnumKeyEx's class and time: no class is kept, the time is 0.
template <class Ch> void NoClass(Ch* cls, LPDWORD cch, PFILETIME time) {
    if (cls != nullptr && cch != nullptr && *cch > 0) {
        cls[0] = 0;
    }
    if (cch != nullptr) {
        *cch = 0;
    }
    if (time != nullptr) {
        *time = FILETIME{0, 0};
    }
}

} // namespace tsreg
