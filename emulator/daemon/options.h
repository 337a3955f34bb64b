// The daemon's command line: the printer's settings for this run.
#pragma once

#include "emulator.h"

#include <optional>
#include <string>
#include <vector>

namespace emulator {

// --model N, --firmware TEXT, --id TEXT, --memory MB, --pages DIR,
// --page-ms N, --answer-ms N, --switch-ms N, --reset-ms N, --script FILE,
// --fault NAME[=ARG] (repeatable). Nullopt with *error on a bad option.
std::optional<Settings> ParseDaemonOptions(const std::vector<std::string>& args,
                                           std::string* error);

} // namespace emulator
