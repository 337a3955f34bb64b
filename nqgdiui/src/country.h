// The user's country code (LOCALE_ICOUNTRY of the user default locale).
#pragma once

namespace nqgdiui {

int UserCountryCode();

} // namespace nqgdiui
