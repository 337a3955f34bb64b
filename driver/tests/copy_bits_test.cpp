// DrvCopyBits: sources of 1, 8 and 24 bits copied onto the page and
// halftoned, the rest handed to the engine.
#include "bitmap_paste.h"
#include "raster_fixture.h"
#include "source_images.h"
#include "tsgdi.h"

namespace {

using namespace tsgdi;

// A 16 x 16 tile of one gray in the standard family is white at the pixels
// whose threshold is at most the gray: even thresholds 2..128 and odd ones
// 129..255, each twice.
int WhitePixelsOfGray(int gray) {
    int n = 0;
    for (int t = 2; t <= gray && t <= 255; ++t) {
        n += (t <= 128 ? t % 2 == 0 : t % 2 == 1) ? 2 : 0;
    }
    return n;
}

TEST(CopyBits, RedOfEachDepthHasItsOwnGray) {
    struct {
        ULONG format;
        int gray;
    } cases[] = {
        {BMF_24BPP, 36}, // bytes 0, 0, 255: blue weighs 5
        {BMF_8BPP, 83},  // the device colour 0x0000FF: red weighs 5
    };
    for (const auto& c : cases) {
        SmallPage page(32, 32);
        auto src = tstest::MakeSource(c.format, false, 16, 16, [](LONG, LONG) { return 0xFFu; });
        RECTL to{16, 16, 32, 32};
        POINTL from{0, 0};
        ASSERT_TRUE(DrvCopyBits(page.so(), src.so(), page.trivial(), src.xlo(), &to, &from));
        EXPECT_EQ(page.WhiteIn(16, 16, 16, 16), WhitePixelsOfGray(c.gray)) << c.format;
        EXPECT_EQ(page.WhiteIn(0, 0, 32, 16), 32 * 16);
    }
}

// Columns of an 8-bit source: index x, black for even x, white for odd.
tstest::SourceImage Columns(LONG cx, LONG cy, bool topDown) {
    return tstest::MakeSource(BMF_8BPP, topDown, cx, cy,
                              [](LONG x, LONG) { return x % 2 ? 0xFFFFFFu : 0u; });
}

TEST(CopyBits, EachPixelAtItsOwnPositionThroughEveryClip) {
    // Black gray 5 leaves white only at thresholds 2 and 4: (0, 7) and
    // (8, 7) of the tile; rows 0..6 show the source as it is.
    auto src = Columns(20, 6, false);
    struct {
        const char* what;
        std::vector<RECTL> rects; // none: trivial; one: DC_RECT; more: complex
        const char* row3;
    } cases[] = {
        {"trivial", {}, "...#.#.#.#.#.#.#.#.#.#.........."},
        {"left cut away", {RECTL{9, 0, 32, 8}}, ".........#.#.#.#.#.#.#.........."},
        {"complex", {RECTL{0, 0, 6, 8}, RECTL{14, 3, 32, 4}}, "...#.#.........#.#.#.#.........."},
    };
    for (const auto& c : cases) {
        SmallPage page(32, 8);
        std::unique_ptr<tsengine::Clip> clip;
        if (c.rects.size() == 1) {
            clip = std::make_unique<tsengine::Clip>(page.size(), c.rects[0]);
        } else if (!c.rects.empty()) {
            clip = std::make_unique<tsengine::Clip>(page.size(), c.rects);
        }
        RECTL to{3, 0, 23, 6};
        POINTL from{0, 0};
        ASSERT_TRUE(DrvCopyBits(page.so(), src.so(), clip ? clip->get() : page.trivial(), src.xlo(),
                                &to, &from));
        EXPECT_EQ(page.Picture().substr(3 * 33, 32), c.row3) << c.what;
        EXPECT_FALSE(page.pdev()->clip.bPresent) << c.what; // released
    }
}

TEST(CopyBits, TopDownSourceOverAComplexClipAtFullHeight) {
    SmallPage page(32, 32);
    auto src = tstest::MakeSource(BMF_8BPP, true, 8, 24, [](LONG, LONG y) {
        return y == 23 ? 0u : 0xFFFFFFu; // the last row black
    });
    tsengine::Clip clip(page.size(), {RECTL{0, 0, 4, 32}, RECTL{4, 0, 8, 32}});
    RECTL to{0, 2, 8, 26};
    POINTL from{0, 0};
    ASSERT_TRUE(DrvCopyBits(page.so(), src.so(), clip.get(), src.xlo(), &to, &from));
    EXPECT_EQ(page.WhiteIn(0, 25, 8, 1), 0);      // the source's last row, on row 25
    EXPECT_EQ(page.WhiteIn(0, 2, 8, 23), 8 * 23); // the rows above it
}

TEST(CopyBits, OneBitSourceFromItsOrigin) {
    // pptlSrc (8, 3): the fourth row, the second byte.
    SmallPage page(32, 8);
    tsengine::Bitmap src(24, 6, BMF_1BPP, false);
    tsengine::Xlate mono(std::vector<ULONG>{0x000000, 0xFFFFFF});
    for (LONG y = 0; y < 6; ++y) {
        src.Row(y)[0] = 0x00;
        src.Row(y)[1] = y == 3 ? 0x0F : 0xFF;
        src.Row(y)[2] = 0xFF;
    }
    RECTL to{0, 0, 16, 3};
    POINTL from{8, 3};
    ASSERT_TRUE(DrvCopyBits(page.so(), src.so(), page.trivial(), mono.get(), &to, &from));
    EXPECT_EQ(page.Picture().substr(0, 33), "####............................\n");
    EXPECT_EQ(page.WhiteIn(0, 1, 16, 2), 32);
}

TEST(CopyBits, ACopyWithinThePageReadsItsRowsAsTheyWere) {
    SmallPage page(32, 8);
    tsengine::Xlate mono(std::vector<ULONG>{0x000000, 0xFFFFFF});
    for (LONG x = 0; x < 32; ++x) {
        page.Set(x, 0, false); // row 0 black
    }
    RECTL to{0, 2, 32, 8};
    POINTL from{0, 0};
    ASSERT_TRUE(DrvCopyBits(page.so(), page.so(), page.trivial(), mono.get(), &to, &from));
    EXPECT_EQ(page.WhiteIn(0, 2, 32, 1), 0);
    EXPECT_EQ(page.WhiteIn(0, 3, 32, 5), 32 * 5); // not row 2 again
}

TEST(CopyBits, RectangleFollowsTheSource) {
    // 100 x 100 onto a 50 x 500 source: 50 wide, and the rows stop at the
    // destination's bottom.
    SmallPage page(128, 128);
    auto src = tstest::MakeSource(BMF_24BPP, false, 50, 500, [](LONG, LONG) { return 0u; });
    RECTL to{10, 10, 110, 110};
    POINTL from{0, 0};
    ASSERT_TRUE(DrvCopyBits(page.so(), src.so(), page.trivial(), src.xlo(), &to, &from));
    int black = 0;
    for (LONG y = 0; y < 128; ++y) {
        for (LONG x = 0; x < 128; ++x) {
            bool inside = x >= 10 && x < 60 && y >= 10 && y < 110;
            if (!inside) {
                ASSERT_TRUE(page.White(x, y)) << x << "," << y;
            }
            black += page.White(x, y) ? 0 : 1;
        }
    }
    EXPECT_GT(black, 50 * 100 - 50 * 100 / 32); // black but for the screen's few dots
    // The gray buffer holds what was converted and is kept for the next copy.
    EXPECT_EQ(page.pdev()->cjGrayBuf, 50u * 500u);
    BYTE* kept = page.pdev()->pjGrayBuf;
    RECTL small{0, 0, 4, 4};
    ASSERT_TRUE(DrvCopyBits(page.so(), src.so(), page.trivial(), src.xlo(), &small, &from));
    EXPECT_EQ(page.pdev()->pjGrayBuf, kept);
}

TEST(CopyBits, DeviceSourcesAbortAndTheEngine) {
    HSURF device = EngCreateDeviceSurface(nullptr, SIZEL{32, 8}, BMF_1BPP);
    SURFOBJ* dso = EngLockSurface(device);
    RECTL to{0, 0, 16, 8};
    POINTL from{0, 0};
    {
        // A device source paints the destination white.
        SmallPage page(32, 8);
        std::fill(page.bits().begin(), page.bits().end(), 0x00);
        tsengine::ClearDrawCalls();
        ASSERT_TRUE(DrvCopyBits(page.so(), dso, page.trivial(), nullptr, &to, &from));
        EXPECT_EQ(page.Picture().substr(0, 33), "................################\n");
    }
    {
        // An aborted document is not drawn on, not even white.
        SmallPage page(32, 8);
        std::fill(page.bits().begin(), page.bits().end(), 0x00);
        tsengine::SetJobAborted(page.hdev(), true);
        tsengine::ClearDrawCalls();
        EXPECT_FALSE(DrvCopyBits(page.so(), dso, page.trivial(), nullptr, &to, &from));
        EXPECT_TRUE(page.pdev()->ulFlags & PDEV_ABORT);
        EXPECT_EQ(page.bits(), std::vector<BYTE>(32, 0x00));
        EXPECT_TRUE(tsengine::DrawCalls().empty());
    }
    EngDeleteSurface(device);
    // 4-, 16- and 32-bit sources are the engine's.
    for (ULONG format : {ULONG{BMF_4BPP}, ULONG{BMF_16BPP}, ULONG{BMF_32BPP}}) {
        SmallPage page(32, 8);
        auto src = tstest::MakeSource(format, true, 8, 8, [](LONG, LONG) { return 0u; });
        tsengine::ClearDrawCalls();
        ASSERT_TRUE(DrvCopyBits(page.so(), src.so(), page.trivial(), src.xlo(), &to, &from));
        auto calls = tsengine::DrawCalls();
        ASSERT_EQ(calls.size(), 1u) << format;
        EXPECT_EQ(calls[0].kind, tsengine::DrawCall::CopyBits);
        EXPECT_EQ(page.Picture().substr(0, 33), "########........................\n") << format;
    }
}

} // namespace
