// Compile-time construction of the standard screen and its fill patterns,
// shared by the tables of both families.
#pragma once

#include "wintypes.h"

#include <array>

namespace tsgdi::screen {

// Port300Screen rows 0 to 7; rows 8 to 15 repeat them with the two 8-pixel
// halves swapped.
inline constexpr BYTE kRows[8][16] = {
    {26, 98, 177, 247, 231, 171, 116, 12, 28, 100, 179, 245, 229, 169, 114, 10},
    {106, 58, 151, 207, 167, 159, 44, 84, 108, 60, 149, 205, 165, 157, 42, 82},
    {209, 137, 56, 128, 72, 40, 131, 187, 211, 139, 54, 126, 70, 38, 129, 185},
    {249, 199, 96, 24, 8, 80, 223, 235, 251, 197, 94, 22, 6, 78, 221, 233},
    {227, 175, 120, 16, 32, 104, 183, 241, 225, 173, 118, 14, 30, 102, 181, 243},
    {163, 155, 48, 88, 112, 64, 145, 201, 161, 153, 46, 86, 110, 62, 147, 203},
    {68, 36, 135, 191, 215, 143, 50, 122, 66, 34, 133, 189, 213, 141, 52, 124},
    {4, 76, 219, 239, 255, 193, 90, 18, 2, 74, 217, 237, 253, 195, 92, 20},
};

constexpr BYTE Threshold(int x, int y) {
    return y < 8 ? kRows[y][x] : kRows[y - 8][(x + 8) & 15];
}

constexpr void SetWhite(std::array<BYTE, 32>& pattern, int x, int y) {
    pattern[2 * y + (x >> 3)] |= static_cast<BYTE>(0x80 >> (x & 7));
}

constexpr void SetBlack(std::array<BYTE, 32>& pattern, int x, int y) {
    pattern[2 * y + (x >> 3)] &= static_cast<BYTE>(~(0x80 >> (x & 7)));
}

// Standard fill level k: white exactly where the threshold is at most 2k.
constexpr std::array<BYTE, 32> Pat300Level(int k) {
    std::array<BYTE, 32> pattern{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (Threshold(x, y) <= 2 * k) {
                SetWhite(pattern, x, y);
            }
        }
    }
    return pattern;
}

} // namespace tsgdi::screen
