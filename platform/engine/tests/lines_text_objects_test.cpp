// Path, transform, font and string objects built from plain values, and the
// engine's own fills and text on a bitmap whose device hooks nothing.
#include "ts_engine.h"
#include "ts_engine_draw.h"
#include "ts_engine_lines_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using tsengine::ToFix;

// Path points are in 28.4 fixed point, so pixel 2 is stored as 32.
POINTFIX Fx(LONG x, LONG y) {
    return POINTFIX{ToFix(x), ToFix(y)};
}

TEST(PathObjects, BatchesCarryTheSubpathFlags) {
    // Limits a batch to four points, small enough that this path must be split.
    tsengine::Path path(4);
    path.MoveTo(Fx(1, 1))
        .LineTo(Fx(2, 1))
        .LineTo(Fx(3, 1))
        .LineTo(Fx(4, 1))
        .LineTo(Fx(5, 1))
        .LineTo(Fx(6, 1))
        .BezierTo(Fx(7, 2), Fx(8, 3), Fx(9, 4))
        .BezierTo(Fx(9, 5), Fx(8, 6), Fx(-2, 7))
        .Close();
    path.MoveTo(Fx(20, 30)).LineTo(Fx(21, 31));
    struct Batch {
        FLONG flags;
        ULONG count;
        LONG firstX;
        BOOL more;
    };
    // The six line points split into 4 and 2. Curves never share a batch with lines, and as each
    // needs three points, only one fits in four. The begin flag comes with the first batch of a
    // subpath, the end and close flags with its last; the return value turns FALSE on the final
    // batch, which still carries points.
    const std::vector<Batch> want{
        {PD_BEGINSUBPATH, 4, 1, TRUE},
        {0, 2, 5, TRUE},
        {PD_BEZIERS, 3, 7, TRUE},
        {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, 9, TRUE},
        {PD_BEGINSUBPATH | PD_ENDSUBPATH, 2, 20, FALSE},
    };
    for (int pass = 0; pass < 2; ++pass) { // a second enumeration starts over
        PATHOBJ_vEnumStart(path.get());
        for (const Batch& b : want) {
            PATHDATA pd{};
            EXPECT_EQ(PATHOBJ_bEnum(path.get(), &pd), b.more);
            EXPECT_EQ(pd.flags, b.flags);
            // Stops the test on a wrong count, so the first point is read only from a batch that
            // has one.
            ASSERT_EQ(pd.count, b.count);
            EXPECT_EQ(pd.pptfx[0].x, ToFix(b.firstX));
        }
    }
    EXPECT_EQ(path.get()->fl & PO_BEZIERS, static_cast<FLONG>(PO_BEZIERS));
    RECTFX bounds{};
    PATHOBJ_vGetBounds(path.get(), &bounds);
    // The left edge comes from the end point of the second curve, the right and bottom from the
    // second subpath, so the bounds must cover both subpaths and the curves.
    EXPECT_EQ(bounds.xLeft, ToFix(-2));
    EXPECT_EQ(bounds.yTop, ToFix(1));
    EXPECT_EQ(bounds.xRight, ToFix(21));
    EXPECT_EQ(bounds.yBottom, ToFix(31));
    // An unknown path enumerates nothing.
    PATHOBJ foreign{};
    PATHDATA pd{};
    EXPECT_FALSE(PATHOBJ_bEnum(&foreign, &pd));
    EXPECT_EQ(pd.count, 0u);
}

