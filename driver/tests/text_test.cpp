// Text on the page: glyphs of a real face from FreeType, made-up glyphs for
// the exact cases, halftoned colours, opaque backgrounds, underlines, batches
// of glyph positions and clips.
#include "halftone.h"
#include "lines_text.h"
#include "raster_fixture.h"
#include "ts_engine_lines_text.h"
#include "tsgdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

namespace {

using namespace tsgdi;

class TextPage : public SmallPage {
  public:
    explicit TextPage(LONG cx = 64, LONG cy = 32, ULONG halftone = 1)
        : SmallPage(cx, cy, halftone) {
        EngAssociateSurface(so()->hsurf, hdev(), HOOK_PAINT | HOOK_BITBLT);
        tsengine::SetDeviceFunctions(hdev(), {{INDEX_DrvPaint, reinterpret_cast<PFN>(DrvPaint)},
                                              {INDEX_DrvBitBlt, reinterpret_cast<PFN>(DrvBitBlt)}});
    }
    BOOL Draw(tsengine::Text& text, tsengine::Font& font, BRUSHOBJ* fore, CLIPOBJ* pco = nullptr,
              RECTL* extra = nullptr, RECTL* opaque = nullptr, BRUSHOBJ* back = nullptr) {
        return DrvTextOut(so(), text.get(), font.get(), pco ? pco : trivial(), extra, opaque, fore,
                          back, nullptr, 0x0D0D);
    }
    // A tone map that makes black fills solid (the gray rule alone gives
    // black gray 5, a fill with a few white pixels).
    void SolidBlack() {
        pdev()->dmPrivate.wContrast = 100;
        for (int i = 0; i < 256; ++i) {
            pdev()->ajToneMap[i] = i < 128 ? 0 : 255;
        }
    }
    size_t BlackCount() const {
        size_t n = 0;
        for (LONG y = 0; y < size().cy; ++y) {
            for (LONG x = 0; x < size().cx; ++x) {
                n += White(x, y) ? 0 : 1;
            }
        }
        return n;
    }
};

// A glyph of cx x cy set pixels (or the given rows), its bitmap's top left at
// (0, -cy) from the origin, advancing by cx + 2.
tsengine::GlyphImage Block(LONG cx, LONG cy) {
    tsengine::GlyphImage g;
    g.origin = POINTL{0, -cy};
    g.size = SIZEL{cx, cy};
    g.advance = cx + 2;
    const LONG stride = (cx + 7) / 8;
    g.bits.assign(static_cast<size_t>(stride * cy), 0);
    for (LONG y = 0; y < cy; ++y) {
        for (LONG x = 0; x < cx; ++x) {
            g.bits[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    return g;
}

// A glyph with a hole: a frame of 10 x 8 pixels.
tsengine::GlyphImage Frame() {
    tsengine::GlyphImage g = Block(10, 8);
    for (LONG y = 1; y < 7; ++y) {
        for (LONG x = 1; x < 9; ++x) {
            g.bits[y * 2 + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
        }
    }
    return g;
}

struct MadeUp {
    tsengine::MadeUpGlyphs glyphs;
    std::unique_ptr<tsengine::Font> font;
    MadeUp() {
        glyphs.Add(U'B', Block(12, 10));
        glyphs.Add(U'O', Frame());
        font = std::make_unique<tsengine::Font>(glyphs);
    }
};

// A real face: each glyph lands at its origin plus FreeType's bitmap offset,
// the next one an advance further, with FreeType's bits.
TEST(Text, RealFaceLandsAsFreeTypeRendersIt) {
    const std::u16string text = u"Hag";
    for (LONG dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        auto source = tsengine::FontService::Instance().Open(u"Arial", 10, dpi);
        ASSERT_NE(source, nullptr);
        tsengine::Font font(*source, dpi);
        const POINTL origin{8, 100};
        tsengine::Text str(font, text, origin);
        TextPage page(256, 160);
        tsengine::Brush black(0);
        ASSERT_TRUE(page.Draw(str, font, black.get()));

        FT_Library lib;
        ASSERT_EQ(FT_Init_FreeType(&lib), 0);
        FT_Face face;
        ASSERT_EQ(FT_New_Face(lib, tsengine::FontService::Instance().FaceFile(u"Arial").c_str(), 0,
                              &face),
                  0);
        FT_Set_Char_Size(face, 0, 10 * 64, dpi, dpi);
        LONG penX = origin.x;
        std::set<std::pair<LONG, LONG>> expected;
        for (size_t i = 0; i < text.size(); ++i) {
            ASSERT_EQ(FT_Load_Char(face, text[i], FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
            const FT_GlyphSlot g = face->glyph;
            ASSERT_EQ(g->bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
            EXPECT_EQ(str.Positions()[i].ptl.x, penX);
            EXPECT_EQ(str.Positions()[i].ptl.y, origin.y);
            for (unsigned r = 0; r < g->bitmap.rows; ++r) {
                for (unsigned c = 0; c < g->bitmap.width; ++c) {
                    if ((g->bitmap.buffer[r * g->bitmap.pitch + c / 8] >> (7 - c % 8)) & 1) {
                        expected.emplace(penX + g->bitmap_left + static_cast<LONG>(c),
                                         origin.y - g->bitmap_top + static_cast<LONG>(r));
                    }
                }
            }
            penX += static_cast<LONG>(g->advance.x >> 6);
        }
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        // Glyphs do not overlap here, so every FreeType pixel is black and
        // nothing else is.
        for (auto [x, y] : expected) {
            EXPECT_FALSE(page.White(x, y)) << x << "," << y;
        }
        EXPECT_EQ(page.BlackCount(), expected.size());
        EXPECT_GT(expected.size(), 100u);
    }
}

TEST(Text, BlackOnAnOpaqueBackground) {
    MadeUp m;
    TextPage page;
    std::fill(page.bits().begin(), page.bits().end(), 0x00); // all black
    tsengine::Text str(*m.font, u"O", POINTL{4, 20});
    tsengine::Brush black(0), white(0xFFFFFF);
    RECTL opaque{2, 8, 20, 24};
    ASSERT_TRUE(page.Draw(str, *m.font, black.get(), nullptr, nullptr, &opaque, white.get()));
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            bool inOpaque = x >= 2 && x < 20 && y >= 8 && y < 24;
            bool frame =
                x >= 4 && x < 14 && y >= 12 && y < 20 && (x == 4 || x == 13 || y == 12 || y == 19);
            EXPECT_EQ(page.White(x, y), inOpaque && !frame) << x << "," << y;
        }
    }
}

// Red (0x0000FF) prints as the halftone of gray 83 in either family, at the
// pixels' page positions.
TEST(Text, RedTextIsHalftonedAtGray83) {
    EXPECT_EQ(GrayOfColor(0x0000FF), 83);
    for (ULONG family : {1u, 0u}) {
        SCOPED_TRACE(family);
        tsengine::MadeUpGlyphs glyphs;
        glyphs.Add(U'B', Block(40, 24));
        tsengine::Font font(glyphs);
        TextPage page(64, 32, family);
        tsengine::Text str(font, u"B", POINTL{5, 28});
        tsengine::Brush red(0x0000FF);
        ASSERT_TRUE(page.Draw(str, font, red.get()));
        for (LONG y = 4; y < 28; ++y) {
            for (LONG x = 5; x < 45; ++x) {
                bool white =
                    family == 1
                        ? 83 >= Port300Screen[(y % 16) * 16 + x % 16]
                        : (Pattern75x45P2[GrayMap75x45[83] * 18 + (y % 6) * 3 + (x % 24) / 8] >>
                           (7 - x % 8)) &
                              1;
                ASSERT_EQ(page.White(x, y), white) << x << "," << y;
            }
        }
        EXPECT_TRUE(page.White(4, 10));
        EXPECT_TRUE(page.White(45, 10));
    }
}

TEST(Text, UnderlineFromExtraRectangles) {
    MadeUp m;
    TextPage page;
    page.SolidBlack();
    tsengine::Text str(*m.font, u"BB", POINTL{3, 14});
    std::vector<RECTL> extra = str.Underline();
    ASSERT_EQ(extra.size(), 2u);
    tsengine::Brush black(0);
    ASSERT_TRUE(page.Draw(str, *m.font, black.get(), nullptr, extra.data()));
    // Made-up glyphs put the underline 2 below the baseline, 1 thick, across
    // both advances.
    for (LONG x = 0; x < 64; ++x) {
        EXPECT_EQ(page.White(x, 16), !(x >= 3 && x < 31)) << x;
    }
    EXPECT_TRUE(page.White(10, 15));
}

// Positions enumerated in batches of 2: all five glyphs, the last batch
// (which arrives with FALSE) included.
TEST(Text, EveryBatchOfGlyphsIsDrawn) {
    MadeUp m;
    for (bool withPositions : {true, false}) {
        SCOPED_TRACE(withPositions);
        TextPage page(128, 16);
        tsengine::Text str(*m.font, u"BBBBB", POINTL{1, 12}, withPositions, 2);
        EXPECT_EQ(str.get()->pgp != nullptr, withPositions);
        tsengine::Brush black(0);
        ASSERT_TRUE(page.Draw(str, *m.font, black.get()));
        EXPECT_EQ(page.BlackCount(), 5u * 12 * 10);
        EXPECT_FALSE(page.White(1 + 4 * 14 + 11, 11)); // the last glyph's last column
    }
}

// A glyph half outside a rectangular clip and one over an L-shaped clip are
// cut exactly at the clip.
TEST(Text, GlyphsAreCutExactlyAtTheClip) {
    tsengine::MadeUpGlyphs glyphs;
    glyphs.Add(U'B', Block(16, 16));
    tsengine::Font font(glyphs);
    const std::vector<RECTL> lShape{{0, 0, 12, 8}, {0, 8, 24, 32}};
    struct {
        const char* name;
        std::vector<RECTL> region;
        bool complex;
    } clips[] = {{"rectangle", {{10, 0, 64, 32}}, false}, {"complex", lShape, true}};
    for (auto& c : clips) {
        SCOPED_TRACE(c.name);
        TextPage page;
        std::unique_ptr<tsengine::Clip> clip =
            c.complex ? std::make_unique<tsengine::Clip>(page.size(), c.region)
                      : std::make_unique<tsengine::Clip>(page.size(), c.region[0]);
        tsengine::Text str(font, u"B", POINTL{4, 20});
        tsengine::Brush black(0);
        ASSERT_TRUE(page.Draw(str, font, black.get(), clip->get()));
        for (LONG y = 0; y < 32; ++y) {
            for (LONG x = 0; x < 64; ++x) {
                bool glyph = x >= 4 && x < 20 && y >= 4 && y < 20;
                bool inClip = false;
                for (const RECTL& r : c.region) {
                    inClip |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                }
                EXPECT_EQ(page.White(x, y), !(glyph && inClip)) << x << "," << y;
            }
        }
    }
}

// A pattern brush is handed to the engine, which paints the glyph mask with
// the pattern through the driver's fills: the text shows, inside its glyph.
TEST(Text, PatternBrushTextIsPaintedWithThePattern) {
    MadeUp m;
    TextPage page;
    tsengine::Text str(*m.font, u"B", POINTL{8, 20});
    tsengine::Brush hatch(tsengine::HS_CROSS, 0x000000, 0xFFFFFF, DrvRealizeBrush, page.so());
    ASSERT_TRUE(page.Draw(str, *m.font, hatch.get()));
    size_t inside = 0;
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            bool glyph = x >= 8 && x < 20 && y >= 10 && y < 20;
            if (!page.White(x, y)) {
                EXPECT_TRUE(glyph) << x << "," << y;
                ++inside;
            }
        }
    }
    EXPECT_GT(inside, 10u);
    EXPECT_LT(inside, 12u * 10);
}

TEST(Text, AbortedDocumentDrawsNoText) {
    MadeUp m;
    TextPage page;
    tsengine::SetJobAborted(page.hdev(), true);
    tsengine::Text str(*m.font, u"BO", POINTL{4, 20});
    tsengine::Brush black(0);
    RECTL opaque{0, 0, 64, 32};
    EXPECT_FALSE(page.Draw(str, *m.font, black.get(), nullptr, nullptr, &opaque, black.get()));
    EXPECT_FALSE(EngTextOut(page.so(), str.get(), m.font->get(), page.trivial(), nullptr, &opaque,
                            black.get(), black.get(), nullptr, 0x0D0D));
    EXPECT_EQ(page.BlackCount(), 0u);
    EXPECT_EQ(DrvGetGlyphMode(reinterpret_cast<DHPDEV>(page.pdev()), m.font->get()),
              static_cast<ULONG>(FO_GLYPHBITS));
}

} // namespace
