#include "country.h"

#include <windows.h>

namespace nqgdiui {

// The user's country code from the locale; 1 when it cannot be read.
int UserCountryCode() {
    WCHAR text[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8) <= 0)
        return 1;
    int code = 0;
    for (const WCHAR* c = text; *c >= u'0' && *c <= u'9' && code < 100000; ++c)
        code = code * 10 + (*c - u'0');
    return code > 0 ? code : 1;
}

} // namespace nqgdiui