TEST(PathObjects, TransformsAndTheirInverse) {
    // Maps x to 2x + 10 and y to 3y - 4: (1,1) goes to (12,-1) and (-5,2) to (0,2). The offsets do
    // not change the reported kind, which stays GX_SCALE.
    tsengine::Xform scale(XFORML{2, 0, 0, 3, 10, -4});
    XFORML m{};
    EXPECT_EQ(XFORMOBJ_iGetXform(scale.get(), &m), static_cast<ULONG>(GX_SCALE));
    EXPECT_EQ(m.eM22, 3.0f);
    POINTL in[2] = {{1, 1}, {-5, 2}}, out[2], back[2];
    ASSERT_TRUE(XFORMOBJ_bApplyXform(scale.get(), XF_LTOL, 2, in, out));
    EXPECT_EQ(out[0].x, 12);
    EXPECT_EQ(out[1].y, 2);
    // The inverse takes the offset off before dividing: (0 - 10) / 2 = -5 and (2 + 4) / 3 = 2.
    ASSERT_TRUE(XFORMOBJ_bApplyXform(scale.get(), XF_INV_LTOL, 2, out, back));
    EXPECT_EQ(back[1].x, -5);
    EXPECT_EQ(back[1].y, 2);
    tsengine::Xform identity;
    // A null matrix pointer is accepted when only the kind of transform is wanted.
    EXPECT_EQ(XFORMOBJ_iGetXform(identity.get(), nullptr), static_cast<ULONG>(GX_IDENTITY));
}

// A bitmap whose device hooks no fill: the engine paints with EngPaint.
struct Canvas {
    tsengine::Bitmap bitmap{40, 20, BMF_1BPP};
    tsengine::Clip all{SIZEL{40, 20}};
    tsengine::Brush black{0};
    Canvas() {
        for (LONG y = 0; y < 20; ++y) {
            for (LONG x = 0; x < 40; ++x) {
                bitmap.SetPixel(x, y, 1);
            }
        }
    }
    bool Black(LONG x, LONG y) const { return bitmap.Pixel(x, y) == 0; }
    // Counts over the whole page, so a stray pixel is noticed as well as a lacking one.
    size_t Count() const {
        size_t n = 0;
        for (LONG y = 0; y < 20; ++y) {
            for (LONG x = 0; x < 40; ++x) {
                n += Black(x, y);
            }
        }
        return n;
    }
};

// Two overlapping squares wound the same way: the overlap is outside under
// the alternate rule and inside under the winding rule.
TEST(EngineFills, AlternateAndWindingRules) {
    // The overlap is the 4 by 4 square from (8,8) to (12,12). Winding paints it once, 100 + 100 -
    // 16 = 184 pixels; alternate leaves it out, 200 - 32 = 168.
    for (FLONG mode : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
        SCOPED_TRACE(mode);
        Canvas c;
        tsengine::Path path;
        path.MoveTo(Fx(2, 2)).LineTo(Fx(12, 2)).LineTo(Fx(12, 12)).LineTo(Fx(2, 12)).Close();
        path.MoveTo(Fx(8, 8)).LineTo(Fx(18, 8)).LineTo(Fx(18, 18)).LineTo(Fx(8, 18)).Close();
        ASSERT_TRUE(EngFillPath(c.bitmap.so(), path.get(), c.all.get(), c.black.get(), nullptr,
                                0x0D0D, mode));
        EXPECT_TRUE(c.Black(2, 2));
        // (11,11) is the last pixel of the overlap, the one place checked where the two modes
        // differ.
        EXPECT_TRUE(c.Black(11, 11) == (mode == FP_WINDINGMODE));
        EXPECT_FALSE(c.Black(12, 5)); // the right edge is outside
        EXPECT_FALSE(c.Black(5, 12));
        EXPECT_EQ(c.Count(), mode == FP_WINDINGMODE ? 184u : 168u);
    }
}

