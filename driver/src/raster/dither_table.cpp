// dither_table: the 8 x 8 dither cell of each gray level, used as the pattern
// of raster operations with a solid brush.
#include "halftone.h"

namespace tsgdi {

namespace {

// A pixel of cell g is white when g is at least its threshold.
constexpr BYTE kThresholds[8][8] = {
    {1, 6, 49, 224, 247, 254, 182, 91},     {24, 16, 57, 216, 241, 232, 191, 82},
    {74, 66, 107, 157, 207, 199, 149, 116}, {161, 170, 136, 120, 28, 36, 95, 128},
    {247, 254, 178, 86, 1, 6, 45, 220},     {236, 228, 186, 78, 20, 12, 53, 211},
    {203, 195, 145, 111, 70, 61, 103, 153}, {32, 41, 99, 132, 166, 174, 141, 124},
};

constexpr std::array<std::array<BYTE, 8>, 256> BuildDitherTable() {
    std::array<std::array<BYTE, 8>, 256> table{};
    for (int g = 0; g < 256; ++g) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (g >= kThresholds[y][x]) {
                    table[g][y] |= static_cast<BYTE>(0x80 >> x);
                }
            }
        }
    }
    return table;
}

} // namespace

constinit const std::array<std::array<BYTE, 8>, 256> dither_table = BuildDitherTable();

} // namespace tsgdi
