// Pat600, the fill patterns of the enhanced family: Pat300 with its dark
// half compressed into levels 1 to 64.
#include "halftone.h"
#include "screen_build.h"

namespace tsgdi {

namespace {

// The pixel in rows 0 to 7 whose threshold Pat300 adds at level m.
constexpr void AddUpperPixelOfLevel(std::array<BYTE, 32>& pattern, int m) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            int t = screen::Threshold(x, y);
            if (t > 2 * m - 2 && t <= 2 * m) {
                screen::SetWhite(pattern, x, y);
                return;
            }
        }
    }
}

constexpr std::array<std::array<BYTE, 32>, kFillLevels> BuildPat600() {
    std::array<std::array<BYTE, 32>, kFillLevels> pat{};
    pat[0] = screen::Pat300Level(0);
    for (int k = 1; k <= 64; ++k) {
        if (k % 2 == 1) {
            pat[k] = screen::Pat300Level(32 + (k + 1) / 2);
            continue;
        }
        pat[k] = screen::Pat300Level(32 + k / 2);
        if (k == 6) {
            screen::SetWhite(pat[k], 12, 10);
        } else {
            AddUpperPixelOfLevel(pat[k], 33 + k / 2);
        }
    }
    for (int k = 65; k < static_cast<int>(kFillLevels); ++k) {
        pat[k] = screen::Pat300Level(k);
    }
    screen::SetBlack(pat[52], 11, 4);
    screen::SetBlack(pat[54], 3, 4);
    return pat;
}

} // namespace

constinit const std::array<std::array<BYTE, 32>, kFillLevels> Pat600 = BuildPat600();

} // namespace tsgdi
