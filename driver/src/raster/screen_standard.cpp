// The standard family: the threshold matrix Port300Screen, the fill levels
// PatIndex300 and the fill patterns Pat300 that follow from the matrix.
#include "halftone.h"
#include "screen_build.h"

namespace tsgdi {

namespace {

constexpr std::array<BYTE, 256> BuildScreen() {
    std::array<BYTE, 256> s{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            s[y * 16 + x] = screen::Threshold(x, y);
        }
    }
    return s;
}

constexpr std::array<BYTE, 256> BuildPatIndex() {
    std::array<BYTE, 256> p{};
    for (int g = 0; g < 256; ++g) {
        p[g] = static_cast<BYTE>(g == 255 ? 128 : g >> 1);
    }
    return p;
}

constexpr std::array<std::array<BYTE, 32>, kFillLevels> BuildPat300() {
    std::array<std::array<BYTE, 32>, kFillLevels> pat{};
    for (int k = 0; k < static_cast<int>(kFillLevels); ++k) {
        pat[k] = screen::Pat300Level(k);
    }
    return pat;
}

} // namespace

constinit const std::array<BYTE, 256> Port300Screen = BuildScreen();
constinit const std::array<BYTE, 256> PatIndex300 = BuildPatIndex();
constinit const std::array<std::array<BYTE, 32>, kFillLevels> Pat300 = BuildPat300();

} // namespace tsgdi
