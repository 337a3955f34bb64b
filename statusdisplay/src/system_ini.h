// Paths in the system directory: NQGDI.INI and the program's libraries.
#pragma once

#include <string>

// GetSystemDirectory + "\" + name; empty when the directory cannot be had in
// 144 characters.
std::string SystemFilePath(const char* name);
inline std::string SystemIniPath() {
    return SystemFilePath("NQGDI.INI");
}
