/*
 * Checks DLL32_FastSquz against the stream lzrw::Compress gives for the same input. A SquzContext
 * carries the input size, the mode, the bytes written so far and the room; a call returns the
 * input it consumed and advances cjCompressOut. When that is less than cjCompressIn, the caller
 * subtracts it, raises cjCompressRoom and calls again with the same context.
 */
#include "nqsquz.h"

#include "lzrw.h"
#include "squz_rooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using squztest::Sequential;
using squztest::Sparse;

TEST(FastSquz, OneCallWritesTheSharedCodecsStream) {
    for (const Bytes& src : {Bytes{'a', 'b', 'c'}, Bytes(100, 0), Sparse(50'000, 1)}) {
        const Bytes expect = Sequential(src);
        Bytes buf(expect.size() + 200, 0xEE);
        // The room ends 100 bytes past the stream and the buffer another 100 past that, so an 0xEE
        // byte lost in either part shows a write beyond the stream.
        SquzContext ctx{static_cast<ULONG>(src.size()), SQUZ_MODE_LZRW, 0,
                        static_cast<ULONG>(expect.size() + 100)};
        EXPECT_EQ(DLL32_FastSquz(src.data(), buf.data(), &ctx, 0), src.size());
        EXPECT_EQ(ctx.cjCompressOut, expect.size());
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), buf.begin()));
        EXPECT_TRUE(std::all_of(buf.begin() + static_cast<ptrdiff_t>(expect.size()), buf.end(),
                                [](uint8_t b) { return b == 0xEE; }));
    }
}

// The driver's growth loop: a small room, then a bigger buffer holding the
// bytes written so far, the input advanced by what was consumed.
TEST(FastSquz, StoppedCallsJoinIntoTheOneCallStream) {
    const Bytes src = Sparse(200'000, 2);
    const Bytes expect = Sequential(src);
    // The step is both the first room and the growth, so call n has a room of n * step bytes.
    for (ULONG step : {ULONG{64}, ULONG{1000}, ULONG{9000}}) {
        int calls = 0;
        const Bytes buf = squztest::ThroughRooms(src, step, step, &calls);
        EXPECT_GT(calls, 2) << step;
        EXPECT_TRUE(buf == expect) << step;
    }
}

// Two pages stopped part-way on different contexts do not mix.
TEST(FastSquz, ContextsKeepTheirOwnStreams) {
    const Bytes a = Sparse(30'000, 3);
    const Bytes b = Sparse(30'000, 4);
    Bytes bufA(60'000), bufB(60'000);
    SquzContext ca{30'000, SQUZ_MODE_LZRW, 0, 500};
    SquzContext cb{30'000, SQUZ_MODE_LZRW, 0, 500};
    const ULONG ua = DLL32_FastSquz(a.data(), bufA.data(), &ca, 0);
    const ULONG ub = DLL32_FastSquz(b.data(), bufB.data(), &cb, 0);
    ASSERT_LT(ua, 30'000u);
    ASSERT_LT(ub, 30'000u);
    ca.cjCompressIn -= ua;
    cb.cjCompressIn -= ub;
    // The room counts from the start of the buffer, not from cjCompressOut, and the buffer pointer
    // stays the same; only the input pointer moves. Resuming b before a would expose any stream
    // state kept outside the contexts.
    ca.cjCompressRoom = cb.cjCompressRoom = 60'000;
    EXPECT_EQ(DLL32_FastSquz(b.data() + ub, bufB.data(), &cb, 0), cb.cjCompressIn);
    EXPECT_EQ(DLL32_FastSquz(a.data() + ua, bufA.data(), &ca, 0), ca.cjCompressIn);
    bufA.resize(ca.cjCompressOut);
    bufB.resize(cb.cjCompressOut);
    EXPECT_EQ(bufA, Sequential(a));
    EXPECT_EQ(bufB, Sequential(b));
}

TEST(FastSquz, RefusedCallsWriteNothing) {
    const Bytes src(1000, 7);
    // Each context lists input size, mode, bytes written and room, and breaks just one of them;
    // 5000 bytes written in a room of 4000 is the third case.
    const struct {
        const char* name;
        SquzContext ctx;
    } cases[] = {
        {"other mode", {1000, 3, 0, 4000}},
        {"no input", {0, SQUZ_MODE_LZRW, 0, 4000}},
        {"written past the room", {1000, SQUZ_MODE_LZRW, 5000, 4000}},
        {"room for no group", {1000, SQUZ_MODE_LZRW, 0, lzrw::kGroupRoom - 1}},
    };
    for (const auto& c : cases) {
        Bytes buf(8000, 0xEE);
        SquzContext ctx = c.ctx;
        EXPECT_EQ(DLL32_FastSquz(src.data(), buf.data(), &ctx, 0), 0u) << c.name;
        EXPECT_EQ(ctx.cjCompressOut, c.ctx.cjCompressOut) << c.name;
        EXPECT_EQ(buf, Bytes(8000, 0xEE)) << c.name;
    }
    SquzContext ctx{1000, SQUZ_MODE_LZRW, 0, 4000};
    EXPECT_EQ(DLL32_FastSquz(src.data(), nullptr, &ctx, 0), 0u);
    Bytes buf(10);
    EXPECT_EQ(DLL32_FastSquz(src.data(), buf.data(), nullptr, 0), 0u);
}

} // namespace
