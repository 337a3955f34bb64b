// The driver's end of a page (invert, turn a landscape page, compress with
// LZRW through the compression library's entry point) on three 600-dpi
// Letter pages, beside memcpy and zlib level 1 on the same bitmaps; the
// ratios of this run are printed at the end.
#include "bench_pages.h"
#include "ratio_reporter.h"
#include "compress.h"
#include "nqsquz.h"
#include "page_road.h"
#include "pdev.h"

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
    Bytes printer; // the printer's sense (a set bit is black)
    Bytes drawn;   // the same page as drawn (a set bit is white)
};

std::vector<Page>& Pages() {
    static std::vector<Page> pages = [] {
        std::vector<Page> p;
        p.push_back({"blank", benchpages::BlankPage(), {}});
        p.push_back({"text", benchpages::TextPage(), {}});
        p.push_back({"halftone", benchpages::HalftonePage(), {}});
        for (Page& page : p) {
            page.drawn = page.printer;
            for (uint8_t& b : page.drawn) {
                b = static_cast<uint8_t>(~b);
            }
        }
        return p;
    }();
    return pages;
}

// A PDEV holding just what the end of a page reads, bound to the library's
// LZRW compressor. A landscape page takes the same bytes as a 6,600 x 5,120
// surface, so that it is turned into 5,120 lines of 825 bytes.
struct PageDevice {
    std::unique_ptr<tsgdi::PDEV> pdev = std::make_unique<tsgdi::PDEV>();
    Bytes bits;
    Bytes work;

    PageDevice(const Page& page, bool landscape) : bits(page.drawn), work(page.drawn.size()) {
        tsgdi::PDEV* p = pdev.get();
        p->dmPrivate.wCompression = 2;
        p->dmPrivate.wNup = 1;
        p->dmPrivate.bLsOrientation = landscape ? 1 : 0;
        p->iLayout = landscape ? 0x81 : 1;
        p->cBitsPerPel = 1;
        p->ulFlags = tsgdi::PDEV_DIRECT;
        p->pjPageBits = bits.data();
        p->pjRotateBits = work.data();
        p->cjPageBits = static_cast<ULONG>(bits.size());
        const LONG width = landscape ? 6600 : static_cast<LONG>(benchpages::kBytesPerLine * 8);
        p->cxPage = p->cxBandSurface = width;
        p->cyPage = p->cyBandSurface = static_cast<LONG>(bits.size() * 8 / width);
        p->lDelta = width / 8;
        p->pjBand = p->pjPageBits;
        p->pfnSquz[2] = reinterpret_cast<PVOID>(&DLL32_FastSquz);
        tsgdi::BuffInit(p);
    }
    ~PageDevice() {
        pdev->pjPageBits = nullptr;
        pdev->pjRotateBits = nullptr;
        tsgdi::FreeOutBuffer(pdev.get());
    }
    // The page as DrvStartBanding leaves it for the next page.
    void NextPage(const Page& page) {
        std::memcpy(bits.data(), page.drawn.data(), bits.size());
        pdev->squz.cjCompressOut = 0;
        pdev->pageDir = GdiPageDirBlock{};
        tsgdi::Drv1stBandInit(pdev.get());
    }
};

void Memcpy(benchmark::State& state, const Page* page) {
    Bytes out(page->printer.size());
    for (auto _ : state) {
        std::memcpy(out.data(), page->printer.data(), page->printer.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->printer.size()));
}

void Zlib1(benchmark::State& state, const Page* page) {
    Bytes out(compressBound(static_cast<uLong>(page->printer.size())));
    for (auto _ : state) {
        uLongf written = static_cast<uLongf>(out.size());
        compress2(out.data(), &written, page->printer.data(),
                  static_cast<uLong>(page->printer.size()), 1);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->printer.size()));
}

// LZRW encoding of the printer-sense page through the driver's compressor
// routine and the library's entry point, buffer growth included.
void LzrwEncode(benchmark::State& state, const Page* page) {
    PageDevice device(*page, false);
    for (auto _ : state) {
        state.PauseTiming();
        device.NextPage(*page);
        std::memcpy(device.bits.data(), page->printer.data(), device.bits.size());
        state.ResumeTiming();
        if (tsgdi::CompressData(device.pdev.get()) != 1) {
            state.SkipWithError("compression failed");
            break;
        }
        benchmark::DoNotOptimize(device.pdev->pjOutBuffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->printer.size()));
    state.counters["ratio"] =
        static_cast<double>(device.pdev->cjPageData) / static_cast<double>(page->printer.size());
}

// The turn of a landscape page alone (6,600 x 5,120 into 6,600 lines of 640 bytes).
void Turn(benchmark::State& state, const Page* page) {
    Bytes out(page->printer.size());
    for (auto _ : state) {
        tsgdi::BandSurfaceTransform(out.data(), page->printer.data(), 6600, 5120);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->printer.size()));
}

// The whole end of the page: inversion, the turn of a landscape page, the
// page's compression and its blank trailer.
void EndOfPage(benchmark::State& state, const Page* page, bool landscape) {
    PageDevice device(*page, landscape);
    for (auto _ : state) {
        state.PauseTiming();
        device.NextPage(*page);
        state.ResumeTiming();
        if (tsgdi::DrvxUpNextBand(device.pdev.get()) != 1) {
            state.SkipWithError("end of page failed");
            break;
        }
        benchmark::DoNotOptimize(device.pdev->pjOutBuffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page->printer.size()));
}

} // namespace

int main(int argc, char** argv) {
    // Every benchmark runs 9 times and its median counts: the page work runs
    // on several threads, whose timing a busy machine scatters.
    auto repeated = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(9)->ReportAggregatesOnly(true)->MinTime(0.1);
    };
    for (const Page& page : Pages()) {
        repeated(benchmark::RegisterBenchmark(("memcpy/" + page.name).c_str(), Memcpy, &page));
        repeated(benchmark::RegisterBenchmark(("zlib1/" + page.name).c_str(), Zlib1, &page));
        repeated(
            benchmark::RegisterBenchmark(("lzrw_encode/" + page.name).c_str(), LzrwEncode, &page));
        repeated(benchmark::RegisterBenchmark(("turn/" + page.name).c_str(), Turn, &page));
        repeated(benchmark::RegisterBenchmark(("end_of_page/" + page.name).c_str(), EndOfPage,
                                              &page, false));
        repeated(benchmark::RegisterBenchmark(("end_of_page_landscape/" + page.name).c_str(),
                                              EndOfPage, &page, true));
    }
    benchpages::InitializeInterleaved(&argc, argv);
    benchpages::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-10s %24s %26s %30s %22s\n", "page", "lzrw / zlib-1 speed (>=2)",
                "end of page / memcpy time", "landscape end / memcpy time", "turn / memcpy time");
    for (const Page& page : Pages()) {
        const double mem = reporter.Time("memcpy/" + page.name);
        const double zlib = reporter.Time("zlib1/" + page.name);
        const double lzrw = reporter.Time("lzrw_encode/" + page.name);
        const double eop = reporter.Time("end_of_page/" + page.name);
        const double eopl = reporter.Time("end_of_page_landscape/" + page.name);
        const double turn = reporter.Time("turn/" + page.name);
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%-10s %24.2f %26.2f %30.2f %22.2f\n", page.name.c_str(), ratio(zlib, lzrw),
                    ratio(eop, mem), ratio(eopl, mem), ratio(turn, mem));
    }
    std::printf("(targets on the text page: end of page within 8 times its memcpy, a landscape "
                "end within 12 times)\n");
    return 0;
}
