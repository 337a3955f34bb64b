// The dispatch of DrvBitBlt and DrvPaint: which pen, which ROP3 road, or the
// engine, and the batches of complex clips.
#include "blt_dispatch.h"
#include "raster_fixture.h"
#include "tsgdi.h"

namespace {

using namespace tsgdi;

// Checks where DrvBitBlt, DrvPaint and MyPatBlt send a drawing call and what it leaves on the
// page. RasterSpy records the driver's raster routines with their codes, and Route joins them with
// the engine's draw calls into one string that the tables compare. Driver routines are listed
// before engine calls, so the string does not show the order between the two groups. An empty
// string means that neither drew. The later tests look at clip batches, pixels, brush realisation
// and a missing brush.
std::string Route(const RasterSpy& spy) {
    std::string s;
    for (const auto& e : spy.events) {
        s += (s.empty() ? "" : " ") + e.routine + "/" + std::to_string(e.code);
    }
    for (const auto& c : tsengine::DrawCalls()) {
        // The names are indexed by the call's kind, so their order has to follow the engine's
        // numbering of kinds.
        static const char* const kNames[] = {"EngBitBlt", "EngPaint", "EngEraseSurface",
                                             "EngCopyBits", "EngStretchBlt"};
        s += std::string(s.empty() ? "" : " ") + kNames[c.kind];
    }
    return s;
}

// A ROP4 holds the foreground ROP3 in its low byte and the background ROP3 in its high byte. No
// case passes a mask, so 0xAAF0 takes the same road as 0xF0F0.
TEST(BltDispatch, DrvBitBltRoutesEachRop4) {
    struct {
        ULONG rop4;
        bool brush;  // solid brush
        bool hatch;  // hatch brush instead
        bool source; // 1-bit source
        // For a pen the number is the R2 code: 0x5A is pattern XOR destination, R2_XORPEN, 7. For
        // Rop3ToBandSurface it is the ROP3 byte in decimal, so 0xB8 gives 184. The empty route of
        // 0xAAAA is the operation that leaves the destination as it is.
        const char* route;
    } cases[] = {
        {0x0000, true, false, false, "NotPen/1"},
        {0x0505, true, false, false, "Not_DorS/2"},
        {0x0A0A, true, false, false, "MaskPen/3"},
        {0x0F0F, true, false, false, "PatternCopy/4"},
        {0x5050, true, false, false, "Not_DorS/5"},
        {0x5555, true, false, false, "NotPen/6"},
        {0x5A5A, true, false, false, "XorPen/7"},
        {0x5F5F, true, false, false, "Not_DandS/8"},
        {0xA0A0, true, false, false, "MaskPen/9"},
        {0xA5A5, true, false, false, "XorPen/10"},
        {0xAAAA, true, false, false, ""},
        {0xAFAF, true, false, false, "MergePen/12"},
        {0xAAF0, true, false, false, "PatternCopy/13"},
        {0xF0F0, true, false, false, "PatternCopy/13"},
        {0xF5F5, true, false, false, "Not_DandS/14"},
        {0xFAFA, true, false, false, "MergePen/15"},
        {0xFFFF, true, false, false, "NotPen/16"},
        {0xCCCC, true, false, true, "Rop3ToBandSurface/204"},
        {0xB8B8, true, false, true, "Rop3ToBandSurface/184"},
        {0x5555, false, false, false, "NotPen/6"},
        // Source operations without a brush are copies.
        {0x6666, false, false, true, "TSNTGDICopyBits/1"},
        // A hatch fill is the brush-bitmap fill's.
        {0xF0F0, false, true, false, "PatternCopy/13"},
        {0xCCCC, false, true, true, "Rop3ToBandSurface/204"},
        // A raster operation that needs a source and has none.
        {0xB8B8, true, false, false, "EngBitBlt"},
    };
    tsengine::Bitmap source(16, 16, BMF_1BPP);
    for (auto c : cases) {
        SCOPED_TRACE(c.rop4);
        // Each case gets its own page, so neither pixels nor PDEV flags from one operation can
        // affect the next.
        SmallPage page;
        tsengine::Brush solid(0x808080);
        tsengine::Brush hatch(tsengine::HS_CROSS, 0, 0xFFFFFF, DrvRealizeBrush, page.so());
        // A solid brush takes precedence over a hatch; with neither flag set the driver receives a
        // null brush, which 0x5555 can bear because it only inverts the destination.
        BRUSHOBJ* pbo = c.brush ? solid.get() : c.hatch ? hatch.get() : nullptr;
        RECTL rect{1, 1, 20, 20};
        POINTL from{0, 0};
        RasterSpy spy;
        // Only the operation without its source fails, in the engine too.
        bool drawable = !(c.rop4 == 0xB8B8 && !c.source);
        EXPECT_EQ(DrvBitBlt(page.so(), c.source ? source.so() : nullptr, nullptr, page.trivial(),
                            nullptr, &rect, c.source ? &from : nullptr, nullptr, pbo, nullptr,
                            c.rop4),
                  drawable);
        EXPECT_EQ(Route(spy), c.route);
        // These flags may be used during a call but must be clear when it returns, or they would
        // alter the next drawing.
        EXPECT_FALSE(page.pdev()->ulFlags & (PDEV_ORPATTERN | PDEV_MONOINVERT | PDEV_BATCH));
    }
}

// A MIX carries the foreground R2 code in its low byte and the background code in the next one.
// 0x0D0D has 13 in both and goes to a single pen, while differing codes such as 0x0D0B go to the
// engine.
TEST(BltDispatch, DrvPaintRoutesEachMix) {
    struct {
        MIX mix;
        const char* route;
    } cases[] = {
        {0x0D0D, "PatternCopy/13"},
        {0x1010, "NotPen/16"},
        {0x0606, "NotPen/6"},
        {0x0B09, "EngPaint"},           // foreground R2_MASKPEN, background R2_NOP
        {0x0D0B, "EngPaint"},           // a pair the pens do not draw as one
        {0xFFFF0D0D, "PatternCopy/13"}, // bits above the mixes are not read
        {0x0B0B, ""},                   // R2_NOP
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.mix);
        SmallPage page;
        tsengine::Clip clip(page.size(), RECTL{2, 2, 30, 30});
        tsengine::Brush brush(0x000000);
        RasterSpy spy;
        EXPECT_TRUE(DrvPaint(page.so(), clip.get(), brush.get(), nullptr, c.mix));
        EXPECT_EQ(Route(spy), c.route);
        EXPECT_FALSE(page.pdev()->ulFlags & (PDEV_INPAINT | PDEV_BATCH));
    }
}

