// The screen tables by their structure, and the gray rule.
#include "halftone.h"
#include "raster_fixture.h"

#include <bit>
#include <map>

namespace {

using namespace tsgdi;

bool PatternWhite(const std::array<BYTE, 32>& p, int x, int y) {
    return (p[2 * y + (x >> 3)] >> (7 - (x & 7))) & 1;
}

int WhiteCount(const std::array<BYTE, 32>& p) {
    int n = 0;
    for (BYTE b : p) {
        n += std::popcount(b);
    }
    return n;
}

// Pixels white in a but not in b.
std::vector<std::pair<int, int>> Lost(const std::array<BYTE, 32>& a,
                                      const std::array<BYTE, 32>& b) {
    std::vector<std::pair<int, int>> lost;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (PatternWhite(a, x, y) && !PatternWhite(b, x, y)) {
                lost.emplace_back(x, y);
            }
        }
    }
    return lost;
}

TEST(Screens, Port300ScreenHoldsEachThresholdTwiceWithSwappedLowerHalf) {
    std::map<int, int> count;
    for (BYTE t : Port300Screen) {
        ++count[t];
    }
    for (int t = 2; t <= 255; ++t) {
        bool expected = t <= 128 ? t % 2 == 0 : t % 2 == 1;
        EXPECT_EQ(count[t], expected ? 2 : 0) << t;
    }
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(Port300Screen[(y + 8) * 16 + x], Port300Screen[y * 16 + ((x + 8) & 15)]);
        }
    }
}

TEST(Screens, Pat300LevelsNestAndGrowByTwo) {
    for (size_t k = 0; k < kFillLevels; ++k) {
        EXPECT_EQ(WhiteCount(Pat300[k]), static_cast<int>(2 * k)) << k;
        if (k > 0) {
            EXPECT_TRUE(Lost(Pat300[k - 1], Pat300[k]).empty()) << k;
        }
    }
    // Level 2, the fill of black: rows 7 and 15, columns 0 and 8.
    std::vector<std::pair<int, int>> whites;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (PatternWhite(Pat300[2], x, y)) {
                whites.emplace_back(x, y);
            }
        }
    }
    EXPECT_EQ(whites, (std::vector<std::pair<int, int>>{{0, 7}, {8, 7}, {0, 15}, {8, 15}}));
}

TEST(Screens, Pat600CompressesTheDarkHalfWithItsNamedExceptions) {
    EXPECT_EQ(Pat600[0], Pat300[0]);
    for (size_t k = 65; k < kFillLevels; ++k) {
        EXPECT_EQ(Pat600[k], Pat300[k]) << k;
    }
    for (int k = 1; k <= 63; k += 2) {
        EXPECT_EQ(Pat600[k], Pat300[32 + (k + 1) / 2]) << k;
    }
    for (int k = 2; k <= 64; k += 2) {
        int expected = 2 * (32 + k / 2) + 1 - (k == 52 || k == 54 ? 1 : 0);
        EXPECT_EQ(WhiteCount(Pat600[k]), expected) << k;
        EXPECT_TRUE(Lost(Pat300[32 + k / 2], Pat600[k]).size() == (k == 52 || k == 54 ? 1u : 0u));
    }
    EXPECT_EQ(WhiteCount(Pat600[1]), 66);
    EXPECT_EQ(WhiteCount(Pat600[2]), 67);
    // Level 6 takes the threshold-72 pixel of the lower half, the others the upper one.
    EXPECT_TRUE(PatternWhite(Pat600[6], 12, 10));
    EXPECT_FALSE(PatternWhite(Pat600[6], 4, 2));
    // Level 2 adds the threshold-68 pixel of rows 0 to 7 only.
    EXPECT_TRUE(PatternWhite(Pat600[2], 0, 6));
    EXPECT_FALSE(PatternWhite(Pat600[2], 8, 14));
    // Nesting holds but for the two pixels made black at 52 and 54.
    for (size_t k = 1; k < kFillLevels; ++k) {
        auto lost = Lost(Pat600[k - 1], Pat600[k]);
        if (k == 52) {
            EXPECT_EQ(lost, (std::vector<std::pair<int, int>>{{11, 4}}));
        } else if (k == 54) {
            EXPECT_EQ(lost, (std::vector<std::pair<int, int>>{{3, 4}}));
        } else {
            EXPECT_TRUE(lost.empty()) << k;
        }
    }
}

TEST(Screens, EnhancedImageScreen) {
    // First gray of some image levels, and the ends.
    struct {
        int gray;
        int level;
    } firsts[] = {{0, 0}, {1, 1},    {2, 1},    {3, 2},     {4, 2},
                  {5, 3}, {128, 55}, {127, 54}, {253, 108}, {255, 108}};
    for (auto c : firsts) {
        EXPECT_EQ(GrayMap75x45[c.gray], c.level) << c.gray;
    }
    for (int g = 1; g < 256; ++g) {
        EXPECT_GE(GrayMap75x45[g], GrayMap75x45[g - 1]);
    }
    // Level L shows stage L/3, one more at L%3 == 1; a stage j cell has j
    // white pixels per 6 x 6, four cells across.
    for (size_t level = 0; level < kImageLevels; ++level) {
        int stage = static_cast<int>(level / 3 + (level % 3 == 1 ? 1 : 0));
        int n = 0;
        for (int i = 0; i < 18; ++i) {
            n += std::popcount(Pattern75x45P2[level * 18 + i]);
        }
        EXPECT_EQ(n, 4 * stage) << level;
    }
}

