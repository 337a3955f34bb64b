#pragma once

#include <string_view>

namespace tskernel {

// Windows' file-name match: * and ? without regard to case; "*.*" matches every name and
// "name.*" also matches "name" without an extension.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

} // namespace tskernel
