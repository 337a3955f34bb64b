// Windows paths of the engine's services, taken to host paths of the root.
#pragma once

#include "wintypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tsengine::detail {

// The wide NUL-terminated string at p, at most maxChars long; empty for NULL.
std::u16string WideArg(const WCHAR* p, size_t maxChars = 4096);

// Host path of a Windows path; a bare file name is looked up in the system
// directory. nullopt when the root refuses the path.
std::optional<std::filesystem::path> EnginePath(std::u16string_view windowsPath);

} // namespace tsengine::detail