TEST(Screens, DitherTableCells) {
    struct {
        int gray;
        int whites;
    } cases[] = {{0, 0}, {1, 2}, {5, 2}, {6, 4}, {128, 33}, {254, 64}, {255, 64}};
    for (auto c : cases) {
        int n = 0;
        for (BYTE b : dither_table[c.gray]) {
            n += std::popcount(b);
        }
        EXPECT_EQ(n, c.whites) << c.gray;
    }
    EXPECT_EQ(dither_table[1][0], 0x80);
    EXPECT_EQ(dither_table[1][4], 0x08);
}

TEST(GrayRule, TableOfColours) {
    struct {
        BYTE b0, b1, b2;
        BYTE gray;
    } cases[] = {
        {0, 0, 0, 5},         // pure black prints at gray 5
        {255, 255, 255, 255}, // white
        {250, 250, 250, 255}, // 250 and above clamp to 255
        {249, 249, 249, 254}, //
        {255, 0, 0, 83},      // device red (red first)
        {0, 0, 255, 36},      // the same bytes of a 24-bit pixel (blue first)
        {0, 255, 0, 145},     // green weighs 9
        {128, 128, 128, 133}, //
    };
    for (auto c : cases) {
        EXPECT_EQ(GrayOfBytes(c.b0, c.b1, c.b2), c.gray);
        EXPECT_EQ(GrayOfColor(c.b0 | c.b1 << 8 | c.b2 << 16), c.gray);
    }
}

TEST(GrayRule, ToneMapOnlyWhenTheToneChanged) {
    SmallPage page;
    PDEV* pdev = page.pdev();
    pdev->ajToneMap[255] = 0; // a map that blackens white
    EXPECT_EQ(SolidGray(pdev, 0xFFFFFF), 255);
    EXPECT_EQ(WhiteCount(SolidFillPattern(pdev, 0xFFFFFF)), 256);
    pdev->dmPrivate.wBrightness = 60;
    EXPECT_EQ(SolidGray(pdev, 0xFFFFFF), 0);
    EXPECT_EQ(WhiteCount(SolidFillPattern(pdev, 0xFFFFFF)), 0);
    pdev->iHalftone = 0;
    pdev->dmPrivate.wBrightness = 50;
    EXPECT_EQ(WhiteCount(SolidFillPattern(pdev, 0x000000)), 67);
}

TEST(GrayMaps, BuildGrayMapWritesNoMoreThanTheMap) {
    std::vector<ULONG> table(300, 0xFFFFFF);
    table[1] = 0x0000FF;
    tsengine::Xlate xlate(table);
    struct {
        BYTE map[256];
        BYTE canary[64];
    } out{};
    std::fill(std::begin(out.canary), std::end(out.canary), 0xA5);
    BuildGrayMap(xlate.get(), out.map);
    EXPECT_EQ(out.map[0], 255);
    EXPECT_EQ(out.map[1], 83);
    EXPECT_EQ(out.map[255], 255);
    for (BYTE b : out.canary) {
        ASSERT_EQ(b, 0xA5);
    }
    // RGB and BGR sources keep the map.
    for (USHORT type : {static_cast<USHORT>(PAL_RGB), static_cast<USHORT>(PAL_BGR)}) {
        tsengine::Xlate packed(type);
        packed.get()->pulXlate = table.data();
        packed.get()->cEntries = 2;
        BYTE map[256] = {};
        BuildGrayMap(packed.get(), map);
        EXPECT_EQ(map[0], 0);
    }
}

TEST(GrayMaps, ConvertToGrayReadsFromTheSourcePointRowByRow) {
    SmallPage page;
    PDEV* pdev = page.pdev();
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown);
        tsengine::Bitmap src(3, 2, BMF_24BPP, topDown);
        // Row 0: black, red(bytes 0,0,255), white; row 1: white, black, black.
        const BYTE rows[2][9] = {{0, 0, 0, 0, 0, 255, 255, 255, 255},
                                 {255, 255, 255, 0, 0, 0, 0, 0, 0}};
        for (int y = 0; y < 2; ++y) {
            std::copy(rows[y], rows[y] + 9, src.Row(y));
        }
        std::vector<BYTE> gray(16, 0xEE);
        pdev->pjGrayBuf = gray.data();
        pdev->cjGrayBuf = static_cast<ULONG>(gray.size());
        POINTL from{1, 0};
        ASSERT_TRUE(ConvertToGrayAndBuildGrayMap(src.so(), nullptr, &from, pdev));
        EXPECT_EQ(std::vector<BYTE>(gray.begin(), gray.begin() + 5),
                  (std::vector<BYTE>{36, 255, 5, 5, 0xEE}));
        EXPECT_EQ(pdev->ajGrayMap[36], 36);
        EXPECT_EQ(pdev->ajGrayMap[5], 5);
        EXPECT_EQ(pdev->ajGrayMap[100], 0);
        // A buffer too small is refused rather than overrun.
        pdev->cjGrayBuf = 3;
        EXPECT_FALSE(ConvertToGrayAndBuildGrayMap(src.so(), nullptr, &from, pdev));
        pdev->pjGrayBuf = nullptr;
        pdev->cjGrayBuf = 0;
    }
}

} // namespace