// Squares of 3 x 3 pixels on a pitch of 4, fifteen to a row. The one-pixel gaps keep neighbours
// from joining into larger rectangles, so the region keeps n of them. With n = 120 the last is
// {56, 28, 59, 31}, still inside the 64 x 32 page.
std::vector<RECTL> Grid(int n) {
    std::vector<RECTL> rects;
    for (int i = 0; i < n; ++i) {
        LONG x = (i % 15) * 4, y = (i / 15) * 4;
        rects.push_back(RECTL{x, y, x + 3, y + 3});
    }
    return rects;
}

TEST(BltDispatch, ComplexClipsAreFlushedInBatches) {
    SmallPage page;
    tsengine::Clip clip(page.size(), Grid(120));
    tsengine::Brush brush(0x000000);
    // The target covers the whole page, so no rectangle of the clip drops out and the batch sizes
    // add up to 120.
    RECTL rect{0, 0, 64, 32};
    {
        RasterSpy spy;
        ASSERT_TRUE(DrvBitBlt(page.so(), nullptr, nullptr, clip.get(), nullptr, &rect, nullptr,
                              nullptr, brush.get(), nullptr, 0xF0F0));
        ASSERT_EQ(spy.events.size(), 3u);
        EXPECT_EQ(spy.events[0].cRects, 50u);
        EXPECT_EQ(spy.events[1].cRects, 50u);
        EXPECT_EQ(spy.events[2].cRects, 20u);
        // Neither the batch clip nor a path may outlive the call; a leftover clip would still be
        // there for the next drawing.
        EXPECT_FALSE(page.pdev()->clip.bPresent);
        EXPECT_EQ(tsengine::LivePaths(), 0u);
    }
    {
        RasterSpy spy;
        // DrvPaint has no target rectangle, so the clip alone says what is filled. Its batches
        // hold 49 rectangles where DrvBitBlt's hold 50: 49 + 49 + 22 is again 120.
        ASSERT_TRUE(DrvPaint(page.so(), clip.get(), brush.get(), nullptr, 0x0D0D));
        ASSERT_EQ(spy.events.size(), 3u);
        EXPECT_EQ(spy.events[0].cRects, 49u);
        EXPECT_EQ(spy.events[1].cRects, 49u);
        EXPECT_EQ(spy.events[2].cRects, 22u);
    }
}

