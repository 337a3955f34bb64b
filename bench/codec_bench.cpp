// The page codecs against memcpy, zlib level 1 and LZ4 on the same 600-dpi
// page bitmaps, with the throughput ratios of this run printed at the end
// (each row the median of repeated runs).
#include "bench_pages.h"
#include "ratio_reporter.h"
#include "lzrw.h"
#include "m9.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the compressed streams beside the bitmap, so that the decode rows time decoding alone.
struct Page {
    std::string name;
    Bytes bits;
    Bytes lzrw; // the page's LZRW stream, for the decoder
    Bytes lz4;  // the page's LZ4 block, for its decoder
};

// Built on the first call and kept until exit; the vector doesn't change size after that, so the
// page addresses that main hands to the benchmarks stay valid.
std::vector<Page>& Pages() {
    static std::vector<Page> pages = [] {
        std::vector<Page> p;
        p.push_back({"blank", benchpages::BlankPage(), {}, {}});
        p.push_back({"text", benchpages::TextPage(), {}, {}});
        p.push_back({"halftone", benchpages::HalftonePage(), {}, {}});
        for (Page& page : p) {
            auto st = std::make_unique<lzrw::CompressState>();
            lzrw::ResetCompressor(*st);
            // The buffer first gets its worst-case size, since Compress writes into it, and is
            // then cut to the bytes written, so that the decoder gets the stream without a tail.
            page.lzrw.resize(lzrw::CompressBound(page.bits.size()));
            page.lzrw.resize(lzrw::Compress(*st, page.bits, page.lzrw).written);
            // LZ4 takes int sizes; a page is 640 x 6,600 = 4,224,000 bytes, which fits.
            const int n = static_cast<int>(page.bits.size());
            page.lz4.resize(static_cast<size_t>(LZ4_compressBound(n)));
            // LZ4_decompress_safe needs the exact block size, so the block is cut to the returned
            // length as well.
            page.lz4.resize(static_cast<size_t>(LZ4_compress_default(
                reinterpret_cast<const char*>(page.bits.data()),
                reinterpret_cast<char*>(page.lz4.data()), n, static_cast<int>(page.lz4.size()))));
        }
        return p;
    }();
    return pages;
}

