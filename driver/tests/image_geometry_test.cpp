// Copies, stretches and brush fills at and past every edge of the source and
// the page: nothing is read or written outside a bitmap (the sanitizer build
// catches any stray access, the page and sources being sized exactly), and
// nothing is drawn outside the destination.
#include "raster_fixture.h"
#include "source_images.h"
#include "tsgdi.h"

#include <cstdint>

namespace {

using namespace tsgdi;

// The two ends of the 32-bit range. A width such as kMax - kMin does not fit in a LONG, so the
// rectangles and points built from these values exercise the driver's coordinate arithmetic as
// well as its clipping.
constexpr LONG kMin = INT32_MIN, kMax = INT32_MAX;

// Every page pixel outside r (put in order) is still white.
void ExpectWhiteOutside(const SmallPage& page, RECTL r, const char* what) {
    // Sorting the corners lets a mirrored target such as {9, 7, 2, 1} be checked as columns 2 to 8
    // and rows 1 to 6. An empty target has no inside, so the whole page must then stay white.
    const LONG l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
    const LONG t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    for (LONG y = 0; y < page.pdev()->cyPage; ++y) {
        // The scan covers every bit of the row, not just cxPage columns: bits past the page edge
        // count as outside even where r covers them.
        for (LONG x = 0; x < page.pdev()->lDelta * 8; ++x) {
            bool inside = x >= l && x < rt && y >= t && y < b && x < page.pdev()->cxPage;
            if (!inside) {
                ASSERT_TRUE(page.White(x, y)) << what << " at " << x << "," << y;
            }
        }
    }
}

// Written for a page of 24 x 9: the whole page, overlaps of a corner, the last pixel, a target
// wholly outside, an empty one, a mirrored one and extreme coordinates. For {-5, -4, 3, 2} only
// columns 0 to 2 of rows 0 and 1 may change.
const RECTL kTargets[] = {
    {0, 0, 24, 9},   {-5, -4, 3, 2},        {20, 6, 40, 30}, {23, 8, 24, 9},
    {24, 9, 30, 12}, {4, 4, 4, 8},          {9, 7, 2, 1},    {kMin, kMin, kMax, kMax},
    {kMin, 0, 3, 9}, {-2, kMin / 2, 30, 4}, {0, 0, 1, 1},
};
// For a source of 5 x 3, {4, 2} is its last pixel, {5, 3} is just past that corner and {6, 0} is
// past the right edge only.
const POINTL kOrigins[] = {{0, 0}, {-1, -1}, {4, 2}, {5, 3}, {6, 0}, {kMin, kMax}, {kMax, 0}};

TEST(ImageGeometry, CopiesAtEveryEdge) {
    for (ULONG format : tstest::kAllFormats) {
        for (bool topDown : {true, false}) {
            auto src = tstest::MakeSource(
                format, topDown, 5, 3, [](LONG x, LONG y) { return (x + y) % 2 ? 0u : 0x808080u; });
            for (const RECTL& to : kTargets) {
                for (const POINTL& from : kOrigins) {
                    for (bool complex : {false, true}) {
                        // A new page for each case, since black left by an earlier target would
                        // fail the check for the next.
                        SmallPage page(24, 9);
                        tsengine::Clip clip(page.size(), {RECTL{0, 0, 10, 9}, RECTL{12, 2, 24, 5}});
                        // The driver gets copies through non-const pointers, so the check below
                        // still compares with the target as listed. The return value is not
                        // tested, as many cases have nothing to draw.
                        RECTL r = to;
                        POINTL o = from;
                        DrvCopyBits(page.so(), src.so(), complex ? clip.get() : page.trivial(),
                                    src.xlo(), &r, &o);
                        ExpectWhiteOutside(page, to, "copy");
                    }
                }
            }
        }
    }
}

TEST(ImageGeometry, StretchesAtEveryEdge) {
    // Against the 5 x 3 source, {5, 3, 0, 0} is mirrored on both axes, {1, 1, 1, 2} has no width,
    // and {0, 2, 5, 9} has only its first row inside.
    const RECTL sources[] = {{0, 0, 5, 3},   {-1, -1, 5, 3}, {4, 2, 5, 3}, {5, 3, 9, 9},
                             {2, 1, 40, 30}, {5, 3, 0, 0},   {1, 1, 1, 2}, {kMin, kMin, kMax, kMax},
                             {0, 2, 5, 9},   {3, 0, 9, 2}};
    for (ULONG format : tstest::kAllFormats) {
        auto src = tstest::MakeSource(format, format % 2 == 0, 5, 3,
                                      [](LONG x, LONG) { return x % 2 ? 0u : 0xC0C0C0u; });
        for (const RECTL& to : kTargets) {
            for (const RECTL& from : sources) {
                for (bool complex : {false, true}) {
                    SmallPage page(24, 9);
                    tsengine::Clip clip(page.size(), {RECTL{0, 0, 10, 9}, RECTL{12, 2, 24, 5}});
                    RECTL r = to, s = from;
                    DrvStretchBlt(page.so(), src.so(), nullptr,
                                  complex ? clip.get() : page.trivial(), src.xlo(), nullptr,
                                  nullptr, &r, &s, nullptr, COLORONCOLOR);
                    ExpectWhiteOutside(page, to, "stretch");
                }
            }
        }
    }
}

TEST(ImageGeometry, OnePixelPageAndOnePixelSourceOverTheWholePage) {
    // A page of one pixel in a one-byte row: the other seven bits stay.
    SmallPage tiny(8, 1);
    tiny.pdev()->cxPage = 1;
    auto one = tstest::MakeSource(BMF_24BPP, false, 1, 1, [](LONG, LONG) { return 0u; });
    tsengine::Brush hatch(tsengine::HS_CROSS, 0, 0, DrvRealizeBrush, tiny.so());
    for (const RECTL& to : kTargets) {
        // White again before each target, so the check after the three calls speaks for this
        // target alone.
        std::fill(tiny.bits().begin(), tiny.bits().end(), 0xFF);
        RECTL r = to, s{0, 0, 1, 1};
        POINTL o{0, 0};
        DrvStretchBlt(tiny.so(), one.so(), nullptr, tiny.trivial(), one.xlo(), nullptr, nullptr, &r,
                      &s, nullptr, HALFTONE);
        r = to;
        DrvCopyBits(tiny.so(), one.so(), tiny.trivial(), one.xlo(), &r, &o);
        r = to;
        // 0xF0F0 is the pattern copy for both halves of the ROP4, which needs a brush but no
        // source, hence the null source arguments.
        DrvBitBlt(tiny.so(), nullptr, nullptr, tiny.trivial(), nullptr, &r, nullptr, nullptr,
                  hatch.get(), nullptr, 0xF0F0);
        // The mask drops the top bit, the page's only pixel, which may end up either colour.
        EXPECT_EQ(tiny.bits()[0] & 0x7F, 0x7F);
    }
    // A 1 x 1 source stretched over the whole page: every pixel black but the
    // screen's few white dots, in both families.
    for (ULONG halftone : {ULONG{0}, ULONG{1}}) {
        SmallPage page(64, 32, halftone);
        RECTL r{0, 0, 64, 32}, s{0, 0, 1, 1};
        ASSERT_TRUE(DrvStretchBlt(page.so(), one.so(), nullptr, page.trivial(), one.xlo(), nullptr,
                                  nullptr, &r, &s, nullptr, HALFTONE));
        int white = 0;
        for (LONG y = 0; y < 32; ++y) {
            for (LONG x = 0; x < 64; ++x) {
                white += page.White(x, y) ? 1 : 0;
            }
        }
        // Under 1,024 of the 2,048 pixels may be white. A stretch that filled just half of the
        // page would leave at least that many and fail.
        EXPECT_LT(white, 64 * 32 / 2) << halftone;
    }
}

} // namespace
