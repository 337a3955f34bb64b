// Cosmetic lines, dashes, boxes and Bezier curves drawn by the driver, and
// wide pens and path fills that the driver refuses and the engine draws
// through the driver's own fills.
#include "driver_fixture.h"
#include "lines_text.h"
#include "raster_fixture.h"
#include "rop2_pens.h"
#include "ts_engine_lines_text.h"
#include "tsgdi.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

namespace {

using namespace tsgdi;
using Pixels = std::set<std::pair<LONG, LONG>>;

constexpr MIX kCopyPen = 0x0D0D;

// A page whose surface hooks the driver's fills, as an enabled device's does,
// so that the engine's own drawing paints through DrvPaint. Its tone map
// makes black solid (the gray rule alone gives black gray 5, a fill with a
// few white pixels), so every line pixel shows.
class LinePage : public SmallPage {
  public:
    explicit LinePage(LONG cx = 64, LONG cy = 32, short dpi = 600) : SmallPage(cx, cy) {
        pdev()->dmPublic.dmPrintQuality = dpi;
        pdev()->dmPrivate.wContrast = 100;
        for (int i = 0; i < 256; ++i) {
            pdev()->ajToneMap[i] = i < 128 ? 0 : 255;
        }
        EngAssociateSurface(so()->hsurf, hdev(), HOOK_PAINT | HOOK_BITBLT);
        tsengine::SetDeviceFunctions(hdev(), {{INDEX_DrvPaint, reinterpret_cast<PFN>(DrvPaint)},
                                              {INDEX_DrvBitBlt, reinterpret_cast<PFN>(DrvBitBlt)}});
    }
    Pixels Black() const {
        Pixels p;
        for (LONG y = 0; y < size().cy; ++y) {
            for (LONG x = 0; x < size().cx; ++x) {
                if (!White(x, y)) {
                    p.insert({x, y});
                }
            }
        }
        return p;
    }
    BOOL Line(LONG x0, LONG y0, LONG x1, LONG y1, CLIPOBJ* pco = nullptr) {
        tsengine::Brush black(0);
        return DrvLineTo(so(), pco ? pco : trivial(), black.get(), x0, y0, x1, y1, nullptr,
                         kCopyPen);
    }
    BOOL Stroke(PATHOBJ* ppo, LINEATTRS* la, CLIPOBJ* pco = nullptr, ULONG color = 0) {
        tsengine::Brush brush(color);
        return DrvStrokePath(so(), ppo, pco ? pco : trivial(), nullptr, brush.get(), nullptr, la,
                             kCopyPen);
    }
};

LINEATTRS Cosmetic(FLONG fl = 0, std::vector<FLOAT_LONG>* style = nullptr) {
    LINEATTRS la{};
    la.fl = fl;
    la.elWidth.l = 1;
    if (style != nullptr) {
        la.cstyle = static_cast<ULONG>(style->size());
        la.pstyle = style->data();
    }
    return la;
}

LINEATTRS Geometric(FLOATL width, ULONG join, ULONG cap) {
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = width;
    la.iJoin = join;
    la.iEndCap = cap;
    la.eMiterLimit = 10;
    return la;
}

// The line pixels of the whole walk as the driver's rule states it, kept
// where pred allows.
Pixels Walk(LONG x0, LONG y0, LONG x1, LONG y1, const std::function<bool(LONG, LONG)>& keep) {
    Pixels p;
    LONG dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    bool xMajor = dy < dx;
    LONG a = xMajor ? x0 : y0, aEnd = xMajor ? x1 : y1, b = xMajor ? y0 : x0,
         bEnd = xMajor ? y1 : x1;
    LONG da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    LONG sa = aEnd >= a ? 1 : -1, sb = bEnd >= b ? 1 : -1;
    long long err = -da;
    for (; a != aEnd; a += sa) {
        if (err >= 0) {
            b += sb;
            err += 2 * (db - da);
        } else {
            err += 2 * db;
        }
        LONG x = xMajor ? a : b, y = xMajor ? b : a;
        if (keep(x, y)) {
            p.insert({x, y});
        }
    }
    return p;
}

TEST(Lines, BresenhamInAllEightOctants) {
    const Pixels base{{0, 0}, {1, 1}, {2, 1}, {3, 2}};
    for (int sx : {1, -1}) {
        for (int sy : {1, -1}) {
            for (bool swap : {false, true}) {
                SCOPED_TRACE(testing::Message() << sx << " " << sy << " " << swap);
                auto place = [&](LONG x, LONG y) {
                    if (swap) {
                        std::swap(x, y);
                    }
                    return std::pair<LONG, LONG>{20 + sx * x, 12 + sy * y};
                };
                Pixels want;
                for (auto [x, y] : base) {
                    want.insert(place(x, y));
                }
                auto [x0, y0] = place(0, 0);
                auto [x1, y1] = place(4, 2);
                LinePage page;
                ASSERT_TRUE(page.Line(x0, y0, x1, y1));
                EXPECT_EQ(page.Black(), want);
            }
        }
    }
}

TEST(Lines, StraightLinesIncludeTheLowEndOnly) {
    tsengine::Clip complex(SIZEL{64, 32}, {RECTL{0, 0, 64, 16}, RECTL{0, 16, 64, 32}});
    struct {
        LONG x0, y0, x1, y1;
        bool complexClip;
        Pixels want;
    } cases[] = {
        {10, 3, 20, 3, false, {}}, {20, 3, 10, 3, false, {}},     {10, 3, 20, 3, true, {}},
        {5, 20, 5, 10, false, {}}, {7, 7, 7, 7, false, {{7, 7}}}, // a dot without a clip list
        {7, 7, 7, 7, true, {}},                                   // nothing through a complex clip
    };
    for (LONG x = 10; x < 20; ++x) {
        cases[0].want.insert({x, 3});
    }
    cases[1].want = cases[2].want = cases[0].want;
    for (LONG y = 10; y < 20; ++y) {
        cases[3].want.insert({5, y});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        LinePage page;
        ASSERT_TRUE(page.Line(c.x0, c.y0, c.x1, c.y1, c.complexClip ? complex.get() : nullptr));
        EXPECT_EQ(page.Black(), c.want);
    }
}

TEST(Lines, TheFiftyFirstPixelFlushesTheFirstBatch) {
    LinePage page(128, 8);
    tsengine::Clip complex(page.size(), {RECTL{0, 0, 128, 4}, RECTL{0, 4, 128, 8}});
    RasterSpy spy;
    ASSERT_TRUE(page.Line(0, 2, 51, 2, complex.get()));
    std::vector<ULONG> batches;
    for (const auto& e : spy.events) {
        batches.push_back(e.cRects);
    }
    EXPECT_EQ(batches, (std::vector<ULONG>{50, 1}));
    EXPECT_EQ(page.Black().size(), 51u);
}

// A pattern brush paints the line's pixels through DrvBitBlt: only line
// pixels, black where the hatch is, white elsewhere.
TEST(Lines, PatternBrushLinesKeepToTheLine) {
    LinePage page(64, 32);
    std::fill(page.bits().begin(), page.bits().end(), 0x00); // all black
    tsengine::Brush hatch(tsengine::HS_CROSS, 0x000000, 0xFFFFFF, DrvRealizeBrush, page.so());
    ASSERT_TRUE(DrvLineTo(page.so(), page.trivial(), hatch.get(), 3, 2, 60, 29, nullptr, kCopyPen));
    const Pixels line = Walk(3, 2, 60, 29, [](LONG, LONG) { return true; });
    size_t white = 0;
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            if (page.White(x, y)) {
                EXPECT_TRUE(line.count({x, y})) << x << "," << y;
                ++white;
            }
        }
    }
    EXPECT_GT(white, 0u);
    EXPECT_LT(white, line.size());
}

