// Inversion and the two 90-degree rotations of the page bitmap.
#include "page_road.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tsgdi {

void ReverseIt(BYTE* p, ULONG cDwords) {
    // Whole blocks of four vector words a step (the compiler's vector type,
    // split into what the machine has), then words, then the bytes left.
    using Vector = uint64_t __attribute__((vector_size(32)));
    constexpr size_t kStep = 4 * sizeof(Vector);
    const size_t n = static_cast<size_t>(cDwords) * 4;
    size_t i = 0;
    for (; i + kStep <= n; i += kStep) {
        Vector v[4];
        std::memcpy(v, p + i, kStep);
        for (Vector& x : v) {
            x = ~x;
        }
        std::memcpy(p + i, v, kStep);
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        v = ~v;
        std::memcpy(p + i, &v, 8);
    }
    for (; i < n; ++i) {
        p[i] = static_cast<BYTE>(~p[i]);
    }
}

namespace {

uint64_t LoadBig(const BYTE* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

void StoreBig(BYTE* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap64(v);
    }
    std::memcpy(p, &v, 8);
}

// Transposes the 64 x 64 bit matrix in place, four words a step: afterwards
// bit 63 - r of word c is what bit 63 - c of word r was. Each stage swaps
// the j x j quadrants of the 2j x 2j blocks: words k and k + j exchange the
// bits under the stage's mask.
using Quad = uint64_t __attribute__((vector_size(32)));

template <size_t J> [[gnu::always_inline]] inline void SwapWords(Quad& x, Quad& y, uint64_t m) {
    const Quad t = (x ^ (y >> J)) & m;
    x ^= t;
    y ^= t << J;
}

// The stages whose partners lie within a quad: lanes 0, 1 pair with 2, 3
// (j = 2) or lanes 0, 2 with 1, 3 (j = 1).
template <size_t J> [[gnu::always_inline]] inline void SwapLanes(Quad& v, uint64_t m) {
    Quad p;
    if constexpr (J == 2) {
        p = __builtin_shufflevector(v, v, 2, 3, 0, 1);
    } else {
        p = __builtin_shufflevector(v, v, 1, 0, 3, 2);
    }
    const Quad low = (v ^ (p >> J)) & m;
    const Quad high = ((p ^ (v >> J)) & m) << J;
    if constexpr (J == 2) {
        v ^= __builtin_shufflevector(low, high, 0, 1, 6, 7);
    } else {
        v ^= __builtin_shufflevector(low, high, 0, 5, 2, 7);
    }
}

__attribute__((target_clones("avx2", "default"))) void Transpose64(uint64_t* a) {
    Quad v[16];
    std::memcpy(v, a, sizeof v);
    for (size_t i = 0; i < 8; ++i) {
        SwapWords<32>(v[i], v[i + 8], 0x00000000FFFFFFFFull);
    }
    for (size_t i = 0; i < 16; i += 8) {
        for (size_t k = i; k < i + 4; ++k) {
            SwapWords<16>(v[k], v[k + 4], 0x0000FFFF0000FFFFull);
        }
    }
    for (size_t i = 0; i < 16; i += 4) {
        SwapWords<8>(v[i], v[i + 2], 0x00FF00FF00FF00FFull);
        SwapWords<8>(v[i + 1], v[i + 3], 0x00FF00FF00FF00FFull);
    }
    for (size_t i = 0; i < 16; i += 2) {
        SwapWords<4>(v[i], v[i + 1], 0x0F0F0F0F0F0F0F0Full);
    }
    for (Quad& q : v) {
        SwapLanes<2>(q, 0x3333333333333333ull);
        SwapLanes<1>(q, 0x5555555555555555ull);
    }
    std::memcpy(a, v, sizeof v);
}

// The bytes of each 64-bit lane in reverse order.
[[gnu::always_inline]] inline void SwapLaneBytes(Quad& q) {
    using Bytes = uint8_t __attribute__((vector_size(32)));
    Bytes b;
    std::memcpy(&b, &q, sizeof b);
    const Bytes r =
        __builtin_shufflevector(b, b, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 23, 22,
                                21, 20, 19, 18, 17, 16, 31, 30, 29, 28, 27, 26, 25, 24);
    std::memcpy(&q, &r, sizeof q);
}

// Turns four neighbouring whole 64 x 64 blocks of a strip at once, block l
// in lane l: row r of the four is one read of 32 bytes at first + r * stride.
// Word c of block l goes, in the destination's byte order, to
// out + (64 l + c) * outStride (all zero for white blocks); with `invert`
// the source's bits are taken flipped. The same bytes
// of the next strip, at `next` unless it is null, are asked for meanwhile:
// rows a stride apart are not fetched ahead by the machine.
__attribute__((target_clones("avx2", "default"))) void TurnFour(const BYTE* first, size_t stride,
                                                                const BYTE* next, bool reversed,
                                                                bool invert, BYTE* out,
                                                                size_t outStride) {
    Quad v[64];
    Quad any{};
    for (size_t row = 0; row < 64; ++row) {
        if (next != nullptr) {
            __builtin_prefetch(next + row * stride);
            __builtin_prefetch(next + row * stride + sizeof(Quad) - 1);
        }
        Quad q;
        std::memcpy(&q, first + row * stride, sizeof q);
        if (invert) {
            q = ~q;
        }
        SwapLaneBytes(q);
        v[reversed ? 63 - row : row] = q;
        any |= q;
    }
    if ((any[0] | any[1] | any[2] | any[3]) == 0) {
        for (size_t i = 0; i < 4 * 64; ++i) {
            std::memset(out + i * outStride, 0, 8);
        }
        return;
    }
    // Each stage swaps the j x j quadrants of the 2j x 2j blocks: words k
    // and k + j exchange the bits under the stage's mask.
    const auto stage = [&]<size_t J>(std::integral_constant<size_t, J>, uint64_t m) {
        for (size_t k = 0; k < 64; ++k) {
            if ((k & J) == 0) {
                SwapWords<J>(v[k], v[k + J], m);
            }
        }
    };
    stage(std::integral_constant<size_t, 32>{}, 0x00000000FFFFFFFFull);
    stage(std::integral_constant<size_t, 16>{}, 0x0000FFFF0000FFFFull);
    stage(std::integral_constant<size_t, 8>{}, 0x00FF00FF00FF00FFull);
    stage(std::integral_constant<size_t, 4>{}, 0x0F0F0F0F0F0F0F0Full);
    stage(std::integral_constant<size_t, 2>{}, 0x3333333333333333ull);
    stage(std::integral_constant<size_t, 1>{}, 0x5555555555555555ull);
    for (size_t c = 0; c < 64; ++c) {
        uint64_t words[4];
        SwapLaneBytes(v[c]);
        std::memcpy(words, &v[c], sizeof words);
        for (size_t l = 0; l < 4; ++l) {
            std::memcpy(out + (64 * l + c) * outStride, &words[l], 8);
        }
    }
}

// A pass turns up to kPassStrips strips of 64 source rows and kTileGroups
// blocks of 64 columns at a time: each source row gives one read of 64
// bytes, and each destination row takes one write of 64 bytes, so that no
// cache line is visited twice for a few bytes. The blocks of one strip
// (4 KB) and the destination bytes of the pass (32 KB) stay in the cache.
constexpr size_t kTileGroups = 8;
constexpr size_t kPassStrips = 8;
constexpr size_t kPassBytes = 8 * kPassStrips; // destination bytes of a row in a pass

// Turns a W x H source into dst (rows of H / 8 bytes). Up to 64 source rows
// and kTileGroups blocks of 64 columns are read into blocks of 64 x 64
// pixels, each block is transposed, and its words go to the pass's
// destination bytes; then every destination row of the pass is written
// whole. `reversed` picks the 270-degree turn: the strip's rows are taken
// last first, and source column x becomes destination row x instead of
// W-1-x. With `invert` the source's bits are taken flipped.
void Turn(BYTE* dst, const BYTE* src, size_t W, size_t H, bool reversed, bool invert) {
    const size_t srcStride = W / 8;
    const size_t dstStride = H / 8;
    const size_t groups = (srcStride + 7) / 8;
    // Word r of block b: the 8 bytes from byte column 8 (g0 + b) of row r.
    std::vector<uint64_t> tile(kTileGroups * 64);
    // Destination bytes of source column 64 (g0 + b) + c: row 64 b + c.
    std::vector<BYTE> pass(kTileGroups * 64 * kPassBytes);
    for (size_t y0 = 0; y0 < H; y0 += 64 * kPassStrips) {
        const size_t passRows = std::min(64 * kPassStrips, H - y0);
        // Where the pass's bytes begin in a destination row, and how many.
        const size_t base = reversed ? dstStride - (y0 + passRows) / 8 : y0 / 8;
        const size_t length = passRows / 8;
        for (size_t g0 = 0; g0 < groups; g0 += kTileGroups) {
            const size_t blocks = std::min(kTileGroups, groups - g0);
            for (size_t y = y0; y < y0 + passRows; y += 64) {
                const size_t rows = std::min<size_t>(64, H - y);
                // Word c of a transposed block holds source column 64 g + c:
                // for the 90-degree turn its rows from the top in its first
                // rows / 8 bytes, for 270 bottom first in its last ones.
                const size_t skip = reversed ? 8 - rows / 8 : 0;
                const size_t at = (reversed ? dstStride - (y + rows) / 8 : y / 8) - base;
                // Whole strips go four whole blocks at a time; what is left
                // (a short strip, the page's right edge) block by block.
                size_t first = 0;
                if (rows == 64) {
                    for (; first + 4 <= blocks && 8 * (g0 + first + 4) <= srcStride; first += 4) {
                        const BYTE* from = src + y * srcStride + 8 * (g0 + first);
                        TurnFour(from, srcStride, y + 128 <= H ? from + 64 * srcStride : nullptr,
                                 reversed, invert, pass.data() + first * 64 * kPassBytes + at,
                                 kPassBytes);
                    }
                }
                uint64_t any[kTileGroups] = {};
                for (size_t row = 0; row < 64 && first < blocks; ++row) {
                    const size_t r = reversed ? 63 - row : row;
                    const BYTE* line = src + (y + row) * srcStride;
                    // The same bytes of the next strip's row, asked for a
                    // strip ahead: rows a stride apart are not fetched ahead
                    // by the machine.
                    if (y + 64 + row < H) {
                        const BYTE* ahead = line + 64 * srcStride + 8 * g0;
                        __builtin_prefetch(ahead);
                        __builtin_prefetch(ahead + 8 * blocks - 1);
                    }
                    for (size_t b = first; b < blocks; ++b) {
                        const size_t from = 8 * (g0 + b);
                        uint64_t v = 0;
                        if (row >= rows) {
                            // below the page: white
                        } else if (from + 8 <= srcStride) {
                            v = LoadBig(line + from);
                            v = invert ? ~v : v;
                        } else {
                            for (size_t i = from; i < srcStride; ++i) {
                                const BYTE bits = invert ? static_cast<BYTE>(~line[i]) : line[i];
                                v |= uint64_t{bits} << (56 - 8 * (i - from));
                            }
                        }
                        tile[b * 64 + r] = v;
                        any[b] |= v;
                    }
                }
                for (size_t b = first; b < blocks; ++b) {
                    uint64_t* a = tile.data() + b * 64;
                    if (any[b] != 0) {
                        Transpose64(a);
                    }
                    const size_t columns = 8 * std::min<size_t>(8, srcStride - 8 * (g0 + b));
                    BYTE* out = pass.data() + b * 64 * kPassBytes + at;
                    for (size_t c = 0; c < columns; ++c, out += kPassBytes) {
                        const uint64_t v = any[b] != 0 ? a[c] : 0;
                        if (rows == 64) {
                            StoreBig(out, v);
                        } else {
                            for (size_t i = 0; i < rows / 8; ++i) {
                                out[i] = static_cast<BYTE>(v >> (56 - 8 * (skip + i)));
                            }
                        }
                    }
                }
            }
            for (size_t b = 0; b < blocks; ++b) {
                const size_t columns = 8 * std::min<size_t>(8, srcStride - 8 * (g0 + b));
                const BYTE* from = pass.data() + b * 64 * kPassBytes;
                for (size_t c = 0; c < columns; ++c, from += kPassBytes) {
                    const size_t x = 64 * (g0 + b) + c;
                    BYTE* to = dst + (reversed ? x : W - 1 - x) * dstStride + base;
                    if (length == kPassBytes) {
                        std::memcpy(to, from, kPassBytes);
                    } else {
                        std::memcpy(to, from, length);
                    }
                }
            }
        }
    }
}

} // namespace

void BandSurfaceTransform(BYTE* dst, const BYTE* src, LONG W, LONG H) {
    Turn(dst, src, static_cast<size_t>(W), static_cast<size_t>(H), false, false);
}

void BandSurfaceTransform270(BYTE* dst, const BYTE* src, LONG W, LONG H, ULONG offset) {
    Turn(dst + offset, src, static_cast<size_t>(W), static_cast<size_t>(H), true, false);
}

void BandSurfaceTransformInverted(BYTE* dst, const BYTE* src, LONG W, LONG H, bool r270) {
    Turn(dst, src, static_cast<size_t>(W), static_cast<size_t>(H), r270, true);
}

} // namespace tsgdi
