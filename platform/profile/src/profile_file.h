// Where a profile lives on the host, and reading and replacing it under its lock.
#pragma once

#include "ini_document.h"

#include <functional>
#include <optional>
#include <string>

namespace tsprofile {

// Reads the profile under a shared lock. nullopt when the path is refused or
// the file is absent or cannot be read.
std::optional<IniDocument> ReadProfile(const std::optional<std::string>& fileName);

// Reads the profile (an absent file reads as empty) under an exclusive lock,
// lets edit change it, and replaces the file atomically when edit reports a
// change. False when the path is refused, the file exists but cannot be read,
// or the new file cannot be written.
bool UpdateProfile(const std::optional<std::string>& fileName,
                   const std::function<bool(IniDocument&)>& edit);

} // namespace tsprofile
