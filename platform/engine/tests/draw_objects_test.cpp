// The engine objects of drawing calls: clip regions and their enumeration,
// colour translation, and brushes with their realisation.
#include "ts_engine.h"
#include "ts_engine_draw.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks clip regions, colour translation and brush realisation through the engine calls that a
// driver would make. The clip tests share one 100 by 50 surface and compare both the bounds and
// the order in which rectangles are enumerated. The brush tests pass RealizeLog::Realize as the
// driver's callback; it records its arguments in static members, so a test sets the ones it relies
// on first. Live counts of paths and allocations show whether memory is given back.
constexpr SIZEL kSurface{100, 50};

bool Same(const RECTL& a, const RECTL& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ClipObjects, BoundsLieWithinTheSurfaceForEveryComplexity) {
    tsengine::Clip trivial(kSurface);
    tsengine::Clip rect(kSurface, RECTL{-10, 5, 200, 40});
    // Cut to the surface, the first two become (0,0)-(10,10) and (90,40)-(100,50), whose bounds
    // are the whole surface. The third starts at x = 300 and has nothing left.
    tsengine::Clip complex(kSurface,
                           {RECTL{-5, -5, 10, 10}, RECTL{90, 40, 120, 80}, RECTL{300, 0, 400, 10}});
    struct {
        CLIPOBJ* pco;
        BYTE complexity;
        RECTL bounds;
    } cases[] = {
        {trivial.get(), DC_TRIVIAL, RECTL{0, 0, 100, 50}},
        {rect.get(), DC_RECT, RECTL{0, 5, 100, 40}},
        {complex.get(), DC_COMPLEX, RECTL{0, 0, 100, 50}},
    };
    for (auto c : cases) {
        EXPECT_EQ(c.pco->iDComplexity, c.complexity);
        EXPECT_TRUE(Same(c.pco->rclBounds, c.bounds)) << int(c.complexity);
    }
    EXPECT_EQ(complex.Rects().size(), 2u); // the rectangle off the surface is gone
}

// The enumeration runs twice to show that CLIPOBJ_cEnumStart goes back to the first rectangle
// after a complete pass.
TEST(ClipObjects, EnumerationRestartsAndKeepsToTheBuffer) {
    std::vector<RECTL> rects;
    for (LONG i = 0; i < 5; ++i) {
        // Built from right to left: lefts 40, 30, 20 in the row at 0, then 10 and 0 in the row at
        // 20. The order checked below therefore cannot be just the order of input.
        rects.push_back(RECTL{(4 - i) * 10, i < 3 ? 0 : 20, (4 - i) * 10 + 5, i < 3 ? 10 : 30});
    }
    tsengine::Clip clip(kSurface, rects);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 5u);
        // Room for two rectangles, then a guard the engine must not touch.
        struct {
            ULONG c;
            RECTL arcl[2];
            BYTE guard[16];
        } buffer;
        std::vector<RECTL> seen;
        BOOL more;
        do {
            // Refilled before each call, so the guard is checked afresh for each batch and not
            // only for the first.
            std::memset(&buffer, 0xA5, sizeof buffer);
            // The size given is 4 + 32 + 15 = 51 bytes, one short of a third rectangle, so a count
            // that rounded up would write into the guard.
            more = CLIPOBJ_bEnum(clip.get(), sizeof(ULONG) + 2 * sizeof(RECTL) + 15,
                                 reinterpret_cast<ULONG*>(&buffer));
            ASSERT_LE(buffer.c, 2u);
            for (BYTE b : buffer.guard) {
                ASSERT_EQ(b, 0xA5);
            }
            seen.insert(seen.end(), buffer.arcl, buffer.arcl + buffer.c);
        } while (more);
        // Five rectangles in batches of at most two take at least three calls, so continuing from
        // one call to the next is covered too.
        ASSERT_EQ(seen.size(), 5u);
        // Right and down: rows from the top, each from the left.
        for (size_t i = 1; i < seen.size(); ++i) {
            EXPECT_TRUE(seen[i - 1].top < seen[i].top ||
                        (seen[i - 1].top == seen[i].top && seen[i - 1].left < seen[i].left));
        }
    }
    // With a limit of 3 the five rectangles are too many to count, unlike the limit of 0 above,
    // which gave the full count.
    EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), FALSE, CT_RECTANGLES, CD_ANY, 3),
              CLIPOBJ_ENUM_UNKNOWN);
}