// The columns of row 1 drawn by a horizontal stroke from x 0 to 200.
std::string DashRow(LINEATTRS la, short dpi = 600) {
    LinePage page(256, 4, dpi);
    auto path = tsengine::Path::Polyline({{0, 1}, {200, 1}});
    EXPECT_TRUE(page.Stroke(path->get(), &la));
    std::string s;
    for (LONG x = 0; x < 200; ++x) {
        s += page.White(x, 1) ? '.' : '#';
    }
    return s;
}

std::string Repeat(const std::string& period, size_t n) {
    std::string s;
    while (s.size() < n) {
        s += period;
    }
    return s.substr(0, n);
}

TEST(Dashes, StylesAlternationAndStartGap) {
    std::vector<FLOAT_LONG> threeOne{{.l = 3}, {.l = 1}};
    std::vector<FLOAT_LONG> odd{{.l = 1}, {.l = 1}, {.l = 1}};
    std::vector<FLOAT_LONG> tooLong{{.l = 2731}, {.l = 1}};
    std::vector<FLOAT_LONG> negative{{.l = -3}, {.l = 1}};
    const std::string dash = std::string(72, '#') + std::string(24, '.');
    const std::string gap = std::string(72, '.') + std::string(24, '#');
    struct {
        const char* name;
        LINEATTRS la;
        std::string want;
    } cases[] = {
        {"{3,1}", Cosmetic(0, &threeOne), Repeat(dash, 200)},
        {"{3,1} start gap", Cosmetic(LA_STARTGAP, &threeOne), Repeat(gap, 200)},
        {"alternate", Cosmetic(LA_ALTERNATE), Repeat("#.", 200)},
        {"alternate start gap", Cosmetic(LA_ALTERNATE | LA_STARTGAP), Repeat(".#", 200)},
        // The odd count: the last entry's length once more, in its own sense.
        {"{1,1,1}", Cosmetic(0, &odd),
         Repeat(std::string(24, '#') + std::string(24, '.') + std::string(48, '#'), 200)},
        // A period of 65,544 pixels does not fit the 16-bit period: solid.
        {"sum past 16 bits", Cosmetic(0, &tooLong), std::string(200, '#')},
        {"negative entry", Cosmetic(0, &negative), std::string(200, '#')},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DashRow(c.la), c.want);
    }
    // The style state moves the phase by whole style units.
    LINEATTRS shifted = Cosmetic(0, &threeOne);
    shifted.elStyleState.l = 1;
    EXPECT_EQ(DashRow(shifted),
              Repeat(std::string(48, '#') + std::string(24, '.') + std::string(24, '#'), 200));
}

