/*
 * Finds the display's resource module through an ini file, maps it and reads strings from it.
 */
#include "resource_module.h"

#include <cstring>

#include "system_ini.h"
#include "winkernel.h"
#include "winprofile.h"
#include "winres.h"

std::string StatusResourcePath() {
    char dir[260] = {};
    const std::string ini = SystemIniPath();
    if (!ini.empty())
        GetPrivateProfileStringA("Directory", "TARGETDIR", "", dir, sizeof dir, ini.c_str());
    return std::string(dir) + "\\NQTPSDRC.DLL";
}

HMODULE LoadStatusResources(const std::string& path) {
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

std::string ResourceString(HMODULE resources, UINT id, int size) {
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    LoadStringA(resources, id, text.data(), size);
    // The buffer starts out filled with NULs, so when LoadStringA finds nothing the length is 0
    // and the result is empty.
    text.resize(std::strlen(text.c_str()));
    return text;
}
