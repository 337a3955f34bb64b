// The compression library's LZRW page compressor on several threads against
// the same entry point kept sequential, on the three 600-dpi pages: wall time
// and the CPU time of the whole process per page (every thread counted). Run
// it under `taskset -c 0-7` to see it with 8 cores.
#include "bench_pages.h"
#include "fast_squz_tuning.h"
#include "lzrw.h"
#include "nqsquz.h"
#include "ratio_reporter.h"
#include "worker_pool.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Page {
    std::string name;
    Bytes bits;
};

std::vector<Page>& Pages() {
    static std::vector<Page> pages = [] {
        std::vector<Page> p;
        p.push_back({"blank", benchpages::BlankPage()});
        p.push_back({"text", benchpages::TextPage()});
        p.push_back({"halftone", benchpages::HalftonePage()});
        return p;
    }();
    return pages;
}

// One page through DLL32_FastSquz with room for the whole stream.
void Squeeze(benchmark::State& state, const Page* page, bool parallel) {
    squz::ParallelOptions tuning;
    if (!parallel) {
        tuning.minInput = SIZE_MAX;
    }
    squz::SetFastSquzTuning(tuning);
    Bytes out(lzrw::CompressBound(page->bits.size()));
    for (auto _ : state) {
        SquzContext ctx{static_cast<ULONG>(page->bits.size()), SQUZ_MODE_LZRW, 0,
                        static_cast<ULONG>(out.size())};
        if (DLL32_FastSquz(page->bits.data(), out.data(), &ctx, 0) != page->bits.size()) {
            state.SkipWithError("compression stopped");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    squz::SetFastSquzTuning({});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->bits.size()));
}

} // namespace

int main(int argc, char** argv) {
    // Each row is the median of repeated runs; real and process CPU time both.
    auto repeated = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(9)
            ->ReportAggregatesOnly(true)
            ->MinTime(0.1)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    };
    for (const Page& page : Pages()) {
        repeated(benchmark::RegisterBenchmark(("sequential/" + page.name).c_str(), Squeeze, &page,
                                              false));
        repeated(
            benchmark::RegisterBenchmark(("parallel/" + page.name).c_str(), Squeeze, &page, true));
    }
    benchpages::InitializeInterleaved(&argc, argv);
    benchpages::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const squz::WorkerPool* pool = squz::SharedPool(squz::ParallelOptions{}.maxChunks);
    std::printf("\nusable cores %zu, pool helpers %zu\n", squz::UsableCores(),
                pool != nullptr ? pool->Helpers() : 0);
    std::printf("%-10s %12s %12s %12s %12s %26s %24s\n", "page", "seq wall ms", "par wall ms",
                "seq cpu ms", "par cpu ms", "par / seq wall (<=1, 1/3)", "par / seq cpu (<=1.5)");
    for (const Page& page : Pages()) {
        const double sw = reporter.Time("sequential/" + page.name);
        const double pw = reporter.Time("parallel/" + page.name);
        const double sc = reporter.CpuTime("sequential/" + page.name);
        const double pc = reporter.CpuTime("parallel/" + page.name);
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%-10s %12.3f %12.3f %12.3f %12.3f %26.2f %24.2f\n", page.name.c_str(),
                    sw / 1e6, pw / 1e6, sc / 1e6, pc / 1e6, ratio(pw, sw), ratio(pc, sc));
    }
    return 0;
}