TEST(Dashes, AGeometricStrokeLeavesNothingForTheNextCosmeticOne) {
    LinePage page;
    auto path = tsengine::Path::Polyline({{2, 2}, {30, 2}});
    LINEATTRS wide = Geometric(4, JOIN_ROUND, ENDCAP_ROUND);
    EXPECT_FALSE(page.Stroke(path->get(), &wide));
    EXPECT_TRUE(page.Black().empty());
    LINEATTRS thin = Cosmetic();
    EXPECT_TRUE(page.Stroke(path->get(), &thin));
    EXPECT_EQ(page.Black().size(), 28u);
    EXPECT_EQ(page.pdev()->line.pjStyle, nullptr);
    EXPECT_EQ(tsengine::LiveAllocations(), 0u);
}

// A long slanted line, dashed or solid, through a complex clip: exactly the
// pixels of the whole walk inside the region, each on the dash its place
// along the line gives, however far the line runs outside the page.
TEST(Dashes, ClippedWalkKeepsThePixelsAndDashesOfTheWholeWalk) {
    const std::vector<RECTL> region{{4, 2, 30, 12}, {36, 14, 60, 30}};
    auto inRegion = [&](LONG x, LONG y) {
        for (const RECTL& r : region) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                return true;
            }
        }
        return false;
    };
    std::vector<FLOAT_LONG> style{{.l = 1}, {.l = 1}};
    struct {
        LONG x0, y0, x1, y1;
    } lines[] = {{-4000, -1990, 6000, 3010},
                 {6000, 3010, -4000, -1990},
                 {-300, 700, 90, -80},
                 {20, -9000, 21, 9000},
                 {70, 31, -5, 2},
                 {-5000000, -1999998, 5000000, 2000002}};
    for (bool dashed : {false, true}) {
        for (auto l : lines) {
            SCOPED_TRACE(testing::Message() << l.x0 << "," << l.y0 << " dashed " << dashed);
            LinePage page(64, 32, 300); // 12-pixel style units
            tsengine::Clip clip(page.size(), region);
            auto path = tsengine::Path::Polyline({{l.x0, l.y0}, {l.x1, l.y1}});
            LINEATTRS la = dashed ? Cosmetic(0, &style) : Cosmetic();
            ASSERT_TRUE(page.Stroke(path->get(), &la, clip.get()));
            Pixels want = Walk(l.x0, l.y0, l.x1, l.y1, [&](LONG x, LONG y) {
                LONG d = std::max(std::abs(x - l.x0), std::abs(y - l.y0));
                return inRegion(x, y) && (!dashed || ((d & 0xFFFF) % 24) < 12);
            });
            EXPECT_EQ(page.Black(), want);
            EXPECT_FALSE(want.empty());
        }
    }
}

