// Small golden pages of the raster core, and the engine's own EngBitBlt
// against the driver's road on the operations both draw.
#include "blt_dispatch.h"
#include "raster_fixture.h"
#include "tsgdi.h"

namespace {

using namespace tsgdi;

// Builds the expected page as one string, a row per scan line from the top, each closed by a
// newline, the last one too. SmallPage::Picture() has to match it character for character, with
// '#' for a black pixel and '.' for a white one, so a missing row or a row of the wrong length
// fails the whole comparison.
std::string Join(std::initializer_list<const char*> rows) {
    std::string s;
    for (const char* r : rows) {
        s += r;
        s += '\n';
    }
    return s;
}

// Rop F0 copies the brush, and black is not solid here: its screen leaves one white pixel in each
// 8 x 8 cell, at (0, 7). The cells count from the page's corner, so the white pixels stand in rows
// 7 and 15 at columns 8, 16 and 24. Counted from the rectangle's corner (3, 2), the first would
// have been at (3, 9).
TEST(RasterPages, BlackFillInTheStandardFamily) {
    SmallPage page(32, 16);
    tsengine::Brush black(0x000000);
    // Right and bottom are exclusive: 29 - 3 = 26 columns, 3 to 28, and rows 2 to 15.
    RECTL rect{3, 2, 29, 16};
    ASSERT_TRUE(DrvBitBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr,
                          nullptr, black.get(), nullptr, 0xF0F0));
    EXPECT_EQ(page.Picture(), Join({
                                  "................................",
                                  "................................",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...#####.#######.#######.####...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...##########################...",
                                  "...#####.#######.#######.####...",
                              }));
}

// The cross has its lines in row 4 and column 4 of an 8 x 8 cell, again counted from the page.
// Counted from the rectangle's corner (2, 1) they would start at column 6 and row 5, and two fills
// side by side would not join.
TEST(RasterPages, HatchBrushAnchoredToThePage) {
    SmallPage page(32, 16);
    tsengine::Brush cross(tsengine::HS_CROSS, 0x000000, 0xFFFFFF, DrvRealizeBrush, page.so());
    RECTL rect{2, 1, 30, 15};
    ASSERT_TRUE(DrvBitBlt(page.so(), nullptr, nullptr, page.trivial(), nullptr, &rect, nullptr,
                          nullptr, cross.get(), nullptr, 0xF0F0));
    EXPECT_EQ(page.Picture(), Join({
                                  "................................",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "..############################..",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "..############################..",
                                  "....#.......#.......#.......#...",
                                  "....#.......#.......#.......#...",
                                  "................................",
                              }));
}

TEST(RasterPages, MonoSourceAtAnOddX) {
    SmallPage page(32, 8);
    tsengine::Bitmap src(16, 3, BMF_1BPP);
    const char* rows[] = {"#..##...#.#.####", "................", "################"};
    for (LONG y = 0; y < 3; ++y) {
        for (LONG x = 0; x < 16; ++x) {
            // A set bit is white and a clear bit black; the call below passes no translation
            // object that could change this.
            src.SetPixel(x, y, rows[y][x] == '.' ? 1 : 0);
        }
    }
    tsengine::Brush white(0xFFFFFF);
    // From source column 3 there are 13 columns left, just the width of the rectangle, but only 3
    // rows for its height of 5. Page column = source column + 4, so the bits must be shifted
    // across byte borders. Page rows 5 and 6 have no source row and stay white.
    RECTL rect{7, 2, 20, 7};
    POINTL from{3, 0};
    // SRCAND is source AND page, so on a white page the result is the source itself. The brush
    // takes no part in this rop.
    ASSERT_TRUE(DrvBitBlt(page.so(), src.so(), nullptr, page.trivial(), nullptr, &rect, &from,
                          nullptr, white.get(), nullptr, 0x8888)); // SRCAND
    EXPECT_EQ(page.Picture(), Join({
                                  "................................",
                                  "................................",
                                  ".......##...#.#.####............",
                                  "................................",
                                  ".......#############............",
                                  "................................",
                                  "................................",
                                  "................................",
                              }));
}

