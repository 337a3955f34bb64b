// C++ hooks of the kernel stand-in for other stand-ins and for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "wintypes.h"

namespace tskernel {

// The bytes of a data module (a file LoadLibrary mapped read-only because it is not ELF).
// Empty for a code module or a handle that names no loaded module. The bytes stay valid
// until the module's last FreeLibrary.
std::span<const std::byte> ModuleBytes(HMODULE module);

// Decides whether a non-ELF file is a module at all. The resource stand-in sets it
// to its parser, so LoadLibrary of a damaged resource module fails (ERROR_BAD_FORMAT).
using DataModuleCheck = bool (*)(std::span<const std::byte> bytes);
void SetDataModuleCheck(DataModuleCheck check);

// Makes GlobalAlloc, LocalAlloc, HeapAlloc and their ReAlloc calls fail with
// ERROR_NOT_ENOUGH_MEMORY: the next `after` allocations succeed, then `count` fail, then
// allocation works again. FailAllocations(0, 1) fails the next one; FailAllocations(n) fails
// every allocation after the next n.
void FailAllocations(uint32_t after, uint32_t count = std::numeric_limits<uint32_t>::max());
void StopFailingAllocations();

// What a parent passes to a child it starts, in the child's environment.
inline constexpr const char* kCommandLineEnv = "TS_COMMAND_LINE"; // the Windows command line
inline constexpr const char* kShowModeEnv = "TS_SHOW_MODE";       // wShowWindow, decimal
inline constexpr const char* kModulePathEnv = "TS_MODULE_PATH";   // the program's Windows path

} // namespace tskernel