// Once a slanted line has set the stroke stepping dashes by pixels, each
// later line, straight ones included, goes on from the length drawn before.
TEST(Dashes, PatternRunsOnAcrossTheLinesOfAStroke) {
    LinePage page(64, 32, 300);
    std::vector<FLOAT_LONG> style{{.l = 1}, {.l = 1}}; // 12 on, 12 off
    LINEATTRS la = Cosmetic(0, &style);
    const std::vector<POINTL> points{{0, 20}, {30, 5}, {50, 5}, {60, 15}};
    auto path = tsengine::Path::Polyline(points);
    ASSERT_TRUE(page.Stroke(path->get(), &la));
    Pixels want;
    LONG before = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const POINTL a = points[i], b = points[i + 1];
        auto on = [&](LONG x, LONG y) {
            LONG d = before + std::max(std::abs(x - a.x), std::abs(y - a.y));
            return d % 24 < 12;
        };
        if (a.y == b.y) {
            for (LONG x = std::min(a.x, b.x); x < std::max(a.x, b.x); ++x) {
                if (on(x, a.y)) {
                    want.insert({x, a.y});
                }
            }
        } else {
            want.merge(Walk(a.x, a.y, b.x, b.y, on));
        }
        before += std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    EXPECT_EQ(page.Black(), want);
}

// Dashed and solid lines through an L-shaped clip, as a picture.
TEST(Dashes, GoldenPageThroughAComplexClip) {
    LinePage page(32, 12, 300);
    tsengine::Clip clip(page.size(), {RECTL{0, 0, 16, 12}, RECTL{16, 6, 32, 12}});
    std::vector<FLOAT_LONG> style{{.l = 1}, {.l = 1}}; // 12 on, 12 off
    LINEATTRS dashed = Cosmetic(0, &style);
    LINEATTRS solid = Cosmetic();
    auto across = tsengine::Path::Polyline({{0, 1}, {32, 1}, {32, 8}, {0, 8}});
    auto slant = tsengine::Path::Polyline({{2, 11}, {31, 3}});
    ASSERT_TRUE(page.Stroke(across->get(), &dashed, clip.get()));
    ASSERT_TRUE(page.Stroke(slant->get(), &solid, clip.get()));
    // Row 1: the first dash, cut where the upper part of the L ends. Row 8:
    // the dashes of the leg drawn from x 32 back to 0 (12 on, 12 off from its
    // start), whole across the L's foot. The slant shows only inside the L.
    EXPECT_EQ(page.Picture(), "................................\n"
                              "############....................\n"
                              "................................\n"
                              "................................\n"
                              "................................\n"
                              "................................\n"
                              "...................###..........\n"
                              "...............####.............\n"
                              "#########...###......###########\n"
                              "........####....................\n"
                              "....####........................\n"
                              "..##............................\n");
}