TEST(EngineFills, FillIsCutAtAComplexClip) {
    Canvas c;
    // The second rectangle is a single row high, so the fill has to be cut in both directions.
    tsengine::Clip clip(SIZEL{40, 20}, {RECTL{0, 0, 6, 20}, RECTL{30, 5, 40, 6}});
    auto box = tsengine::Path::Polyline({{1, 1}, {35, 1}, {35, 19}, {1, 19}}, true);
    ASSERT_TRUE(EngFillPath(c.bitmap.so(), box->get(), clip.get(), c.black.get(), nullptr, 0x0D0D,
                            FP_ALTERNATEMODE));
    // The first rectangle keeps columns 1 to 5 over rows 1 to 18; the second keeps columns 30 to
    // 34 of row 5. The box ends before column 35.
    EXPECT_EQ(c.Count(), 5u * 18 + 5u);
    EXPECT_TRUE(c.Black(34, 5));
    EXPECT_FALSE(c.Black(35, 5));
}

// EngLineTo leaves the last pixel out; a line far longer than the page is
// cut to it and keeps the pixels the page shows of the whole line.
TEST(EngineFills, LineToAndItsCutToThePage) {
    // Each case names a few pixels that must be black and the exact total, which together rule out
    // both shifted and extra pixels.
    struct {
        LONG x0, y0, x1, y1;
        std::vector<std::pair<LONG, LONG>> some;
        size_t count;
    } cases[] = {
        {2, 3, 9, 3, {{2, 3}, {8, 3}}, 7},
        {5, 1, 1, 5, {{5, 1}, {4, 2}, {2, 4}}, 4},
        // y = x / 4 + 3 through the page from far outside it.
        {-400000000, -99999997, 400000000, 100000003, {{0, 3}, {4, 4}, {39, 13}}, 40},
    };
    // The far line has one pixel in each of the 40 columns. At x 39 the exact height is 12.75,
    // which rounds to 13. Its ends at 400 million would not fit a 32-bit 28.4 number, whose limit
    // is about 134 million pixels.
    for (auto& c : cases) {
        SCOPED_TRACE(c.x0);
        Canvas canvas;
        ASSERT_TRUE(EngLineTo(canvas.bitmap.so(), canvas.all.get(), canvas.black.get(), c.x0, c.y0,
                              c.x1, c.y1, nullptr, 0x0D0D));
        for (auto [x, y] : c.some) {
            EXPECT_TRUE(canvas.Black(x, y)) << x << "," << y;
        }
        EXPECT_EQ(canvas.Count(), c.count);
    }
}

TEST(EngineFills, StrokeAndFillDrawsTheFillThenTheOutline) {
    Canvas c;
    tsengine::Brush white(0xFFFFFF);
    // The canvas starts white, so it is blackened first; otherwise the white fill could not be
    // seen.
    for (LONG y = 0; y < 20; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            c.bitmap.SetPixel(x, y, 0);
        }
    }
    auto box = tsengine::Path::Polyline({{4, 4}, {14, 4}, {14, 12}, {4, 12}}, true);
    // All other attributes stay zero, which makes this a cosmetic line, whose width is the integer
    // member l and not the float.
    LINEATTRS thin{};
    thin.elWidth.l = 1;
    ASSERT_TRUE(EngStrokeAndFillPath(c.bitmap.so(), box->get(), c.all.get(), nullptr, c.black.get(),
                                     &thin, white.get(), nullptr, 0x0D0D, FP_ALTERNATEMODE));
    // The stroke must come second: its left and top edges lie on pixels the fill has just
    // whitened, at column 4 and row 4.
    EXPECT_FALSE(c.Black(8, 8)); // filled white
    EXPECT_TRUE(c.Black(8, 4));  // the outline in black over the fill
    EXPECT_TRUE(c.Black(4, 8));
    EXPECT_TRUE(c.Black(8, 12)); // the outline's bottom edge, outside the fill
    EXPECT_TRUE(c.Black(20, 8)); // untouched
}

