// The 16-bit little-endian words of an RT_RCDATA resource, as the frame and
// slide lists of the resource module hold them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "wintypes.h"

// Nothing when there is no module or the resource is missing or unreadable.
// An odd trailing byte is no word.
std::optional<std::vector<uint16_t>> ReadRcDataWords(HMODULE module, int id);
