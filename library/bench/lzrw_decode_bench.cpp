// The library's LZRW decoding (LzrwResetDecoder and LzrwDecompress into the
// decode buffer, as line doubling runs it) of the three benchmark pages,
// against memcpy of the page and against the shared codec called directly,
// with the ratios of this run printed at the end.
//
// A last row shows the least any decoder of the stream must do: one 32-byte
// move for each copy and each run of literals, to destinations worked out
// beforehand, from the stream itself, so that no move waits for another.
#include "bench_pages.h"
#include "ratio_reporter.h"
#include "lzrw.h"
#include "lzrw_codec.h"

#include <benchmark/benchmark.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Page {
    std::string name;
    Bytes bits;
    Bytes lzrw;
};

// Where each copy and each run of literals of a stream starts: in the
// output, and in the stream.
struct Moves {
    std::vector<uint32_t> out;
    std::vector<uint32_t> in;
    size_t outSize = 0;
};

Moves StreamMoves(const Bytes& s) {
    Moves m;
    bool literalRun = false; // the item before, in the same group, was a literal
    const lzrw::ItemWalk end = lzrw::WalkItems(s, 0, 0, [&](const lzrw::ItemAt& item) {
        const bool copy = item.Copy();
        if (copy || !literalRun || item.slot == 0) {
            m.out.push_back(static_cast<uint32_t>(item.position));
            m.in.push_back(static_cast<uint32_t>(item.offset));
        }
        literalRun = !copy;
        return false;
    });
    m.outSize = end.at.position;
    return m;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void RunMoves(const Moves& m, const uint8_t* in, uint8_t* out) {
    const uint32_t* to = m.out.data();
    const uint32_t* from = m.in.data();
    const size_t n = m.out.size();
    for (size_t i = 0; i < n; ++i) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + to[i]),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + from[i])));
    }
}
#else
void RunMoves(const Moves& m, const uint8_t* in, uint8_t* out) {
    const uint32_t* to = m.out.data();
    const uint32_t* from = m.in.data();
    const size_t n = m.out.size();
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(out + to[i], in + from[i], 32);
    }
}
#endif

std::vector<Page>& Pages() {
    static std::vector<Page> pages = [] {
        std::vector<Page> p;
        p.push_back({"blank", benchpages::BlankPage(), {}});
        p.push_back({"text", benchpages::TextPage(), {}});
        p.push_back({"halftone", benchpages::HalftonePage(), {}});
        for (Page& page : p) {
            const uint32_t n = tslib::CompressPage(page.bits);
            const auto data = tslib::CompressedData();
            page.lzrw.assign(data.begin(), data.begin() + n);
        }
        tslib::FreeCompressBlock();
        return p;
    }();
    return pages;
}

void Memcpy(benchmark::State& state, const Page* page) {
    Bytes out(page->bits.size());
    for (auto _ : state) {
        std::memcpy(out.data(), page->bits.data(), page->bits.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

void LibraryDecode(benchmark::State& state, const Page* page) {
    if (tslib::AllocDecodeBuffer(static_cast<uint32_t>(page->bits.size())) != 1) {
        state.SkipWithError("no decode buffer");
        return;
    }
    const std::span<uint8_t> out = tslib::DecodeBuffer();
    for (auto _ : state) {
        tslib::LzrwResetDecoder();
        benchmark::DoNotOptimize(tslib::LzrwDecompress(out, page->lzrw));
        benchmark::ClobberMemory();
    }
    if (!std::equal(page->bits.begin(), page->bits.end(), out.begin())) {
        state.SkipWithError("decoded page differs");
    }
    tslib::FreeCompressBlock();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

void CodecDecode(benchmark::State& state, const Page* page) {
    Bytes out(page->bits.size());
    auto st = std::make_unique<lzrw::DecodeState>();
    for (auto _ : state) {
        *st = lzrw::DecodeState{};
        lzrw::Decompress(*st, page->lzrw, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

void ItemMoves(benchmark::State& state, const Page* page) {
    const Moves m = StreamMoves(page->lzrw);
    Bytes in = page->lzrw;
    in.resize(in.size() + 32);
    Bytes out(m.outSize + 32);
    for (auto _ : state) {
        RunMoves(m, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

} // namespace

int main(int argc, char** argv) {
    for (const Page& page : Pages()) {
        benchmark::RegisterBenchmark(("memcpy/" + page.name).c_str(), Memcpy, &page);
        benchmark::RegisterBenchmark(("library_decode/" + page.name).c_str(), LibraryDecode, &page);
        benchmark::RegisterBenchmark(("codec_decode/" + page.name).c_str(), CodecDecode, &page);
        benchmark::RegisterBenchmark(("item_moves/" + page.name).c_str(), ItemMoves, &page);
    }
    benchmark::Initialize(&argc, argv);
    benchpages::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-10s %30s %26s %26s\n", "page", "library decode / memcpy (>=0.25)",
                "library / codec decode", "item moves alone / memcpy");
    for (const Page& page : Pages()) {
        const double mem = reporter.Rate("memcpy/" + page.name);
        const double lib = reporter.Rate("library_decode/" + page.name);
        const double codec = reporter.Rate("codec_decode/" + page.name);
        const double moves = reporter.Rate("item_moves/" + page.name);
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%-10s %30.2f %26.2f %26.2f\n", page.name.c_str(), ratio(lib, mem),
                    ratio(lib, codec), ratio(moves, mem));
    }
    return 0;
}