TEST(Paths, AClosedBoxIsItsFourEdges) {
    auto box = tsengine::Path::Polyline({{4, 4}, {20, 4}, {20, 12}, {4, 12}}, true);
    LinePage page;
    LINEATTRS thin = Cosmetic();
    ASSERT_TRUE(page.Stroke(box->get(), &thin));
    LinePage edges;
    edges.Line(4, 4, 20, 4);
    edges.Line(20, 4, 20, 12);
    edges.Line(20, 12, 4, 12);
    edges.Line(4, 12, 4, 4);
    EXPECT_EQ(page.Black(), edges.Black());
    EXPECT_EQ(page.Black().size(), 47u); // one corner is drawn twice

    LinePage wide;
    LINEATTRS geometric = Geometric(3, JOIN_MITER, ENDCAP_SQUARE);
    EXPECT_FALSE(wide.Stroke(box->get(), &geometric));
    EXPECT_TRUE(wide.Black().empty());
}

TEST(Paths, AFlatCurveIsItsControlPolygon) {
    auto curve = tsengine::Path::Bezier({{10, 10}, {12, 11}, {14, 9}, {16, 11}});
    LinePage page;
    LINEATTRS thin = Cosmetic();
    ASSERT_TRUE(page.Stroke(curve->get(), &thin));
    LinePage legs;
    legs.Line(10, 10, 12, 11);
    legs.Line(12, 11, 14, 9);
    legs.Line(14, 9, 16, 11);
    EXPECT_EQ(page.Black(), legs.Black());
}

