// The status display's resource module NQTPSDRC.DLL, found through
// [Directory] "TARGETDIR" of NQGDI.INI and mapped as data only, so that a file
// put there can never run as code.
#pragma once

#include <string>

#include "wintypes.h"

// TARGETDIR + "\NQTPSDRC.DLL" (TARGETDIR empty when the key is missing).
std::string StatusResourcePath();
HMODULE LoadStatusResources(const std::string& path);
// String id of resources, read into a buffer of size bytes (longer texts cut)
// and up to its first NUL; empty when the string is missing.
std::string ResourceString(HMODULE resources, UINT id, int size = 512);