// XOR through a complex clip inverts the region's pixels once and nothing
// outside it; a target that misses the region changes nothing.
TEST(BltDispatch, ComplexClipXorTouchesTheRegionOnce) {
    SmallPage page;
    std::vector<RECTL> region = {RECTL{2, 2, 10, 6}, RECTL{20, 10, 30, 14}};
    tsengine::Clip clip(page.size(), region);
    tsengine::Brush white(0xFFFFFF);
    // The right edge at 25 cuts through the second rectangle, which spans 20 to 30, so the test
    // also covers a region clipped by the target.
    RECTL rect{0, 0, 25, 32};
    ASSERT_TRUE(DrvBitBlt(page.so(), nullptr, nullptr, clip.get(), nullptr, &rect, nullptr, nullptr,
                          white.get(), nullptr, 0x5A5A));
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            bool inRegion =
                (x >= 2 && x < 10 && y >= 2 && y < 6) || (x >= 20 && x < 25 && y >= 10 && y < 14);
            // The page starts white and XOR with a white brush inverts it, so a pixel touched once
            // is black. One touched twice would be white again and fail here.
            ASSERT_EQ(page.White(x, y), !inRegion) << x << "," << y;
        }
    }
    // The page already carries the inverted region, so the second call is compared with this copy
    // and not with a blank page.
    std::vector<BYTE> after = page.bits();
    // This lies on the page but to the right of and below both rectangles of the region.
    RECTL miss{40, 20, 60, 30};
    RasterSpy spy;
    EXPECT_TRUE(DrvBitBlt(page.so(), nullptr, nullptr, clip.get(), nullptr, &miss, nullptr, nullptr,
                          white.get(), nullptr, 0x5A5A));
    EXPECT_EQ(page.bits(), after);
    EXPECT_EQ(Route(spy), "");
}

TEST(BltDispatch, AFailedRealisationGoesToTheEngine) {
    SmallPage page;
    tsengine::Brush hatch(tsengine::HS_HORIZONTAL, 0, 0xFFFFFF, DrvRealizeBrush, page.so());
    RECTL rect{0, 0, 8, 8};
    // Allocations with this one tag are refused, whatever their size; those with other tags still
    // succeed.
    tsengine::SetAllocFailure([](ULONG, ULONG tag) { return tag == 0x68737262; });
    RasterSpy spy;
    // A non-fatal check, so that a failure here still reaches the line that lifts the allocation
    // refusal; otherwise it would carry over into later tests.
    EXPECT_TRUE(DrvBitBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr,
                          nullptr, hatch.get(), nullptr, 0xF0F0));
    tsengine::ClearAllocFailure();
    EXPECT_EQ(Route(spy), "EngBitBlt");
    EXPECT_FALSE(page.White(0, 4)); // the engine drew the hatch line
}

TEST(BltDispatch, PatternBrushesAreRealizedOnce) {
    SmallPage page;
    tsengine::Brush hatch(tsengine::HS_VERTICAL, 0, 0xFFFFFF, DrvRealizeBrush, page.so());
    // The same brush object fills twice. The second fill has to use the realisation kept from the
    // first, so the count below stays at 1.
    for (int i = 0; i < 2; ++i) {
        RECTL rect{0, 0, 8, 8};
        DrvBitBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr, nullptr,
                  hatch.get(), nullptr, 0xF0F0);
    }
    EXPECT_EQ(hatch.RealizeCalls(), 1u);
}

TEST(BltDispatch, MissingBrushIsRefusedNotRead) {
    SmallPage page;
    RECTL rect{0, 0, 8, 8};
    // MyPatBlt is called directly with 0xF0F0, which needs a pattern, and no brush. Both values of
    // the last argument have to refuse it.
    EXPECT_FALSE(MyPatBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr,
                          nullptr, nullptr, nullptr, 0xF0F0, nullptr, FALSE));
    EXPECT_FALSE(MyPatBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr,
                          nullptr, nullptr, nullptr, 0xF0F0, nullptr, TRUE));
    // 64 x 32 pixels at one bit each are 256 bytes, and 0xFF is eight white pixels, so neither
    // refused call has drawn anything.
    EXPECT_EQ(page.bits(), std::vector<BYTE>(256, 0xFF));
}

} // namespace
