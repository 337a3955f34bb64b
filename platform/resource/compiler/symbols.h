// Named constants that resource sources may use where a number stands:
// window, dialog and control styles, dialog button ids and virtual keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tsrc {

std::optional<int64_t> LookupSymbol(std::string_view name);
bool IsVirtualKeySymbol(std::string_view name);

} // namespace tsrc