// Makes a solid glyph of cx by cy pixels. It starts one pixel right of the pen and cy pixels above
// the baseline, so its bottom row sits just above the baseline. Its position and size are
// therefore easy to work out in the tests.
tsengine::GlyphImage Bar(LONG cx, LONG cy, LONG advance) {
    tsengine::GlyphImage g;
    g.origin = POINTL{1, -cy};
    g.size = SIZEL{cx, cy};
    g.advance = advance;
    // Each row takes whole bytes: a width of 10 needs two bytes per row, a width of 3 needs one.
    g.bits.assign(static_cast<size_t>((cx + 7) / 8 * cy), 0xFF);
    // Only the bits inside the width count: clear the padding.
    for (LONG y = 0; y < cy; ++y) {
        // For a width of 10, bits 10 to 15 are cleared, and the row's bytes become 0xFF 0xC0.
        for (LONG x = cx; x < (cx + 7) / 8 * 8; ++x) {
            g.bits[y * ((cx + 7) / 8) + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
        }
    }
    return g;
}

TEST(TextObjects, StringGlyphsBatchesAndGlyphData) {
    tsengine::MadeUpGlyphs glyphs;
    glyphs.Add(U'a', Bar(3, 5, 6));
    glyphs.Add(U'b', Bar(10, 7, 12));
    tsengine::Font font(glyphs, 300);
    EXPECT_EQ(font.get()->sizLogResPpi.cx, 300);
    // The last argument limits a batch to three glyphs, so four glyphs need two calls.
    tsengine::Text text(font, u"abba", POINTL{10, 20}, false, 3);
    // A null pgp tells the caller that the positions must be fetched with STROBJ_bEnum.
    EXPECT_EQ(text.get()->pgp, nullptr);
    EXPECT_EQ(text.get()->cGlyphs, 4u);
    // Each pen position adds the advance of the glyph before it: 6 for 'a', then 12 for each 'b'.
    const std::vector<LONG> xs{10, 16, 28, 40};
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_EQ(text.Positions()[i].ptl.x, xs[i]);
    }
    // The background holds every glyph's bits and the advances.
    const RECTL& bk = text.get()->rclBkGround;
    // Left is the pen's start at 10, although the first glyph bit is at 11. Right is the last pen
    // position plus its advance, 40 + 6. Top follows from the taller glyph, 20 - 7.
    EXPECT_EQ(bk.left, 10);
    EXPECT_EQ(bk.right, 46);
    EXPECT_EQ(bk.top, 13);
    EXPECT_EQ(bk.bottom, 20);

    STROBJ_vEnumStart(text.get());
    ULONG c = 0;
    GLYPHPOS* gp = nullptr;
    EXPECT_TRUE(STROBJ_bEnum(text.get(), &c, &gp));
    EXPECT_EQ(c, 3u);
    // A caller that stopped at FALSE without drawing would lose the last glyph, so the count must
    // be used before the return value.
    EXPECT_FALSE(STROBJ_bEnum(text.get(), &c, &gp)); // the last batch comes with FALSE
    ASSERT_EQ(c, 1u);
    EXPECT_EQ(gp[0].ptl.x, 40);
    EXPECT_EQ(gp[0].pgdf->pgb->sizlBitmap.cx, 3);

    HGLYPH hg = glyphs.GlyphOf(U'b');
    PVOID data = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &hg, &data), 1u);
    auto* gd = static_cast<GLYPHDATA*>(data);
    // The advance is in 28.4 fixed point, so 12 pixels read as 192.
    EXPECT_EQ(gd->fxD, 12 * 16);
    EXPECT_EQ(gd->gdf.pgb->ptlOrigin.y, -7);
    // Only two glyphs were added; a handle that names neither yields a count of 0.
    HGLYPH unknown = 99;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(font.get(), FO_GLYPHBITS, 1, &unknown, &data), 0u);
    EXPECT_NE(FONTOBJ_pxoGetXform(font.get()), nullptr);
}

