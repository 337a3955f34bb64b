// Images onto a 600-dpi Letter page through the driver: a full-page 24-bit
// image of 300 dpi stretched to 600 dpi with DrvStretchBlt, and a 600-dpi
// 8-bit image with DrvCopyBits, each beside the memcpy of its source in the
// same run; the ratios are printed at the end.
#include "pdev.h"
#include "ratio_reporter.h"
#include "ts_engine_draw.h"
#include "tsgdi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr LONG kPageWidth = 5100, kPageHeight = 6600; // Letter at 600 dpi

// The page: a PDEV with what the image code reads, its bits and its surface.
struct Page {
    std::unique_ptr<tsgdi::PDEV> pdev = std::make_unique<tsgdi::PDEV>();
    std::vector<BYTE> bits;
    HSURF hsurf = nullptr;
    SURFOBJ* so = nullptr;

    explicit Page(ULONG halftone) {
        tsgdi::PDEV& p = *pdev;
        p.dwSignature = p.dwSignatureEnd = tsgdi::kPdevSignature;
        p.cxPage = kPageWidth;
        p.cyPage = kPageHeight;
        // 5,100 / 8 gives 637 with the last half byte cut off; adding 1 makes 638, and the next
        // line would add another byte only if the sum were odd.
        p.lDelta = kPageWidth / 8 + 1; // rows padded to whole 16-bit words
        p.lDelta += p.lDelta & 1;
        p.cjPageBits = static_cast<ULONG>(p.lDelta * kPageHeight);
        p.iHalftone = halftone;
        p.cBitsPerPel = 1;
        p.dmPrivate.wBrightness = p.dmPrivate.wContrast = 50;
        // An identity tone map: gray i stays i.
        for (int i = 0; i < 256; ++i) {
            p.ajToneMap[i] = static_cast<BYTE>(i);
        }
        // Set bits are white, so the page starts empty. The surface and the PDEV both point into
        // this vector, so it must keep its size from here on.
        bits.assign(p.cjPageBits, 0xFF);
        p.pjPageBits = bits.data();
        hsurf = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kPageWidth, kPageHeight}, p.lDelta,
                                                        BMF_1BPP, BMF_TOPDOWN, bits.data()));
        so = EngLockSurface(hsurf);
        // The driver gets from the surface to its PDEV through dhpdev, so it is set before the
        // first drawing call.
        so->dhpdev = reinterpret_cast<DHPDEV>(pdev.get());
    }
    // The surface goes while bits still exists, since members are destroyed after this body;
    // pjGrayBuf is freed while pdev still holds its address.
    ~Page() {
        EngFreeMem(pdev->pjGrayBuf);
        EngDeleteSurface(hsurf);
    }
};

// A photo-like picture: smooth gradients in every channel with some detail.
BYTE Channel(LONG x, LONG y, int c) {
    // x = 70, y = 0 gives 10 + 0 + 6 = 16 for channel 0 and 30 + 0 + 6 = 36 for channel 2. Larger
    // sums wrap at 256, and x ^ y adds a fine pattern of up to 15.
    return static_cast<BYTE>((x * (c + 1) / 7 + y * (3 - c) / 9 + ((x ^ y) & 15)) & 0xFF);
}

// 2,550 x 3,300 is 8.5 x 11 inches at 300 dpi, half the page's dots each way.
std::unique_ptr<tsengine::Bitmap> Image24() {
    auto b = std::make_unique<tsengine::Bitmap>(2550, 3300, BMF_24BPP, false);
    for (LONG y = 0; y < 3300; ++y) {
        BYTE* row = b->Row(y);
        for (LONG x = 0; x < 2550; ++x) {
            for (int c = 0; c < 3; ++c) {
                row[3 * x + c] = Channel(x, y, c);
            }
        }
    }
    return b;
}

std::unique_ptr<tsengine::Bitmap> Image8() {
    auto b = std::make_unique<tsengine::Bitmap>(kPageWidth, kPageHeight, BMF_8BPP, false);
    for (LONG y = 0; y < kPageHeight; ++y) {
        BYTE* row = b->Row(y);
        for (LONG x = 0; x < kPageWidth; ++x) {
            // The byte is an index into GrayTable, not a color.
            row[x] = Channel(x, y, 1);
        }
    }
    return b;
}

