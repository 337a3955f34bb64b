// The test page's layout: up to 38 lines of the resource DLL (strings 4000
// to 4037), each a type, a text and a place on a 640 x 480 grid.
#pragma once

#include "text_format.h"

#include <windows.h>

#include <array>
#include <cstdint>

namespace nqtest {

struct LayoutItem {
    int32_t type = 0; // 0 ends the table; the first of type 2 takes the value texts
    int32_t textId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t align = 0; // 0 centred, 2 right-aligned, anything else left-aligned
    char text[kTextLength] = {};
};

inline constexpr int kLayoutItems = 38;
inline constexpr UINT kFirstLayoutString = 4000;
using LayoutTable = std::array<LayoutItem, kLayoutItems>;

// Zeroes the table and fills it from the layout lines of resources: each line
// is eight numbers separated by blanks and commas (type, text id, unused, x,
// y, align, unused, unused). A missing line, a type of 0 or a missing number
// ends the table; an item cut short keeps what it got.
void LoadLayoutTable(HINSTANCE resources, LayoutTable& table);

// A layout number read as atoi reads it: leading blanks, a sign and digits;
// anything else gives what was read so far. Kept within 32 bits.
int32_t LayoutNumber(std::string_view token);

} // namespace nqtest
