// Inversion and the two 90-degree rotations of the page bitmap.
#include "page_road.h"

#include <cstdint>
#include <cstring>

namespace tsgdi {

namespace {

// Transposes an 8 x 8 bit block: byte r of x (from the most significant) is
// row r with its leftmost pixel in bit 7; afterwards byte c is column c with
// row 0 in bit 7.
uint64_t Transpose8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x = x ^ t ^ (t << 28);
    return x;
}

// Rows y..y+7 of byte column bx, row 0 in the most significant byte (or in
// the least when reversed).
uint64_t GatherBlock(const BYTE* src, size_t stride, bool reversed) {
    uint64_t x = 0;
    for (int j = 0; j < 8; ++j) {
        uint64_t b = src[static_cast<size_t>(j) * stride];
        x |= b << (reversed ? 8 * j : 56 - 8 * j);
    }
    return x;
}

} // namespace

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

// Visits the non-white 8 x 8 blocks of a W x H source, strip by strip: eight
// rows are read eight bytes at a time, so white runs are skipped in wide steps.
// visit(k, bx, block) gets the strip, the byte column and the rows of the
// block (row 0 in the most significant byte, or in the least when reversed).
template <typename Visit>
void ForEachBlock(const BYTE* src, LONG W, LONG H, bool reversed, Visit visit) {
    const size_t stride = static_cast<size_t>(W) / 8;
    const size_t strips = static_cast<size_t>(H) / 8;
    for (size_t k = 0; k < strips; ++k) {
        const BYTE* strip = src + k * 8 * stride;
        size_t bx = 0;
        for (; bx + 8 <= stride; bx += 8) {
            uint64_t rows[8];
            uint64_t any = 0;
            for (int j = 0; j < 8; ++j) {
                std::memcpy(&rows[j], strip + j * stride + bx, 8);
                any |= rows[j];
            }
            if (any == 0) {
                continue; // white after inversion; the destination is clear
            }
            for (size_t c = 0; c < 8; ++c) {
                uint64_t x = 0;
                for (int j = 0; j < 8; ++j) {
                    const uint64_t b = (rows[j] >> (8 * c)) & 0xFF; // byte bx + c of row j
                    x |= b << (reversed ? 8 * j : 56 - 8 * j);
                }
                if (x != 0) {
                    visit(k, bx + c, x);
                }
            }
        }
        for (; bx < stride; ++bx) {
            uint64_t x = GatherBlock(strip + bx, stride, reversed);
            if (x != 0) {
                visit(k, bx, x);
            }
        }
    }
}

} // namespace

void BandSurfaceTransform(BYTE* dst, const BYTE* src, LONG W, LONG H) {
    const size_t dstStride = static_cast<size_t>(H) / 8;
    ForEachBlock(src, W, H, false, [&](size_t k, size_t bx, uint64_t x) {
        x = Transpose8(x);
        // Column i of the block (x = 8 bx + i) becomes row W-1-x.
        BYTE* out = dst + (static_cast<size_t>(W) - 1 - 8 * bx) * dstStride + k;
        for (size_t i = 0; i < 8; ++i) {
            *(out - i * dstStride) = static_cast<BYTE>(x >> (56 - 8 * i));
        }
    });
}

void BandSurfaceTransform270(BYTE* dst, const BYTE* src, LONG W, LONG H, ULONG offset) {
    const size_t dstStride = static_cast<size_t>(H) / 8;
    BYTE* base = dst + offset;
    // Rows gathered last first: the strip's first row lands in bit 0.
    ForEachBlock(src, W, H, true, [&](size_t k, size_t bx, uint64_t x) {
        x = Transpose8(x);
        BYTE* out = base + 8 * bx * dstStride + (dstStride - 1 - k);
        for (size_t i = 0; i < 8; ++i) {
            out[i * dstStride] = static_cast<BYTE>(x >> (56 - 8 * i));
        }
    });
}

} // namespace tsgdi
