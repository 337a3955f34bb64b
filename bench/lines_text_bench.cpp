// A 600-dpi Letter page of text (80 lines of 10-point text) and a page of
// 2,000 random lines, drawn through the engine's objects and the driver,
// beside the memcpy of the page bitmap; for the text page also FreeType
// rendering the same glyphs without a cache, in the same run. The ratios of
// this run are printed at the end.
#include "ratio_reporter.h"
#include "pdev.h"
#include "ts_engine.h"
#include "ts_engine_draw.h"
#include "ts_engine_lines_text.h"
#include "tsgdi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr LONG kWidth = 5120; // 640 bytes a line
constexpr LONG kHeight = 6600;
constexpr LONG kDpi = 600;
constexpr int kTextLines = 80;
constexpr int kRandomLines = 2000;

// The driver's page: a PDEV with what drawing reads, its bitmap surface on a
// device whose fills are the driver's.
struct PageDevice {
    std::unique_ptr<tsgdi::PDEV> pdev = std::make_unique<tsgdi::PDEV>();
    std::vector<BYTE> bits = std::vector<BYTE>(kWidth / 8 * kHeight, 0xFF);
    HSURF hsurf = nullptr;
    HDEV hdev = nullptr;
    SURFOBJ* so = nullptr;
    std::unique_ptr<tsengine::Clip> clip;

    PageDevice() {
        tsgdi::PDEV& p = *pdev;
        p.dwSignature = p.dwSignatureEnd = tsgdi::kPdevSignature;
        p.cxPage = kWidth;
        p.cyPage = kHeight;
        p.lDelta = kWidth / 8;
        p.cjPageBits = static_cast<ULONG>(bits.size());
        p.pjPageBits = bits.data();
        p.iHalftone = 1;
        p.cBitsPerPel = 1;
        p.dmPrivate.wBrightness = 50;
        p.dmPrivate.wContrast = 50;
        p.dmPublic.dmPrintQuality = kDpi;
        for (int i = 0; i < 256; ++i) {
            p.ajToneMap[i] = static_cast<BYTE>(i);
        }
        hsurf = reinterpret_cast<HSURF>(
            EngCreateBitmap(SIZEL{kWidth, kHeight}, p.lDelta, BMF_1BPP, BMF_TOPDOWN, bits.data()));
        hdev = tsengine::CreateDevice(u"C:\\TSGDI.DLL", u"C:\\NQGDIUI.DAT");
        tsengine::SetDeviceFunctions(hdev, {{INDEX_DrvPaint, reinterpret_cast<PFN>(DrvPaint)},
                                            {INDEX_DrvBitBlt, reinterpret_cast<PFN>(DrvBitBlt)}});
        EngAssociateSurface(hsurf, hdev, HOOK_PAINT | HOOK_BITBLT);
        so = EngLockSurface(hsurf);
        so->dhpdev = reinterpret_cast<DHPDEV>(pdev.get());
        clip = std::make_unique<tsengine::Clip>(SIZEL{kWidth, kHeight});
    }
    ~PageDevice() {
        EngDeleteSurface(hsurf);
        tsengine::DeleteDevice(hdev);
    }
};

// The page's text: 80 lines of prose, ten points high at 600 dpi.
const std::vector<std::u16string>& TextLines() {
    static const std::vector<std::u16string> lines = [] {
        const std::u16string words =
            u"The quick brown fox jumps over the lazy dog while the printer waits for its "
            u"next page; 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz. ";
        std::vector<std::u16string> out;
        for (int i = 0; i < kTextLines; ++i) {
            std::u16string line;
            for (size_t k = static_cast<size_t>(i * 7) % words.size(); line.size() < 90; ++k) {
                line += words[k % words.size()];
            }
            out.push_back(line);
        }
        return out;
    }();
    return lines;
}

void Memcpy(benchmark::State& state) {
    std::vector<BYTE> from(kWidth / 8 * kHeight, 0x5A), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * from.size()));
}

// The whole text page: each line laid out in the font (glyphs from the
// engine's cache) and drawn with DrvTextOut.
void TextPage(benchmark::State& state) {
    PageDevice page;
    auto source = tsengine::FontService::Instance().Open(u"Arial", 10, kDpi);
    if (source == nullptr) {
        state.SkipWithError("no face");
        return;
    }
    tsengine::Font font(*source, kDpi);
    tsengine::Brush black(0);
    for (auto _ : state) {
        for (int i = 0; i < kTextLines; ++i) {
            tsengine::Text text(font, TextLines()[static_cast<size_t>(i)],
                                POINTL{600, 600 + i * 70});
            DrvTextOut(page.so, text.get(), font.get(), page.clip->get(), nullptr, nullptr,
                       black.get(), nullptr, nullptr, 0x0D0D);
        }
        benchmark::DoNotOptimize(page.bits.data());
    }
}

// FreeType alone rendering every glyph of the same page, without a cache.
void FreeTypeUncached(benchmark::State& state) {
    auto& fonts = tsengine::FontService::Instance();
    auto source = fonts.OpenUncached(fonts.FaceFile(u"Arial"), 10, kDpi);
    if (source == nullptr) {
        state.SkipWithError("no face");
        return;
    }
    for (auto _ : state) {
        for (const std::u16string& line : TextLines()) {
            for (char16_t ch : line) {
                benchmark::DoNotOptimize(source->Bits(source->GlyphOf(ch)));
            }
        }
    }
}

// 2,000 random cosmetic lines across the page through DrvLineTo.
void RandomLines(benchmark::State& state) {
    PageDevice page;
    std::mt19937 random(17);
    std::uniform_int_distribution<LONG> x(0, kWidth - 1), y(0, kHeight - 1);
    std::vector<RECTL> lines;
    for (int i = 0; i < kRandomLines; ++i) {
        lines.push_back(RECTL{x(random), y(random), x(random), y(random)});
    }
    tsengine::Brush black(0);
    for (auto _ : state) {
        for (const RECTL& l : lines) {
            DrvLineTo(page.so, page.clip->get(), black.get(), l.left, l.top, l.right, l.bottom,
                      nullptr, 0x0D0D);
        }
        benchmark::DoNotOptimize(page.bits.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    auto repeated = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    };
    repeated(benchmark::RegisterBenchmark("memcpy/page", Memcpy));
    repeated(benchmark::RegisterBenchmark("text_page", TextPage));
    repeated(benchmark::RegisterBenchmark("freetype_uncached/text_page", FreeTypeUncached));
    repeated(benchmark::RegisterBenchmark("random_lines_page", RandomLines));
    benchpages::InitializeInterleaved(&argc, argv);
    benchpages::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double mem = reporter.Time("memcpy/page");
    const double text = reporter.Time("text_page");
    const double ft = reporter.Time("freetype_uncached/text_page");
    const double lines = reporter.Time("random_lines_page");
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\n%-34s %10.2f\n", "text page / memcpy of the page", ratio(text, mem));
    std::printf("%-34s %10.2f\n", "2,000 lines page / memcpy", ratio(lines, mem));
    std::printf("%-34s %10.2f  (target: below 1)\n", "text page / uncached FreeType",
                ratio(text, ft));
    return 0;
}
