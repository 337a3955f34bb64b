#pragma once

#include <string_view>

namespace tskernel {

// Appends text to the debug log (and stderr when TS_DEBUG is set), as OutputDebugString does.
void DebugLog(std::string_view text);

} // namespace tskernel
