/*
 * Builds a full path below the system directory, or an empty string on failure.
 */
#include "system_ini.h"

#include "winkernel.h"

std::string SystemFilePath(const char* name) {
    char dir[144] = {};
    const UINT n = GetSystemDirectoryA(dir, sizeof dir);
    // A result of 144 or more is the size needed, not a length written.
    if (n == 0 || n >= sizeof dir)
        return {};
    return std::string(dir, n) + "\\" + name;
}