TEST(ClipObjects, PathOfTheRegionAndUnknownObjects) {
    tsengine::Clip clip(kSurface, {RECTL{3, 4, 10, 20}, RECTL{30, 2, 40, 8}});
    PATHOBJ* ppo = CLIPOBJ_ppoGetPath(clip.get());
    ASSERT_NE(ppo, nullptr);
    // The path belongs to the caller, who gives it back with EngDeletePath; the count falls to 0
    // after that.
    EXPECT_EQ(tsengine::LivePaths(), 1u);
    RECTFX fx{};
    PATHOBJ_vGetBounds(ppo, &fx);
    // The bounds are in 28.4 fixed point, so a shift by 4 gives whole pixels.
    EXPECT_EQ(fx.xLeft >> 4, 3);
    EXPECT_EQ(fx.yTop >> 4, 2);
    // The right and bottom bounds lie just inside the exclusive edge: for 40, xRight must be
    // between 624 and 639, which shifts down to 39.
    EXPECT_EQ((fx.xRight >> 4) + 1, 40);
    EXPECT_EQ((fx.yBottom >> 4) + 1, 20);
    EngDeletePath(ppo);
    EXPECT_EQ(tsengine::LivePaths(), 0u);
    // A clip object the engine did not make enumerates as empty.
    CLIPOBJ foreign{};
    // The count starts at 7 so that the 0 found later shows the call wrote it.
    ULONG buffer[5] = {7, 0, 0, 0, 0};
    EXPECT_EQ(CLIPOBJ_cEnumStart(&foreign, FALSE, CT_RECTANGLES, CD_ANY, 0), 0u);
    EXPECT_FALSE(CLIPOBJ_bEnum(&foreign, sizeof buffer, buffer));
    EXPECT_EQ(buffer[0], 0u);
    EXPECT_EQ(CLIPOBJ_ppoGetPath(&foreign), nullptr);
}

TEST(XlateObjects, Translations) {
    tsengine::Xlate table(std::vector<ULONG>{0x112233, 0x445566});
    tsengine::Xlate bgr(PAL_BGR);
    tsengine::Xlate rgb(PAL_RGB);
    tsengine::Xlate fields(PAL_BITFIELDS, 0xF800, 0x07E0, 0x001F);
    // Table indexes wrap by the count of 2: index 2 picks entry 0, and 0xFFFFFF, being odd, picks
    // entry 1. The two field cases show red going to the low byte and blue to the third.
    struct {
        XLATEOBJ* pxlo;
        ULONG in, out;
    } cases[] = {
        {nullptr, 0x123456, 0x123456},       {table.get(), 1, 0x445566},
        {table.get(), 2, 0x112233}, // beyond the table: wraps around it
        {table.get(), 0xFFFFFF, 0x445566},   {bgr.get(), 0x00FF0000, 0x000000FF},
        {rgb.get(), 0x00ABCDEF, 0x00ABCDEF}, {fields.get(), 0xF800, 0x0000FF},
        {fields.get(), 0x001F, 0xFF0000},
    };
    for (auto c : cases) {
        EXPECT_EQ(XLATEOBJ_iXlate(c.pxlo, c.in), c.out) << std::hex << c.in;
    }
    EXPECT_EQ(table.get()->cEntries, 2u);
    EXPECT_EQ(table.get()->flXlate, static_cast<FLONG>(XO_TABLE));
    // Built by hand and unknown to the registry, yet it still takes the table path, where a table
    // without entries has no colour to give.
    XLATEOBJ empty{0, XO_TABLE, PAL_INDEXED, PAL_RGB, 0, nullptr};
    EXPECT_EQ(XLATEOBJ_iXlate(&empty, 3), XLATE_NO_COLOR);
}

