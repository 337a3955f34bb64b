#include "resource_module.h"

#include "system_ini.h"
#include "winkernel.h"
#include "winprofile.h"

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
