// The page compressor on several threads writes the sequential compressor's
// stream, in one call and in the pieces the driver's buffer growth makes.
#include "nqsquz.h"

#include "bench_pages.h"
#include "fast_squz_tuning.h"
#include "lzrw.h"
#include "parallel_lzrw.h"
#include "random_bytes.h"
#include "squz_rooms.h"
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using squztest::Sequential;
using squztest::Sparse;
using squztest::ThroughRooms;
using testsupport::RandomBytes;

// The source position of each group's first item in a stream.
std::vector<size_t> GroupSources(const Bytes& stream) {
    std::vector<size_t> sources;
    size_t pos = 0;
    for (size_t off = 0; off + 2 <= stream.size();) {
        sources.push_back(pos);
        const uint32_t control = stream[off] | uint32_t{stream[off + 1]} << 8;
        off += 2;
        for (size_t i = 0; i < lzrw::kGroupItems; ++i) {
            const bool copy = (control >> i & 1) != 0;
            pos += copy ? stream[off] >> 2 : 1;
            off += copy ? 2 : 1;
        }
    }
    return sources;
}

constexpr ULONG kDriverFirstRoom = 0x80000 - 2944;
constexpr ULONG kDriverStep = 0x40000;

// Runs of random bytes of random lengths.
Bytes Runs(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        b.insert(b.end(), std::min<size_t>(1 + rng() % 300, n - b.size()),
                 static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng()));
    }
    return b;
}

// Options that cut even a cheap input into chunks, so that the threads do
// the work on every case.
squz::ParallelOptions Eager() {
    squz::ParallelOptions o;
    o.minWork = 0;
    return o;
}

size_t Chunks(std::span<const uint8_t> data, const squz::ParallelOptions& o) {
    squz::WorkerPool* pool = squz::SharedPool(o.maxChunks);
    if (pool == nullptr) {
        return 1;
    }
    return squz::ChunkCount(data, o, pool->Helpers() + 1);
}

// Sparse data with blank runs that begin, end or cross exactly where the
// chunks meet.
Bytes BlankAtBoundaries(size_t n) {
    Bytes b = Sparse(n, 9);
    const std::vector<size_t> begins =
        squz::ChunkBegins(b, Chunks(b, Eager()), squz::MinChunkLength(Eager()));
    for (size_t k = 1; k < begins.size(); ++k) {
        const size_t at = begins[k];
        const size_t kind = k % 3;
        const size_t from = kind == 0 ? at : kind == 1 ? at - 3000 : at - 700;
        const size_t to = kind == 0 ? at + 2500 : kind == 1 ? at : at + 900;
        std::fill(b.begin() + static_cast<ptrdiff_t>(from), b.begin() + static_cast<ptrdiff_t>(to),
                  0);
    }
    return b;
}

class ParallelSquz : public ::testing::Test {
  protected:
    void TearDown() override { squz::SetFastSquzTuning({}); }
};

// Inputs on which the chunks' parses meet, so that the threads do the work.
struct Case {
    const char* name;
    Bytes data;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"blank page", benchpages::BlankPage()});
    cases.push_back({"text page", benchpages::TextPage()});
    cases.push_back({"halftone page", benchpages::HalftonePage()});
    cases.push_back({"random", RandomBytes(1'500'000, 1)});
    cases.push_back({"runs", Runs(2'000'000, 2)});
    cases.push_back({"zeros just above the threshold", Bytes(256 * 1024 + 1, 0)});
    cases.push_back({"sparse just above the threshold", Sparse(256 * 1024 + 5, 3)});
    cases.push_back({"blank runs at chunk boundaries", BlankAtBoundaries(3'000'000)});
    cases.push_back({"ones with a tail", [] {
                         Bytes b(1'000'003, 0xFF);
                         b.back() = 1;
                         return b;
                     }()});
    return cases;
}

TEST_F(ParallelSquz, WritesTheSequentialStream) {
    if (Chunks(benchpages::TextPage(), Eager()) < 2) {
        GTEST_SKIP() << "one thread only";
    }
    squz::SetFastSquzTuning(Eager());
    for (const Case& c : Cases()) {
        const Bytes expect = Sequential(c.data);
        const std::optional<squz::FramedStream> framed = squz::CompressParallel(
            c.data, Eager(), squz::SharedPool(8), [](size_t) { return nullptr; });
        ASSERT_TRUE(framed.has_value()) << c.name;
        ASSERT_EQ(framed->size, expect.size()) << c.name;
        EXPECT_EQ(std::memcmp(framed->bytes.get(), expect.data(), expect.size()), 0) << c.name;
        const std::vector<size_t> sources = GroupSources(expect);
        ASSERT_EQ(framed->Groups(), sources.size()) << c.name;
        for (size_t g = 0; g < sources.size(); g += 1 + g % 101) {
            EXPECT_EQ(framed->SourceOf(g), std::min(sources[g], c.data.size())) << c.name << g;
        }
        EXPECT_EQ(framed->SourceOf(sources.size()), c.data.size()) << c.name;
        EXPECT_EQ(framed->groupStart.back(), expect.size()) << c.name;

        // One call with room to spare writes just the stream.
        Bytes buf(expect.size() + 100, 0xEE);
        SquzContext ctx{static_cast<ULONG>(c.data.size()), SQUZ_MODE_LZRW, 0,
                        static_cast<ULONG>(expect.size() + 50)};
        EXPECT_EQ(DLL32_FastSquz(c.data.data(), buf.data(), &ctx, 0), c.data.size()) << c.name;
        ASSERT_EQ(ctx.cjCompressOut, expect.size()) << c.name;
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), buf.begin())) << c.name;
        EXPECT_TRUE(std::all_of(buf.begin() + static_cast<ptrdiff_t>(expect.size()), buf.end(),
                                [](uint8_t b) { return b == 0xEE; }))
            << c.name;

        EXPECT_EQ(ThroughRooms(c.data, kDriverFirstRoom, kDriverStep), expect) << c.name;
        EXPECT_EQ(ThroughRooms(c.data, 30'000, 20'000), expect) << c.name;
    }
}

