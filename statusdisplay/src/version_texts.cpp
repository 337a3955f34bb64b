/*
 * Reads two version texts from one INI section, with one default for a missing key and for a
 * missing path.
 */
#include "version_texts.h"

#include "system_ini.h"
#include "winprofile.h"

namespace {

std::string ReadKey(const std::string& ini, const char* key) {
    char buffer[80] = {};
    GetPrivateProfileStringA("RevisionControl", key, "Version 1.00", buffer, sizeof buffer,
                             ini.c_str());
    return buffer;
}

} // namespace

VersionTexts ReadVersionTexts() {
    const std::string ini = SystemIniPath();
    // Without a path there is no file to ask, so both texts take the default.
    if (ini.empty())
        return {"Version 1.00", "Version 1.00"};
    return {ReadKey(ini, "OEM_ProductVersion"), ReadKey(ini, "NQZ_ProductVersion")};
}
