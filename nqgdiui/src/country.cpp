#include "country.h"

#include <windows.h>

#include <cstdlib>

namespace nqgdiui {

// The user's locale override as the control panel keeps it
// (HKEY_CURRENT_USER\Control Panel\International "iCountry"); 1 when none.
int UserCountryCode() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 1;
    char text[16] = {};
    DWORD size = sizeof text - 1, type = 0;
    const LONG rc =
        RegQueryValueExA(key, "iCountry", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return 1;
    return std::atoi(text);
}

} // namespace nqgdiui