// Small rooms stop the hand-out at every kind of group boundary, including
// rooms just short of a group.
TEST_F(ParallelSquz, TinyRoomsJoinIntoTheStream) {
    const Bytes src = Sparse(300'000, 4);
    const Bytes expect = Sequential(src);
    squz::SetFastSquzTuning(Eager());
    for (ULONG step : {ULONG{41}, ULONG{97}, ULONG{1500}}) {
        Bytes buf(expect.size() + 200, 0);
        ULONG room = 40;
        SquzContext ctx{static_cast<ULONG>(src.size()), SQUZ_MODE_LZRW, 0, room};
        const uint8_t* in = src.data();
        ULONG consumed = DLL32_FastSquz(in, buf.data(), &ctx, 0);
        while (consumed < ctx.cjCompressIn) {
            ASSERT_LE(ctx.cjCompressOut, room) << step;
            room = std::min<ULONG>(room + step, static_cast<ULONG>(buf.size()));
            ctx.cjCompressIn -= consumed;
            ctx.cjCompressRoom = room;
            in += consumed;
            consumed = DLL32_FastSquz(in, buf.data(), &ctx, 0);
        }
        ASSERT_EQ(ctx.cjCompressOut, expect.size()) << step;
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), buf.begin())) << step;
    }
}

// Chunks that cannot meet within the margin fall back to the sequential
// compressor, with the same stream.
TEST_F(ParallelSquz, FallbackWritesTheSameStream) {
    const Bytes page = benchpages::TextPage();
    squz::ParallelOptions narrow;
    narrow.margin = 1100;
    EXPECT_FALSE(squz::CompressParallel(page, narrow, squz::SharedPool(8), [](size_t) {
                     return nullptr;
                 }).has_value());
    squz::SetFastSquzTuning(narrow);
    int calls = 0;
    EXPECT_EQ(ThroughRooms(page, kDriverFirstRoom, kDriverStep, &calls), Sequential(page));
    EXPECT_GT(calls, 1);
}

// A caller that goes on with other input than the rest of the page gets
// what the sequential compressor gives for the same calls.
TEST_F(ParallelSquz, OtherInputAfterAStopGoesOnSequentially) {
    const Bytes page = Sparse(600'000, 5);
    for (size_t cut : {size_t{1}, size_t{5000}}) {
        const ULONG room = 50'000;
        auto run = [&](bool parallel) {
            squz::ParallelOptions o = Eager();
            o.minInput = parallel ? o.minInput : SIZE_MAX;
            squz::SetFastSquzTuning(o);
            Bytes buf(2 * lzrw::CompressBound(page.size()), 0);
            SquzContext ctx{static_cast<ULONG>(page.size()), SQUZ_MODE_LZRW, 0, room};
            const ULONG first = DLL32_FastSquz(page.data(), buf.data(), &ctx, 0);
            EXPECT_LT(first, page.size());
            ctx.cjCompressIn = static_cast<ULONG>(page.size() - first - cut);
            ctx.cjCompressRoom = static_cast<ULONG>(buf.size());
            DLL32_FastSquz(page.data() + first + cut, buf.data(), &ctx, 0);
            buf.resize(ctx.cjCompressOut);
            return buf;
        };
        EXPECT_EQ(run(true), run(false)) << cut;
    }
}

// A page whose sequential compression is cheap stays on one thread; a page
// of data is cut into no more chunks than threads take part.
TEST_F(ParallelSquz, ChunkCountFollowsThePage) {
    const Bytes halftone = benchpages::HalftonePage();
    const struct {
        const char* name;
        Bytes page;
        size_t participants;
        size_t chunks;
    } cases[] = {
        {"blank page", benchpages::BlankPage(), 8, 1},
        {"blank page with a line of text",
         [] {
             Bytes b = benchpages::BlankPage();
             const Bytes text = benchpages::TextPage();
             const size_t line = 700 * benchpages::kBytesPerLine;
             std::copy_n(text.begin() + static_cast<ptrdiff_t>(line),
                         60 * benchpages::kBytesPerLine, b.begin() + static_cast<ptrdiff_t>(line));
             return b;
         }(),
         8, 1},
        {"text page", benchpages::TextPage(), 8, 8},
        {"halftone page", halftone, 8, 8},
        {"halftone page, three threads", halftone, 3, 3},
        {"halftone page, one thread", halftone, 1, 1},
        {"below the input threshold", RandomBytes(200'000, 7), 8, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(squz::ChunkCount(c.page, {}, c.participants), c.chunks) << c.name;
    }
}

// Pages of two devices compressed at the same time do not mix.
TEST_F(ParallelSquz, PagesAtTheSameTimeKeepTheirStreams) {
    const Bytes a = benchpages::TextPage();
    const Bytes b = benchpages::HalftonePage();
    Bytes outA, outB;
    std::thread other([&] { outB = ThroughRooms(b, kDriverFirstRoom, kDriverStep); });
    outA = ThroughRooms(a, kDriverFirstRoom, kDriverStep);
    other.join();
    EXPECT_EQ(outA, Sequential(a));
    EXPECT_EQ(outB, Sequential(b));
}

} // namespace