std::vector<ULONG> GrayTable() {
    std::vector<ULONG> t(256);
    for (ULONG i = 0; i < 256; ++i) {
        // The three channels get the same value, so 0x80 becomes 0x00808080 and the channel order
        // doesn't matter.
        t[i] = i | i << 8 | i << 16;
    }
    return t;
}

void Memcpy(benchmark::State& state, const tsengine::Bitmap* image) {
    const SURFOBJ* so = image->so();
    std::vector<BYTE> out(so->cjBits);
    for (auto _ : state) {
        std::memcpy(out.data(), so->pvBits, so->cjBits);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * so->cjBits));
}

void Stretch(benchmark::State& state, const tsengine::Bitmap* image, ULONG halftone) {
    Page page(halftone);
    // The page, the translation and the clip are built before the loop, so the timing covers the
    // driver call. Later passes draw over the result of earlier ones.
    tsengine::Xlate bgr(PAL_BGR);
    tsengine::Clip clip(SIZEL{kPageWidth, kPageHeight});
    RECTL to{0, 0, kPageWidth, kPageHeight}, from{0, 0, 2550, 3300};
    for (auto _ : state) {
        if (!DrvStretchBlt(page.so, image->so(), nullptr, clip.get(), bgr.get(), nullptr, nullptr,
                           &to, &from, nullptr, HALFTONE)) {
            // SkipWithError doesn't leave the loop by itself, hence the break.
            state.SkipWithError("stretch failed");
            break;
        }
        benchmark::DoNotOptimize(page.bits.data());
    }
    // Source bytes are counted, as in Memcpy, so the two rates refer to the same data.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image->so()->cjBits));
}

void Copy(benchmark::State& state, const tsengine::Bitmap* image, ULONG halftone) {
    Page page(halftone);
    tsengine::Xlate gray(GrayTable());
    tsengine::Clip clip(SIZEL{kPageWidth, kPageHeight});
    // Source and page have the same size, so dots map one to one without scaling.
    RECTL to{0, 0, kPageWidth, kPageHeight};
    POINTL from{0, 0};
    for (auto _ : state) {
        if (!DrvCopyBits(page.so, image->so(), clip.get(), gray.get(), &to, &from)) {
            state.SkipWithError("copy failed");
            break;
        }
        benchmark::DoNotOptimize(page.bits.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image->so()->cjBits));
}

} // namespace

int main(int argc, char** argv) {
    // Both images are made once and outlive the runs, which hold raw pointers to them.
    const auto image24 = Image24();
    const auto image8 = Image8();
    auto repeated = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.2)->Unit(benchmark::kMillisecond);
    };
    repeated(benchmark::RegisterBenchmark("memcpy/24bpp_300dpi", Memcpy, image24.get()));
    repeated(benchmark::RegisterBenchmark("memcpy/8bpp_600dpi", Memcpy, image8.get()));
    const char* families[] = {"enhanced", "standard"};
    // h serves both as the PDEV's iHalftone and as the index of the family name, so the order of
    // families must follow the iHalftone values.
    for (ULONG h : {ULONG{0}, ULONG{1}}) {
        repeated(benchmark::RegisterBenchmark((std::string("stretch_24bpp/") + families[h]).c_str(),
                                              Stretch, image24.get(), h));
        repeated(benchmark::RegisterBenchmark((std::string("copy_8bpp/") + families[h]).c_str(),
                                              Copy, image8.get(), h));
    }
    benchpages::InitializeInterleaved(&argc, argv);
    benchpages::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double mem24 = reporter.Time("memcpy/24bpp_300dpi");
    const double mem8 = reporter.Time("memcpy/8bpp_600dpi");
    // These are times, so larger is slower: 40 ms against 2 ms prints 20.00, the limit named below
    // for the stretch.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\n%-10s %34s %30s\n", "family", "stretch / memcpy of 24-bit source",
                "copy / memcpy of 8-bit source");
    for (ULONG h : {ULONG{0}, ULONG{1}}) {
        std::printf("%-10s %34.2f %30.2f\n", families[h],
                    ratio(reporter.Time(std::string("stretch_24bpp/") + families[h]), mem24),
                    ratio(reporter.Time(std::string("copy_8bpp/") + families[h]), mem8));
    }
    std::printf(
        "(target: the stretch of the full page within 20 times the memcpy of its source)\n");
    return 0;
}
