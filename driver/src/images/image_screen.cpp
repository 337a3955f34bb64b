// Image screening of both families, eight pixels to a byte: the first and
// last bytes of a run are merged pixel by pixel, the bytes between are built
// whole (sixteen pixels at a time with SSE2 in the standard family).
#include "image_screen.h"

#include "halftone.h"

#include <algorithm>
#include <array>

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

// Merges the pixels [first, last) of one byte; bit(i) is 1 when run pixel i
// is white.
template <typename Bit> void MergeByte(BYTE* out, int first, int last, LONG i, Bit bit) {
    BYTE mask = 0, bits = 0;
    for (int b = first; b < last; ++b, ++i) {
        const BYTE m = static_cast<BYTE>(0x80 >> b);
        mask |= m;
        bits |= bit(i) ? m : 0;
    }
    *out = static_cast<BYTE>((*out & ~mask) | bits);
}

// The run: a partial first byte, whole bytes by whole(i, out) (returning the
// pixels it wrote, a multiple of 8), and a partial last byte.
template <typename Bit, typename Whole> void Run(BYTE* row, LONG x, LONG n, Bit bit, Whole whole) {
    LONG i = 0;
    if (x & 7) {
        const int first = x & 7;
        const int last = static_cast<int>(std::min<LONG>(8, first + n));
        MergeByte(row + (x >> 3), first, last, 0, bit);
        i = last - first;
    }
    i += whole(i, row + ((x + i) >> 3), (n - i) & ~7L);
    if (i < n) {
        MergeByte(row + ((x + i) >> 3), 0, static_cast<int>(n - i), i, bit);
    }
}

// The enhanced family's screen byte of every gray level, by cell row (y mod
// 6) and byte of the 24-pixel cell row.
const std::array<std::array<std::array<BYTE, 256>, 3>, 6>& EnhancedBytes() {
    static const auto table = [] {
        std::array<std::array<std::array<BYTE, 256>, 3>, 6> t{};
        for (int r = 0; r < 6; ++r) {
            for (int j = 0; j < 3; ++j) {
                for (int v = 0; v < 256; ++v) {
                    t[r][j][v] = Pattern75x45P2[GrayMap75x45[v] * 18 + r * 3 + j];
                }
            }
        }
        return t;
    }();
    return table;
}

void StandardRun(BYTE* row, LONG x, LONG y, const BYTE* v, LONG n) {
    const BYTE* t = &Port300Screen[static_cast<size_t>(y & 15) * 16];
    auto bit = [&](LONG i) { return v[i] >= t[(x + i) & 15] ? 1 : 0; };
    Run(row, x, n, bit, [&](LONG i, BYTE* out, LONG count) {
        LONG done = 0;
#if defined(__SSE2__)
        // Thresholds from the phase of pixel x + i (0 or 8) on, 16 of them.
        alignas(16) BYTE phased[16];
        const int phase = static_cast<int>((x + i) & 15);
        for (int k = 0; k < 16; ++k) {
            phased[k] = t[(phase + k) & 15];
        }
        const __m128i th = _mm_load_si128(reinterpret_cast<const __m128i*>(phased));
        for (; done + 16 <= count; done += 16, out += 2) {
            const __m128i vv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + done));
            const int white = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(vv, th), vv));
            out[0] = kReversed[white & 0xFF];
            out[1] = kReversed[(white >> 8) & 0xFF];
        }
#endif
        for (; done < count; done += 8, ++out) {
            const LONG p = i + done;
            BYTE b = 0;
            for (int k = 0; k < 8; ++k) {
                b = static_cast<BYTE>(b << 1 | bit(p + k));
            }
            *out = b;
        }
        return count;
    });
}

void EnhancedRun(BYTE* row, LONG x, LONG y, const BYTE* v, LONG n) {
    const auto& cells = EnhancedBytes()[static_cast<size_t>(y % 6)];
    auto bit = [&](LONG i) {
        const LONG cx = (x + i) % 24;
        return (cells[static_cast<size_t>(cx >> 3)][v[i]] >> (7 - (cx & 7))) & 1;
    };
    Run(row, x, n, bit, [&](LONG i, BYTE* out, LONG count) {
        size_t j = static_cast<size_t>(((x + i) % 24) >> 3);
        for (LONG done = 0; done < count; done += 8, ++out) {
            const BYTE* p = v + i + done;
            const auto& c = cells[j];
            *out = static_cast<BYTE>((c[p[0]] & 0x80) | (c[p[1]] & 0x40) | (c[p[2]] & 0x20) |
                                     (c[p[3]] & 0x10) | (c[p[4]] & 0x08) | (c[p[5]] & 0x04) |
                                     (c[p[6]] & 0x02) | (c[p[7]] & 0x01));
            j = j == 2 ? 0 : j + 1;
        }
        return count;
    });
}

} // namespace

void ScreenRun(const PDEV* pdev, BYTE* row, LONG x, LONG y, const BYTE* v, LONG n) {
    if (n <= 0) {
        return;
    }
    if (pdev->iHalftone == 1) {
        StandardRun(row, x, y, v, n);
    } else {
        EnhancedRun(row, x, y, v, n);
    }
}

void ToneOverGrayMap(const PDEV* pdev, BYTE out[256]) {
    for (int i = 0; i < 256; ++i) {
        out[i] = pdev->ajToneMap[pdev->ajGrayMap[i]];
    }
}

} // namespace tsgdi
