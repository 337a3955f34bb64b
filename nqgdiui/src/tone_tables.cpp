/*
 * Fills 256-entry lookup tables from a power curve whose gamma grows or shrinks exponentially with
 * the distance of the level from the middle. Levels are clamped to 1 to 100 first, and the end and
 * neutral levels get fixed tables, so the curve serves the rest. Curve values are truncated, not
 * rounded.
 */
#include "tone_tables.h"

#include <algorithm>
#include <cmath>

namespace nqgdiui {
namespace {

// 0.02 as a single-precision value, widened: 0.019999999552965164.
const double kSingleExponent = static_cast<double>(0.02f);

int Clamp(int level) {
    return std::clamp(level, 1, 100);
}

// x^(1/g) in extended precision.
long double Curve(long double x, float gamma) {
    return std::pow(x, 1.0L / static_cast<long double>(gamma));
}

} // namespace

void BuildBrightnessTable(int level, std::span<uint8_t, 256> t) {
    const int a = Clamp(level);
    if (a == 50) {
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<uint8_t>(i);
        return;
    }
    if (a == 100) {
        std::fill(t.begin(), t.end(), 255);
        t[0] = 0;
        return;
    }
    if (a == 1) {
        std::fill(t.begin(), t.end(), 0);
        t[255] = 255;
        return;
    }
    float g;
    if (a > 50)
        g = static_cast<float>(std::pow(std::pow(50.0, kSingleExponent), a - 50));
    else
        g = static_cast<float>(1.0 / std::pow(std::pow(100.0, 0.02), 50 - a));
    for (int i = 0; i < 256; ++i) {
        // At level 75 g is about 50^0.5 = 7.07, so entry 64 becomes 255 * (64/255)^(1/7.07) =
        // 209.7, stored as 209.
        const long double v = 255.0L * Curve(static_cast<long double>(i) / 255.0L, g);
        t[i] = static_cast<uint8_t>(static_cast<int>(v));
    }
    t[0] = 0;
    t[255] = 255;
}

void BuildContrastTable(int level, std::span<uint8_t, 256> t) {
    // The scale is turned round: level 50 gives 51, the identity, and level 100 gives 1, the hard
    // step at 128.
    const int c = Clamp(101 - level);
    if (c == 1) {
        for (int i = 0; i < 256; ++i)
            t[i] = i < 128 ? 1 : 255;
        return;
    }
    if (c == 100) {
        std::fill(t.begin(), t.end(), 127);
        return;
    }
    if (c == 51) {
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<uint8_t>(i);
        return;
    }
    float g;
    if (c > 50)
        g = static_cast<float>(std::pow(std::pow(50.0, 0.02), c - 50));
    else
        g = static_cast<float>(1.0 / std::pow(std::pow(100.0, kSingleExponent), 50 - c));
    for (int k = 0; k < 128; ++k) {
        const long double v = 128.0L * Curve(static_cast<long double>(k) / 128.0L, g);
        const int truncated = static_cast<int>(v);
        t[255 - k] = static_cast<uint8_t>(255 - (truncated % 256));
    }
    // The lower half mirrors the upper one, which must be filled first. At level 25 entry 223 is
    // 149, so entry 32 is 256 - 149 = 107.
    for (int i = 0; i < 128; ++i)
        t[i] = static_cast<uint8_t>((256 - t[255 - i]) % 256);
    t[0] = 0;
    t[255] = 255;
}

} // namespace nqgdiui
