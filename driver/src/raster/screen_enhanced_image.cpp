// The enhanced family's image screen: GrayMap75x45 from gray level to image
// level, and the 24 x 6 cells Pattern75x45P2 of each image level.
#include "halftone.h"

namespace tsgdi {

namespace {

// The first gray level of each image level 0 to 108.
constexpr BYTE kFirstGray[kImageLevels] = {
    0,   1,   3,   5,   8,   10,  12,  15,  17,  19,  22,  24,  26,  29,  31,  33,  36,  38,  40,
    43,  45,  48,  51,  53,  55,  58,  60,  62,  65,  67,  69,  72,  74,  76,  79,  81,  83,  86,
    88,  90,  93,  95,  97,  100, 102, 104, 107, 109, 111, 114, 116, 118, 121, 123, 125, 128, 130,
    133, 136, 138, 140, 143, 145, 147, 150, 152, 154, 157, 159, 161, 164, 166, 168, 171, 173, 175,
    178, 180, 182, 185, 187, 189, 192, 194, 196, 199, 201, 203, 206, 208, 210, 213, 215, 218, 221,
    223, 225, 228, 230, 232, 235, 237, 239, 242, 244, 246, 249, 251, 253};

// The 6 x 6 order matrix: at stage j a pixel is white when its order is at most j.
constexpr BYTE kOrder[6][6] = {
    {5, 17, 34, 30, 23, 3}, {25, 11, 28, 22, 10, 19}, {31, 14, 8, 2, 16, 35},
    {29, 24, 4, 6, 18, 33}, {21, 9, 20, 26, 12, 27},  {1, 15, 36, 32, 13, 7},
};

constexpr std::array<BYTE, 256> BuildGrayMap() {
    std::array<BYTE, 256> map{};
    for (int g = 0; g < 256; ++g) {
        int level = 0;
        for (int l = 0; l < static_cast<int>(kImageLevels); ++l) {
            if (kFirstGray[l] <= g) {
                level = l;
            }
        }
        map[g] = static_cast<BYTE>(level);
    }
    return map;
}

constexpr std::array<BYTE, kImageLevels * 18> BuildCells() {
    std::array<BYTE, kImageLevels * 18> cells{};
    for (int level = 0; level < static_cast<int>(kImageLevels); ++level) {
        int stage = level / 3 + (level % 3 == 1 ? 1 : 0);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 24; ++x) {
                if (kOrder[y][x % 6] <= stage) {
                    cells[level * 18 + y * 3 + (x >> 3)] |= static_cast<BYTE>(0x80 >> (x & 7));
                }
            }
        }
    }
    return cells;
}

} // namespace

constinit const std::array<BYTE, 256> GrayMap75x45 = BuildGrayMap();
constinit const std::array<BYTE, kImageLevels* 18> Pattern75x45P2 = BuildCells();

} // namespace tsgdi