TEST(RasterPages, BlackFillThroughAClipRegion) {
    SmallPage page(32, 8);
    // The second rectangle begins in row 2, the last row of the first, so one scan line has to be
    // drawn in two separate pieces.
    tsengine::Clip clip(
        page.size(), std::vector<RECTL>{RECTL{1, 1, 5, 3}, RECTL{10, 2, 26, 4}, RECTL{3, 5, 9, 8}});
    tsengine::Brush white(0xFFFFFF);
    RECTL rect{0, 0, 32, 8};
    // The inverse of a white brush is solid black. Pixel (8, 7) shows the difference: it lies in
    // the third clip rectangle and comes out black here, while the screened black brush of the
    // first test leaves it white.
    ASSERT_TRUE(DrvBitBlt(page.so(), nullptr, nullptr, clip.get(), nullptr, &rect, nullptr, nullptr,
                          white.get(), nullptr, 0x0F0F)); // NOTCOPYPEN of white
    EXPECT_EQ(page.Picture(), Join({
                                  "................................",
                                  ".####...........................",
                                  ".####.....################......",
                                  "..........################......",
                                  "................................",
                                  "...######.......................",
                                  "...######.......................",
                                  "...######.......................",
                              }));
}

// The engine draws white and black brushes and 1-bit sources as the driver
// does, so both roads agree on every rop of this table.
TEST(RasterPages, EngineBitBltAgreesWithTheDriver) {
    // The first sixteen codes combine only brush and page. The last eight use the source, and of
    // these B8 and E2 need brush, source and page together.
    const ULONG rops[] = {0x0000, 0x0505, 0x0A0A, 0x0F0F, 0x5050, 0x5555, 0x5A5A, 0x5F5F,
                          0xA0A0, 0xA5A5, 0xAAAA, 0xAFAF, 0xF0F0, 0xF5F5, 0xFAFA, 0xFFFF,
                          0x8888, 0xCCCC, 0xEEEE, 0x6666, 0x3333, 0xB8B8, 0xE2E2, 0x1111};
    // The source is stored bottom-up and is exactly as large as the target rectangle, 40 x 20, so
    // each target pixel has a source pixel.
    tsengine::Bitmap src(40, 20, BMF_1BPP, false);
    for (LONG y = 0; y < 20; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            src.SetPixel(x, y, (x * x + 3 * y) % 7 < 3);
        }
    }
    tsengine::Xlate mono(std::vector<ULONG>{0x000000, 0xFFFFFF});
    {
        for (ULONG rop4 : rops) {
            SCOPED_TRACE(rop4);
            // Both pages are made anew for each rop, with the same stripes, so that codes which
            // read the page start from equal bits and no result carries over.
            SmallPage driver, engine;
            driver.Stripes();
            engine.Stripes();
            tsengine::Brush brush(0xFFFFFF);
            // The clip cuts the target on different sides: above row 12 it ends at column 30, from
            // row 12 on it starts at column 9.
            tsengine::Clip clip(driver.size(),
                                std::vector<RECTL>{RECTL{0, 0, 30, 12}, RECTL{9, 12, 64, 32}});
            RECTL rect{5, 3, 45, 23};
            POINTL from{0, 0};
            ASSERT_TRUE(DrvBitBlt(driver.so(), src.so(), nullptr, clip.get(), mono.get(), &rect,
                                  &from, nullptr, brush.get(), nullptr, rop4));
            ASSERT_TRUE(EngBitBlt(engine.so(), src.so(), nullptr, clip.get(), mono.get(), &rect,
                                  &from, nullptr, brush.get(), nullptr, rop4));
            EXPECT_EQ(driver.Picture(), engine.Picture());
        }
    }
}

} // namespace
