// Strings of the resource library NQGDIRC.DLL.
#pragma once

#include <windows.h>

namespace nqgdiui {

// False when the string is missing (or empty).
bool LoadResString(HMODULE library, UINT id, char* buffer, int size);
// The string as a number by atoi; false when it is missing.
bool LoadResNumber(HMODULE library, UINT id, int* value);

// The resource library by its full path; none when it cannot be loaded.
HMODULE LoadResourceLibrary(const WCHAR* path);

} // namespace nqgdiui