// Stands in for a driver's realisation callback. The callback is a plain function without a
// context argument, so what it sees and how it answers are kept in static members that last from
// test to test.
struct RealizeLog {
    static inline int calls = 0;
    static inline bool answer = true;
    static inline ULONG hatch = 0;
    static inline LONG cx = 0;
    static inline ULONG entries = 0;
    static BOOL APIENTRY Realize(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*,
                                 XLATEOBJ* pxlo, ULONG iHatch) {
        // Counted before the answer is looked at, so a refused call counts as well.
        ++calls;
        hatch = iHatch;
        cx = pattern->sizlBitmap.cx;
        entries = pxlo ? pxlo->cEntries : 0;
        // A brush may ask for its realisation while being realized: it has none yet.
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), nullptr);
        if (!answer) {
            return FALSE;
        }
        // The memory belongs to the brush: nothing here frees it, and the test checks that it goes
        // away with the brush.
        void* p = BRUSHOBJ_pvAllocRbrush(pbo, 64);
        std::memset(p, 0x5C, 64);
        // Storing the pointer is what makes the realisation visible to later requests.
        pbo->pvRbrush = p;
        return TRUE;
    }
};

TEST(BrushObjects, RealisedOnceThroughTheDriver) {
    // A baseline is taken instead of expecting 0, so allocations made elsewhere do not disturb the
    // comparison. The inner scope ends the brush's life before the second look.
    size_t before = tsengine::LiveAllocations();
    {
        RealizeLog::calls = 0;
        RealizeLog::answer = true;
        tsengine::Brush hatch(tsengine::HS_BDIAGONAL, 0x0000FF, 0xFFFFFF, RealizeLog::Realize,
                              nullptr);
        // A hatch brush has no single colour, and 0xFFFFFFFF says so to the driver.
        EXPECT_EQ(hatch.get()->iSolidColor, 0xFFFFFFFFu);
        void* first = BRUSHOBJ_pvGetRbrush(hatch.get());
        ASSERT_NE(first, nullptr);
        // The second request must return the stored realisation; the call count staying at 1
        // proves that the driver was not asked again.
        EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.get()), first);
        EXPECT_EQ(RealizeLog::calls, 1);
        EXPECT_EQ(RealizeLog::hatch, tsengine::HS_BDIAGONAL);
        EXPECT_EQ(RealizeLog::cx, 8);
        // The hatch is a 1-bit pattern, so its translation has two entries, one for each of its
        // colours.
        EXPECT_EQ(RealizeLog::entries, 2u);
        EXPECT_EQ(hatch.PatternSurface()->iBitmapFormat, static_cast<ULONG>(BMF_1BPP));
        EXPECT_GT(tsengine::LiveAllocations(), before);
    }
    EXPECT_EQ(tsengine::LiveAllocations(), before); // the brush owned its memory
    // With the callback refusing, the brush has no realisation to return. A solid brush gives null
    // too, as it has no pattern to realise.
    RealizeLog::answer = false;
    tsengine::Brush refused(tsengine::HS_CROSS, 0, 0xFFFFFF, RealizeLog::Realize, nullptr);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(refused.get()), nullptr);
    tsengine::Brush solid(0x808080);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid.get()), nullptr);
}

TEST(BrushObjects, HatchPatterns) {
    // A clear bit is a pixel of the hatch line, so the horizontal hatch is a single row of zeros.
    const BYTE horizontal[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(tsengine::HatchPattern(tsengine::HS_HORIZONTAL), horizontal, 8), 0);
    for (ULONG h = 0; h < 6; ++h) {
        const BYTE* rows = tsengine::HatchPattern(h);
        int lines = 0;
        for (int y = 0; y < 8; ++y) {
            lines += 8 - __builtin_popcount(rows[y]);
        }
        // Counts line pixels: 8 for a single line, 15 for the upright cross, whose two lines share
        // a pixel, and 16 for the diagonal cross, whose lines do not meet in a pixel on an 8 by 8
        // grid.
        EXPECT_EQ(lines, h < 4 ? 8 : h == 4 ? 15 : 16) << h;
    }
    // The first index past the six hatches gives null instead of reading beyond the patterns.
    EXPECT_EQ(tsengine::HatchPattern(6), nullptr);
}

} // namespace
