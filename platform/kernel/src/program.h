// What this process knows of itself: its module handle, Windows path and command line.
#pragma once

#include <filesystem>
#include <string>

#include "winkernel.h"

namespace tskernel {

// The handle of the program's own module (GetModuleHandle(NULL)).
HMODULE ProgramModule();

// The Windows path the program was started as (TS_MODULE_PATH), else its host path mapped
// back into the root, else the host path as it stands.
const std::string& ProgramPath();

// The folder the program was loaded from, as a host path.
std::filesystem::path ProgramHostDir();

inline constexpr const char* kSystemDirectory = "C:\\WINNT\\system32";
inline constexpr const char* kWindowsDirectory = "C:\\WINNT";

} // namespace tskernel