TEST(Paths, TheBezierStackHoldsTwoHundredCurves) {
    LinePage page;
    PDEV* pdev = page.pdev();
    BezierInit(pdev, 1);
    EXPECT_EQ(pdev->bezier.usFlatness, 2);
    POINTL four[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    POINTL out[4];
    EXPECT_FALSE(PopBezierPoint(pdev, out));
    for (int i = 0; i < 200; ++i) {
        four[0].x = i;
        ASSERT_TRUE(PushBezierPoint(pdev, four)) << i;
    }
    EXPECT_FALSE(PushBezierPoint(pdev, four)); // the curve that would overflow
    ASSERT_TRUE(PopBezierPoint(pdev, out));
    EXPECT_EQ(out[0].x, 199);
    EXPECT_EQ(out[3].y, 3);
}

// A wide pen: refused by the driver, drawn by the engine through DrvPaint,
// every pixel inside the widened outline and the outline's core filled.
TEST(Paths, WidePenDrawnByTheEngineInsideItsOutline) {
    const double hw = 3;
    auto distance = [](double px, double py, double ax, double ay, double bx, double by) {
        double dx = bx - ax, dy = by - ay;
        double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(px - ax - t * dx, py - ay - t * dy);
    };
    // Round: within hw of the polyline. Square caps with miter joins (a right
    // angle): inside the segments' rectangles stretched by hw at both ends.
    auto roundInside = [&](double x, double y, double margin) {
        return std::min(distance(x, y, 10, 8, 40, 8), distance(x, y, 40, 8, 40, 26)) <= hw - margin;
    };
    auto squareInside = [&](double x, double y, double margin) {
        bool h = x >= 10 - hw + margin && x <= 40 + hw - margin && y >= 8 - hw + margin &&
                 y <= 8 + hw - margin;
        bool v = x >= 40 - hw + margin && x <= 40 + hw - margin && y >= 8 - hw + margin &&
                 y <= 26 + hw - margin;
        return h || v;
    };
    struct {
        const char* name;
        ULONG join, cap;
        std::function<bool(double, double, double)> inside;
    } pens[] = {{"round", JOIN_ROUND, ENDCAP_ROUND, roundInside},
                {"square", JOIN_MITER, ENDCAP_SQUARE, squareInside}};
    for (auto& pen : pens) {
        SCOPED_TRACE(pen.name);
        LinePage page(64, 32);
        auto path = tsengine::Path::Polyline({{10, 8}, {40, 8}, {40, 26}});
        LINEATTRS la = Geometric(static_cast<FLOATL>(2 * hw), pen.join, pen.cap);
        tsengine::Brush black(0);
        ASSERT_FALSE(DrvStrokePath(page.so(), path->get(), page.trivial(), nullptr, black.get(),
                                   nullptr, &la, kCopyPen));
        tsengine::ClearDrawCalls();
        RasterSpy spy;
        ASSERT_TRUE(EngStrokePath(page.so(), path->get(), page.trivial(), nullptr, black.get(),
                                  nullptr, &la, kCopyPen));
        EXPECT_FALSE(spy.events.empty()); // the driver's pens painted it
        for (const auto& call : tsengine::DrawCalls()) {
            EXPECT_NE(call.kind, tsengine::DrawCall::Paint);
        }
        for (LONG y = 0; y < 32; ++y) {
            for (LONG x = 0; x < 64; ++x) {
                double cx = x + 0.5, cy = y + 0.5;
                if (!page.White(x, y)) {
                    EXPECT_TRUE(pen.inside(cx, cy, 0)) << x << "," << y;
                } else {
                    EXPECT_FALSE(pen.inside(cx, cy, 0.6)) << x << "," << y;
                }
            }
        }
    }
}

std::unique_ptr<tsengine::Path> Star() {
    // A pentagram drawn as one figure: its centre is wound twice.
    std::vector<POINTL> points;
    for (int i = 0; i < 5; ++i) {
        double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        points.push_back({static_cast<LONG>(std::lround(32 + 14 * std::cos(a))),
                          static_cast<LONG>(std::lround(16 + 14 * std::sin(a)))});
    }
    return tsengine::Path::Polyline(points, true);
}

TEST(Paths, StarFilledWithAlternateAndWinding) {
    for (FLONG mode : {FP_ALTERNATEMODE, FP_WINDINGMODE}) {
        SCOPED_TRACE(mode);
        LinePage page(64, 32);
        auto star = Star();
        tsengine::Brush black(0);
        EXPECT_FALSE(DrvFillPath(page.so(), star->get(), page.trivial(), black.get(), nullptr,
                                 kCopyPen, mode));
        ASSERT_TRUE(EngFillPath(page.so(), star->get(), page.trivial(), black.get(), nullptr,
                                kCopyPen, mode));
        EXPECT_EQ(page.White(32, 16), mode == FP_ALTERNATEMODE); // the centre
        EXPECT_FALSE(page.White(32, 5));                         // the top arm
        EXPECT_FALSE(page.White(22, 12));                        // the left arm
        EXPECT_TRUE(page.White(32, 29));                         // between the lower arms
        EXPECT_TRUE(page.White(2, 2));
    }
}

// A circle of four Bezier arcs: its outline by the driver, its fill by the
// engine.
TEST(Paths, BezierOutlineAndItsFill) {
    const double r = 12, cx = 32, cy = 16, k = 0.5523 * r;
    auto fix = [](double v) { return static_cast<FIX>(std::lround(v * 16)); };
    tsengine::Path circle;
    circle.MoveTo({fix(cx + r), fix(cy)})
        .BezierTo({fix(cx + r), fix(cy + k)}, {fix(cx + k), fix(cy + r)}, {fix(cx), fix(cy + r)})
        .BezierTo({fix(cx - k), fix(cy + r)}, {fix(cx - r), fix(cy + k)}, {fix(cx - r), fix(cy)})
        .BezierTo({fix(cx - r), fix(cy - k)}, {fix(cx - k), fix(cy - r)}, {fix(cx), fix(cy - r)})
        .BezierTo({fix(cx + k), fix(cy - r)}, {fix(cx + r), fix(cy - k)}, {fix(cx + r), fix(cy)})
        .Close();
    LinePage outline(64, 32);
    LINEATTRS thin = Cosmetic();
    ASSERT_TRUE(outline.Stroke(circle.get(), &thin));
    LinePage filled(64, 32);
    tsengine::Brush black(0);
    ASSERT_TRUE(EngFillPath(filled.so(), circle.get(), filled.trivial(), black.get(), nullptr,
                            kCopyPen, FP_ALTERNATEMODE));
    size_t ring = 0;
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 64; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (!outline.White(x, y)) {
                ++ring;
                EXPECT_NEAR(d, r, 1.6) << x << "," << y;
            }
            if (d < r - 1) {
                EXPECT_FALSE(filled.White(x, y)) << x << "," << y;
            } else if (d > r + 1) {
                EXPECT_TRUE(filled.White(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(ring, 60u);
}

TEST(Paths, AbortedDocumentDrawsNothing) {
    LinePage page;
    tsengine::SetJobAborted(page.hdev(), true);
    auto path = tsengine::Path::Polyline({{2, 2}, {30, 20}, {5, 25}}, true);
    LINEATTRS thin = Cosmetic();
    LINEATTRS wide = Geometric(4, JOIN_ROUND, ENDCAP_ROUND);
    tsengine::Brush black(0);
    EXPECT_FALSE(page.Stroke(path->get(), &thin));
    EXPECT_TRUE(page.pdev()->ulFlags & PDEV_ABORT);
    EXPECT_FALSE(page.Line(1, 1, 40, 9));
    EXPECT_FALSE(DrvFillPath(page.so(), path->get(), page.trivial(), black.get(), nullptr, kCopyPen,
                             FP_WINDINGMODE));
    EXPECT_FALSE(EngStrokePath(page.so(), path->get(), page.trivial(), nullptr, black.get(),
                               nullptr, &wide, kCopyPen));
    EXPECT_FALSE(EngFillPath(page.so(), path->get(), page.trivial(), black.get(), nullptr, kCopyPen,
                             FP_WINDINGMODE));
    EXPECT_FALSE(EngLineTo(page.so(), page.trivial(), black.get(), 1, 1, 40, 9, nullptr, kCopyPen));
    EXPECT_TRUE(page.Black().empty());
}

} // namespace

namespace {

using EnabledDevice = DriverRoot;

// An enabled device's surface hooks the driver's fills, and the engine
// caller tells the engine the driver's entry points: a path the driver
// refuses is filled by the engine through the driver's pens.
TEST_F(EnabledDevice, EngineFillsThroughTheDriversPens) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = EngLockSurface(device->Surface());
    ASSERT_NE(pso, nullptr);
    pso->dhpdev = device->Pdev(); // as the engine hands the surface to a drawing call
    PDEV* pdev = Pdev(*device);
    std::fill(pdev->pjPageBits, pdev->pjPageBits + pdev->cjPageBits, 0xFF); // a fresh page
    auto box = tsengine::Path::Polyline({{100, 100}, {164, 100}, {164, 132}, {100, 132}}, true);
    tsengine::Clip all(pso->sizlBitmap);
    tsengine::Brush black(0);
    ASSERT_FALSE(
        DrvFillPath(pso, box->get(), all.get(), black.get(), nullptr, kCopyPen, FP_ALTERNATEMODE));
    RasterSpy spy;
    ASSERT_TRUE(
        EngFillPath(pso, box->get(), all.get(), black.get(), nullptr, kCopyPen, FP_ALTERNATEMODE));
    EXPECT_FALSE(spy.events.empty());
    auto white = [&](LONG x, LONG y) {
        return (pdev->pjPageBits[y * pdev->lDelta + x / 8] >> (7 - x % 8)) & 1;
    };
    size_t blackInside = 0;
    for (LONG y = 100; y < 132; ++y) {
        for (LONG x = 100; x < 164; ++x) {
            blackInside += white(x, y) ? 0 : 1;
        }
    }
    EXPECT_GT(blackInside, 64u * 32 * 9 / 10); // black's fill has a few white pixels
    EXPECT_TRUE(white(99, 110));
    EXPECT_TRUE(white(164, 110));
    EXPECT_TRUE(white(120, 132));
}

} // namespace
