// What the UI DLL keeps for the whole process: its module, the lock of the
// paper-table cache and the forms upgrade, and the paths and texts that each
// build of the tables or of the defaults rewrites.
#pragma once

#include <windows.h>

#include <mutex>

namespace nqgdiui {

inline constexpr size_t FILTER_CHARS = 240;

struct ProcessPaths {
    WCHAR driverDir[MAX_PATH];          // driver directory with its final "\"
    WCHAR optionsHelp[MAX_PATH];        // driver directory + "GDIOPTNS.HLP"
    WCHAR formsHelp[MAX_PATH];          // driver directory + "GDIFORMS.HLP"
    WCHAR resourceLibrary[MAX_PATH];    // driver directory + "NQGDIRC.DLL"
    char iniPath[MAX_PATH];             // system directory + "\NQGDI.INI"
    char gdiFileDir[MAX_PATH];          // with its final "\"
    char programDir[MAX_PATH];          // TARGETDIR + "\"
    WCHAR fileFilter[FILTER_CHARS + 2]; // double-NUL-terminated filter list
};

// Written only while UiLock() is held.
ProcessPaths& Paths();
std::mutex& UiLock();
HMODULE& ThisModule();

// All the paths as last recorded, copied under the lock.
ProcessPaths CopyPaths();

} // namespace nqgdiui
