// The 256-entry tone tables of the private DEVMODE, built from the
// brightness and contrast levels (1 to 100, 50 neutral).
#pragma once

#include <cstdint>
#include <span>

namespace nqgdiui {

void BuildBrightnessTable(int level, std::span<uint8_t, 256> table);
void BuildContrastTable(int level, std::span<uint8_t, 256> table);

} // namespace nqgdiui
