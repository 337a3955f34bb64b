// What the tests of this folder share: the driver's way of calling the LZRW
// entry point (a first room, then a buffer grown by a step each time), the
// shared codec's stream to compare with, and page-like data.
#pragma once

#include "lzrw.h"
#include "nqsquz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace squztest {

using Bytes = std::vector<uint8_t>;

// The driver's loop: a first room, then a buffer grown by step each time,
// holding the bytes written so far, the input advanced by what was consumed.
inline Bytes ThroughRooms(const Bytes& src, ULONG room, ULONG step, int* calls = nullptr) {
    Bytes buf(room, 0);
    SquzContext ctx{static_cast<ULONG>(src.size()), SQUZ_MODE_LZRW, 0, room};
    const uint8_t* in = src.data();
    ULONG consumed = DLL32_FastSquz(in, buf.data(), &ctx, 0);
    int n = 1;
    while (consumed < ctx.cjCompressIn) {
        EXPECT_LE(ctx.cjCompressOut, room);
        room += step;
        Bytes bigger(room, 0);
        std::copy(buf.begin(), buf.end(), bigger.begin());
        buf.swap(bigger);
        ctx.cjCompressIn -= consumed;
        ctx.cjCompressRoom = room;
        in += consumed;
        consumed = DLL32_FastSquz(in, buf.data(), &ctx, 0);
        ++n;
    }
    if (calls != nullptr) {
        *calls = n;
    }
    buf.resize(ctx.cjCompressOut);
    return buf;
}

// The shared codec's stream of src in one call.
inline Bytes Sequential(const Bytes& src) {
    auto st = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*st);
    Bytes out(lzrw::CompressBound(src.size()));
    out.resize(lzrw::Compress(*st, src, out).written);
    return out;
}

// Sparse marks on white, as a printed page has.
inline Bytes Sparse(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n, 0);
    for (size_t i = 0; i < n; i += 1 + rng() % 6) {
        b[i] = static_cast<uint8_t>(rng() % 3 ? 0 : rng());
    }
    return b;
}

} // namespace squztest
