// Image screening of both families, eight pixels to a byte: the first and
// last bytes of a run are merged pixel by pixel, the bytes between are built
// whole, sixteen pixels at a time with SSE2.
#include "image_screen.h"

#include "halftone.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsgdi {

namespace {

// Bit order reversed: the first pixel of a byte is its most significant bit.
constexpr std::array<BYTE, 256> kReversed = [] {
    std::array<BYTE, 256> r{};
    for (int i = 0; i < 256; ++i) {
        int v = 0;
        for (int b = 0; b < 8; ++b) {
            v |= ((i >> b) & 1) << (7 - b);
        }
        r[i] = static_cast<BYTE>(v);
    }
    return r;
}();

int StageOfLevel(int level) {
    return level / 3 + (level % 3 == 1 ? 1 : 0);
}

// The enhanced family read off its cells: the stage of each gray level, and
// for each cell pixel (6 x 6) the first stage at which it is white.
struct Enhanced {
    std::array<BYTE, 256> stage{};
    BYTE white[6][6]{};
};

const Enhanced& EnhancedScreen() {
    static const Enhanced e = [] {
        Enhanced t;
        for (int v = 0; v < 256; ++v) {
            t.stage[v] = static_cast<BYTE>(StageOfLevel(GrayMap75x45[v]));
        }
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                int first = 255;
                for (int level = 0; level < static_cast<int>(kImageLevels); ++level) {
                    const BYTE cell = Pattern75x45P2[level * 18 + r * 3 + (c >> 3)];
                    if ((cell >> (7 - (c & 7))) & 1) {
                        first = std::min(first, StageOfLevel(level));
                    }
                }
                t.white[r][c] = static_cast<BYTE>(first);
            }
        }
        return t;
    }();
    return e;
}

constexpr std::array<BYTE, 256> kIdentity = [] {
    std::array<BYTE, 256> id{};
    for (int i = 0; i < 256; ++i) {
        id[i] = static_cast<BYTE>(i);
    }
    return id;
}();

// Merges the pixels [first, last) of one byte from run pixel i on.
template <typename White> void MergeByte(BYTE* out, int first, int last, LONG i, White white) {
    BYTE mask = 0, bits = 0;
    for (int b = first; b < last; ++b, ++i) {
        const BYTE m = static_cast<BYTE>(0x80 >> b);
        mask |= m;
        bits |= white(i) ? m : 0;
    }
    *out = static_cast<BYTE>((*out & ~mask) | bits);
}

} // namespace

const std::array<BYTE, 256>& ScreenLevels(const PDEV* pdev) {
    return pdev->iHalftone == 1 ? kIdentity : EnhancedScreen().stage;
}

void ScreenRun(const PDEV* pdev, BYTE* row, LONG x, LONG y, const BYTE* level, LONG n) {
    if (n <= 0) {
        return;
    }
    // The thresholds of the row, period 16 or 6; both divide 48.
    const bool standard = pdev->iHalftone == 1;
    const BYTE* t16 = &Port300Screen[static_cast<size_t>(y & 15) * 16];
    const BYTE* t6 = EnhancedScreen().white[y % 6];
    auto threshold = [&](LONG px) { return standard ? t16[px & 15] : t6[px % 6]; };
    auto white = [&](LONG i) { return level[i] >= threshold(x + i); };

    LONG i = 0;
    if (x & 7) {
        const int first = x & 7;
        const int last = static_cast<int>(std::min<LONG>(8, first + n));
        MergeByte(row + (x >> 3), first, last, 0, white);
        i = last - first;
    }
    // Whole bytes from pixel x + i on.
    BYTE* out = row + ((x + i) >> 3);
    const LONG whole = (n - i) & ~LONG{7};
    LONG done = 0;
#if defined(__SSE2__)
    alignas(16) BYTE strip[64];
    for (int k = 0; k < 64; ++k) {
        strip[k] = threshold(x + i + k);
    }
    for (; done + 16 <= whole; done += 16, out += 2) {
        const __m128i th = _mm_load_si128(reinterpret_cast<const __m128i*>(strip + done % 48));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(level + i + done));
        const int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, th), v));
        out[0] = kReversed[bits & 0xFF];
        out[1] = kReversed[(bits >> 8) & 0xFF];
    }
#endif
    for (; done < whole; done += 8, ++out) {
        BYTE b = 0;
        for (int k = 0; k < 8; ++k) {
            b = static_cast<BYTE>(b << 1 | (white(i + done + k) ? 1 : 0));
        }
        *out = b;
    }
    i += whole;
    if (i < n) {
        MergeByte(out, 0, static_cast<int>(n - i), i, white);
    }
}

void LevelsOfGrayMap(const PDEV* pdev, BYTE out[256]) {
    const std::array<BYTE, 256>& levels = ScreenLevels(pdev);
    for (int i = 0; i < 256; ++i) {
        out[i] = levels[pdev->ajToneMap[pdev->ajGrayMap[i]]];
    }
}

void LevelsOfTone(const PDEV* pdev, BYTE out[256]) {
    const std::array<BYTE, 256>& levels = ScreenLevels(pdev);
    for (int i = 0; i < 256; ++i) {
        out[i] = levels[pdev->ajToneMap[i]];
    }
}

} // namespace tsgdi