TEST(TextObjects, EngTextOutPaintsGlyphsOpaqueAndUnderline) {
    tsengine::MadeUpGlyphs glyphs;
    glyphs.Add(U'a', Bar(3, 5, 6));
    tsengine::Font font(glyphs);
    tsengine::Text text(font, u"aa", POINTL{4, 10});
    Canvas c;
    tsengine::Brush white(0xFFFFFF);
    // A black page makes the opaque rectangle visible, since its white stops at column 20 and row
    // 14.
    for (LONG y = 0; y < 20; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            c.bitmap.SetPixel(x, y, 0);
        }
    }
    RECTL opaque{0, 0, 20, 14};
    // The rectangles are passed as a bare pointer, so the vector has to live until the call
    // returns.
    std::vector<RECTL> extra = text.Underline();
    ASSERT_TRUE(EngTextOut(c.bitmap.so(), text.get(), font.get(), c.all.get(), extra.data(),
                           &opaque, c.black.get(), white.get(), nullptr, 0x0D0D));
    for (LONG y = 0; y < 20; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            // Pens stand at 4 and 10, and each bar starts one pixel further right, giving columns
            // 5 to 7 and 11 to 13. With the baseline at 10 and a height of 5 the rows are 5 to 9.
            bool glyph = y >= 5 && y < 10 && ((x >= 5 && x < 8) || (x >= 11 && x < 14));
            // The underline spans both advances, from 4 to 4 + 2 * 6, including the gaps between
            // the bars.
            bool underline = y == 12 && x >= 4 && x < 16;
            bool background = x < 20 && y < 14;
            // Glyphs and underline are black over the white rectangle, and the pixels outside it
            // keep the black they had.
            EXPECT_EQ(c.Black(x, y), glyph || underline || !background) << x << "," << y;
        }
    }
}

// Needs the Liberation fonts on the machine that runs it. Only a part of the file name is
// compared, so the directory may differ.
TEST(FontService, WindowsFacesMapToFacesOfThisMachine) {
    auto& fonts = tsengine::FontService::Instance();
    struct {
        const char16_t* face;
        const char* file;
    } cases[] = {{u"Arial", "LiberationSans-Regular"},
                 {u"Helvetica", "LiberationSans-Regular"},
                 {u"Times New Roman", "LiberationSerif-Regular"},
                 {u"Courier New", "LiberationMono-Regular"},
                 {u"MS Sans Serif", "LiberationSans-Regular"}};
    for (auto& c : cases) {
        EXPECT_NE(fonts.FaceFile(c.face).find(c.file), std::string::npos) << c.file;
    }
    EXPECT_NE(fonts.FaceFile(u"Arial", true).find("LiberationSans-Bold"), std::string::npos);
    // A face nobody has still gives a face.
    EXPECT_TRUE(std::filesystem::exists(fonts.FaceFile(u"No Such Face At All")));

    auto at300 = fonts.Open(u"Arial", 10, 300);
    auto at600 = fonts.Open(u"Arial", 10, 600);
    ASSERT_NE(at300, nullptr);
    ASSERT_NE(at600, nullptr);
    const GLYPHBITS* h300 = at300->Bits(at300->GlyphOf(U'H'));
    const GLYPHBITS* h600 = at600->Bits(at600->GlyphOf(U'H'));
    ASSERT_NE(h300, nullptr);
    ASSERT_NE(h600, nullptr);
    // 10 points: a capital about 7.2 points high, 30 pixels at 300 dpi.
    EXPECT_NEAR(h300->sizlBitmap.cy, 30, 2);
    // Doubling the resolution doubles the height only roughly, because each glyph is fitted to
    // whole pixels; hence the tolerance of 2.
    EXPECT_NEAR(h600->sizlBitmap.cy, 2 * h300->sizlBitmap.cy, 2);
    // The same pointer must come back, so a caller may hold the glyph while asking for it again.
    EXPECT_EQ(at300->Bits(at300->GlyphOf(U'H')), h300); // from the glyph cache
    EXPECT_GT(at300->Advance(at300->GlyphOf(U'H')), 0);
}

} // namespace
