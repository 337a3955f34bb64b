// What the rest of the stand-in asks of the module table.
#pragma once

#include <optional>
#include <string>

#include "winkernel.h"

namespace tskernel {

// The Windows path of a loaded module; NULL or the program's handle name the program.
std::optional<std::string> ModulePath(HMODULE module);

// Runs the detach entries of the code modules still loaded, last loaded first.
void DetachAllModules();

} // namespace tskernel