void Memcpy(benchmark::State& state, const Page* page) {
    Bytes out(page->bits.size());
    for (auto _ : state) {
        std::memcpy(out.data(), page->bits.data(), page->bits.size());
        // Without these two barriers the compiler could drop the copy, as nothing reads out
        // afterwards.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

void Zlib1(benchmark::State& state, const Page* page) {
    Bytes out(compressBound(static_cast<uLong>(page->bits.size())));
    uLongf written = 0;
    for (auto _ : state) {
        // compress2 reads written as the room in out and overwrites it with the compressed size,
        // so it is set anew for each pass; otherwise the second pass would take the first one's
        // compressed size as its room.
        written = static_cast<uLongf>(out.size());
        compress2(out.data(), &written, page->bits.data(), static_cast<uLong>(page->bits.size()),
                  1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
    // Compressed size over page size, from the last pass: 0.25 means a quarter of the page, so
    // smaller is better.
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(page->bits.size());
}

void LzrwEncode(benchmark::State& state, const Page* page) {
    auto st = std::make_unique<lzrw::CompressState>();
    Bytes out(lzrw::CompressBound(page->bits.size()));
    size_t written = 0;
    for (auto _ : state) {
        // The reset is inside the timed loop, so its cost counts as part of encoding a page; the
        // allocation of the state above does not.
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
        // Each pass starts with a fresh decoder state, just as the stream was made from a reset
        // compressor.
        lzrw::DecodeState st;
        lzrw::Decompress(st, page->lzrw, out);
        benchmark::DoNotOptimize(out.data());
    }
    // The check runs after the loop, outside the timing, and sees the output of the last pass. A
    // mismatch marks the run as an error.
    if (out != page->bits) {
        state.SkipWithError("LZRW decode differs from the page");
    }
    // Decoders also count page bytes, not compressed bytes, so their rates compare directly with
    // memcpy and with the encoders.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

void Lz4Compress(benchmark::State& state, const Page* page) {
    const int n = static_cast<int>(page->bits.size());
    Bytes out(static_cast<size_t>(LZ4_compressBound(n)));
    int written = 0;
    for (auto _ : state) {
        written = LZ4_compress_default(reinterpret_cast<const char*>(page->bits.data()),
                                       reinterpret_cast<char*>(out.data()), n,
                                       static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
    state.counters["ratio"] = static_cast<double>(written) / static_cast<double>(n);
}

void Lz4Decompress(benchmark::State& state, const Page* page) {
    Bytes out(page->bits.size());
    for (auto _ : state) {
        LZ4_decompress_safe(reinterpret_cast<const char*>(page->lz4.data()),
                            reinterpret_cast<char*>(out.data()), static_cast<int>(page->lz4.size()),
                            static_cast<int>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    if (out != page->bits) {
        state.SkipWithError("LZ4 decode differs from the page");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

void M9Encode(benchmark::State& state, const Page* page) {
    // Room for the worst case row by row: the bound of a 640-byte row times 6,600 rows.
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
    // Every row is the median of repeated runs: other work on the machine
    // scatters single runs.
    auto repeated = [](benchmark::internal::Benchmark* b) {
        // Seven repetitions of at least 0.05 seconds; the odd count makes the median one of the
        // measured runs.
        b->Repetitions(7)->ReportAggregatesOnly(true)->MinTime(0.05);
    };
    for (const Page& page : Pages()) {
        const auto add = [&](const std::string& row, void (*fn)(benchmark::State&, const Page*)) {
            // The row and page name joined by a slash form the key that the table below looks up,
            // as in lzrw_encode/text; a name changed here must change there too.
            repeated(benchmark::RegisterBenchmark((row + "/" + page.name).c_str(), fn, &page));
        };
        add("memcpy", Memcpy);
        add("zlib1", Zlib1);
        add("lz4_compress", Lz4Compress);
        add("lz4_decompress", Lz4Decompress);
        add("lzrw_encode", LzrwEncode);
        add("lzrw_decode", LzrwDecode);
        add("m9_encode", M9Encode);
    }
    benchpages::InitializeInterleaved(&argc, argv);
    benchpages::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nthroughput ratios of this run (medians)\n");
    std::printf("%-10s %14s %16s %16s %14s %16s %14s\n", "page", "lzrw enc /", "lzrw enc /",
                "lzrw dec /", "lzrw dec /", "lz4 dec /", "m9 enc /");
    std::printf("%-10s %14s %16s %16s %14s %16s %14s\n", "", "zlib-1 (>=2)", "lz4 enc",
                "lz4 dec (>=1)", "memcpy", "memcpy", "memcpy");
    for (const Page& page : Pages()) {
        const double mem = reporter.Rate("memcpy/" + page.name);
        const double zlib = reporter.Rate("zlib1/" + page.name);
        const double lz4c = reporter.Rate("lz4_compress/" + page.name);
        const double lz4d = reporter.Rate("lz4_decompress/" + page.name);
        const double enc = reporter.Rate("lzrw_encode/" + page.name);
        const double dec = reporter.Rate("lzrw_decode/" + page.name);
        const double m9 = reporter.Rate("m9_encode/" + page.name);
        // These are rates, so a value above 1 means that the first codec is faster: 800 against
        // 400 gives 2.00. A denominator of zero gives 0.00 instead of a division by zero.
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%-10s %14.2f %16.2f %16.2f %14.2f %16.2f %14.2f\n", page.name.c_str(),
                    ratio(enc, zlib), ratio(enc, lz4c), ratio(dec, lz4d), ratio(dec, mem),
                    ratio(lz4d, mem), ratio(m9, mem));
    }
    return 0;
}
