// The page codecs against memcpy and zlib level 1 on the same 600-dpi page
// bitmaps, with the throughput ratios of this run printed at the end.
#include "bench_pages.h"
#include "ratio_reporter.h"
#include "lzrw.h"
#include "m9.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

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
    Bytes lzrw; // the page's LZRW stream, for the decoder
};

std::vector<Page>& Pages() {
    static std::vector<Page> pages = [] {
        std::vector<Page> p;
        p.push_back({"blank", benchpages::BlankPage(), {}});
        p.push_back({"text", benchpages::TextPage(), {}});
        p.push_back({"halftone", benchpages::HalftonePage(), {}});
        for (Page& page : p) {
            auto st = std::make_unique<lzrw::CompressState>();
            lzrw::ResetCompressor(*st);
            page.lzrw.resize(lzrw::CompressBound(page.bits.size()));
            page.lzrw.resize(lzrw::Compress(*st, page.bits, page.lzrw).written);
        }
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

void Zlib1(benchmark::State& state, const Page* page) {
    Bytes out(compressBound(static_cast<uLong>(page->bits.size())));
    uLongf written = 0;
    for (auto _ : state) {
        written = static_cast<uLongf>(out.size());
        compress2(out.data(), &written, page->bits.data(), static_cast<uLong>(page->bits.size()),
                  1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(page->bits.size());
}

void LzrwEncode(benchmark::State& state, const Page* page) {
    auto st = std::make_unique<lzrw::CompressState>();
    Bytes out(lzrw::CompressBound(page->bits.size()));
    size_t written = 0;
    for (auto _ : state) {
        lzrw::ResetCompressor(*st);
        written = lzrw::Compress(*st, page->bits, out).written;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(page->bits.size());
}

void LzrwDecode(benchmark::State& state, const Page* page) {
    Bytes out(page->bits.size());
    for (auto _ : state) {
        lzrw::DecodeState st;
        lzrw::Decompress(st, page->lzrw, out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != page->bits) {
        state.SkipWithError("LZRW decode differs from the page");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

void M9Encode(benchmark::State& state, const Page* page) {
    Bytes out(benchpages::kLines * m9::RowBound(benchpages::kBytesPerLine));
    size_t written = 0;
    for (auto _ : state) {
        written = m9::Encode(page->bits, benchpages::kBytesPerLine, {}, out).written;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(page->bits.size());
}

} // namespace

int main(int argc, char** argv) {
    for (const Page& page : Pages()) {
        benchmark::RegisterBenchmark(("memcpy/" + page.name).c_str(), Memcpy, &page);
        benchmark::RegisterBenchmark(("zlib1/" + page.name).c_str(), Zlib1, &page);
        benchmark::RegisterBenchmark(("lzrw_encode/" + page.name).c_str(), LzrwEncode, &page);
        benchmark::RegisterBenchmark(("lzrw_decode/" + page.name).c_str(), LzrwDecode, &page);
        benchmark::RegisterBenchmark(("m9_encode/" + page.name).c_str(), M9Encode, &page);
    }
    benchmark::Initialize(&argc, argv);
    benchpages::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-10s %22s %24s %22s\n", "page", "lzrw enc / zlib-1 (>=2)",
                "lzrw dec / memcpy (>=0.25)", "m9 enc / memcpy");
    for (const Page& page : Pages()) {
        const double mem = reporter.Rate("memcpy/" + page.name);
        const double zlib = reporter.Rate("zlib1/" + page.name);
        const double enc = reporter.Rate("lzrw_encode/" + page.name);
        const double dec = reporter.Rate("lzrw_decode/" + page.name);
        const double m9 = reporter.Rate("m9_encode/" + page.name);
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%-10s %22.2f %24.2f %22.2f\n", page.name.c_str(), ratio(enc, zlib),
                    ratio(dec, mem), ratio(m9, mem));
    }
    return 0;
}
