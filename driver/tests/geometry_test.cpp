/*
 * Checks the page geometry a device reports against a second calculation made here. Expected turns
 * a paper row into pixels at 300 dpi, shrinks it for 2 or 4 pages per sheet, doubles it for 600
 * dpi, cuts the resolution to multiples of 32 and swaps the axes for landscape, in that order. A
 * sweep compares every combination with it, and rows worked out by hand guard against a mistake
 * common to both. The remaining tests cover custom sizes, scaling and the unit conversions.
 */
#include "driver_fixture.h"
#include "geometry.h"

#include <cmath>
#include <utility>

namespace {

using namespace tsgdi;

struct Geometry {
    // Resolutions, offsets and physical sizes are in pixels, logX and logY in pixels per inch.
    // horzSize and vertSize are negative, which in GDIINFO marks micrometres instead of
    // millimetres.
    LONG horzRes, vertRes, offX, offY, sizeX, sizeY, logX, logY, horzSize, vertSize;
};

// Paper rows of the shipped table (real units): left, right, top, bottom, width, length.
struct Row {
    SHORT id;
    // Vertical positions count up from the bottom edge, so t is greater than b and the top margin
    // is len - t: for Letter 202752 - 199680 = 3072.
    LONG l, r, t, b, w, len;
};
constexpr Row kLetter{DMPAPER_LETTER, 3072, 153600, 199680, 3072, 156672, 202752};
constexpr Row kA4{DMPAPER_A4, 3072, 149318, 212451, 3072, 152390, 215523};
constexpr Row kLegal{DMPAPER_LEGAL, 3072, 153600, 254976, 3072, 156672, 258048};
constexpr Row kUser{DMPAPER_USER, 0, 0, 0, 0, 0, 0}; // 150.0 x 250.0 mm from the private part

// The rules of the geometry, written out plainly for the table below.
Geometry Expected(const Row& row, int dpi, bool landscape, int nup) {
    // 18432 real units make one inch. The base is 300 dpi even for a 600 dpi page, which is
    // doubled later.
    auto px = [](double v) { return static_cast<LONG>(std::trunc(v * 300 / 18432)); };
    // Rounds halves up, which holds for positive values only, as the cast cuts towards zero.
    auto round = [](double v) { return static_cast<LONG>(v + 0.5); };
    LONG w, h, ox, oy, sx, sy;
    if (row.id == DMPAPER_USER) {
        // The row is all zeros for this paper, so the size comes from the 150.0 x 250.0 mm that
        // DevmodeFor sets. 150000 micrometres give 108850 units and then 1771 px. The margin of
        // 3266 units, 53 px, applies on all four sides.
        LONG wr = static_cast<LONG>(std::trunc(150000.0 * 18432 / 25400));
        LONG lr = static_cast<LONG>(std::trunc(250000.0 * 18432 / 25400));
        ox = oy = px(3266);
        sx = px(wr);
        sy = px(lr);
        w = px(wr - 2 * 3266);
        h = px(lr - 2 * 3266);
    } else {
        w = px(row.r - row.l);
        h = px(row.t - row.b);
        ox = px(row.l);
        oy = px(row.len - row.t);
        sx = px(row.w);
        sy = px(row.len);
    }
    LONG lx = dpi, ly = dpi;
    if (nup == 2) {
        LONG w2, h2;
        // Two pages share a sheet turned sideways, so each must fit a box h / 2 wide and w high
        // with its proportions kept. The width is the limit when w / h > (h / 2) / w, that is 2w²
        // > h².
        if (2.0 * w * w > 1.0 * h * h) {
            w2 = h / 2;
            h2 = round(1.0 * h * h / (2.0 * w));
        } else {
            // A4 takes this branch: 2 x 2380^2 is less than 3407^2, so w2 = round(2380^2 / 3407) =
            // 1663 and h2 = 2380.
            w2 = round(1.0 * w * w / h);
            h2 = w;
        }
        // The resolution shrinks with the page, for Letter 300 x 1600 / 2450 = 196. These lines
        // all divide by the full-size w and h, so those two are replaced last.
        lx = round(1.0 * lx * w2 / w);
        ly = round(1.0 * ly * h2 / h);
        sx = round(1.0 * sx * w2 / w);
        ox = round(1.0 * ox * w2 / w);
        sy = round(1.0 * sy * h2 / h);
        oy = round(1.0 * oy * h2 / h);
        w = w2;
        h = h2;
    } else if (nup == 4) {
        lx /= 2, ly /= 2, w /= 2, h /= 2, sx /= 2, sy /= 2, ox /= 2, oy /= 2;
    }
    // Doubling comes after the halving, so a pixel lost there stays lost: 3407 becomes 1703 and
    // then 3406. lx and ly already started from the real dpi and are left alone.
    if (dpi == 600) {
        w *= 2, h *= 2, ox *= 2, oy *= 2, sx *= 2, sy *= 2;
    }
    // Cuts down to a multiple of 32, 2450 to 2432. Only the printable area is cut; offsets and
    // paper size keep their exact pixels.
    w &= ~31;
    h &= ~31;
    Geometry g{w,
               h,
               ox,
               oy,
               sx,
               sy,
               lx,
               ly,
               -static_cast<LONG>(std::trunc(w * 25400.0 / lx)),
               -static_cast<LONG>(std::trunc(h * 25400.0 / ly))};
    // Everything above is worked out in portrait, so landscape only has to swap each pair at the
    // end.
    if (landscape) {
        std::swap(g.horzRes, g.vertRes);
        std::swap(g.offX, g.offY);
        std::swap(g.sizeX, g.sizeY);
        std::swap(g.logX, g.logY);
        std::swap(g.horzSize, g.vertSize);
    }
    return g;
}

Geometry Actual(const GDIINFO& g) {
    return {static_cast<LONG>(g.ulHorzRes),
            static_cast<LONG>(g.ulVertRes),
            g.ptlPhysOffset.x,
            g.ptlPhysOffset.y,
            g.szlPhysSize.cx,
            g.szlPhysSize.cy,
            static_cast<LONG>(g.ulLogPixelsX),
            static_cast<LONG>(g.ulLogPixelsY),
            static_cast<LONG>(g.ulHorzSize),
            static_cast<LONG>(g.ulVertSize)};
}

void ExpectGeometry(const Geometry& a, const Geometry& e) {
    EXPECT_EQ(a.horzRes, e.horzRes);
    EXPECT_EQ(a.vertRes, e.vertRes);
    EXPECT_EQ(a.offX, e.offX);
    EXPECT_EQ(a.offY, e.offY);
    EXPECT_EQ(a.sizeX, e.sizeX);
    EXPECT_EQ(a.sizeY, e.sizeY);
    EXPECT_EQ(a.logX, e.logX);
    EXPECT_EQ(a.logY, e.logY);
    EXPECT_EQ(a.horzSize, e.horzSize);
    EXPECT_EQ(a.vertSize, e.vertSize);
}

std::vector<BYTE> DevmodeFor(USHORT model, const Row& row, int dpi, bool landscape, int nup) {
    return DevmodeBuilder()
        .Public([&](DEVMODEW& d) {
            d.dmPaperSize = row.id;
            d.dmPrintQuality = static_cast<SHORT>(dpi);
            d.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        })
        .Private([&](PrivateDevmode& p) {
            p.dwPrinterType = model;
            p.wNup = static_cast<USHORT>(nup);
            // Tenths of a millimetre, and they must agree with the 150000 and 250000 micrometres
            // in Expected. They are set for every paper, so the sweep also shows that the fixed
            // papers ignore them.
            p.wCustomWidth = 1500;
            p.wCustomLength = 2500;
        })
        .Bytes();
}

using DriverGeometry = DriverRoot;

TEST_F(DriverGeometry, EveryModelPaperResolutionOrientationAndLayout) {
    for (USHORT model : {68, 69, 70}) {
        for (const Row& row : {kLetter, kA4, kLegal, kUser}) {
            for (int dpi : {300, 600}) {
                for (bool landscape : {false, true}) {
                    for (int nup : {1, 2, 4}) {
                        SCOPED_TRACE(testing::Message()
                                     << "model " << model << " paper " << row.id << " dpi " << dpi
                                     << " landscape " << landscape << " nup " << nup);
                        auto device = Enable(DevmodeFor(model, row, dpi, landscape, nup));
                        ASSERT_NE(device, nullptr);
                        // Expected takes no model, so all three models must give the same
                        // geometry.
                        Geometry e = Expected(row, dpi, landscape, nup);
                        ExpectGeometry(Actual(device->GdiInfo()), e);
                        const PDEV* pdev = Pdev(*device);
                        // The PDEV holds the page after the landscape swap, like GDIINFO.
                        EXPECT_EQ(pdev->cxPage, e.horzRes);
                        EXPECT_EQ(pdev->cyPage, e.vertRes);
                        EXPECT_EQ(pdev->bCustomPaperSize, row.id == DMPAPER_USER ? TRUE : FALSE);
                    }
                }
            }
        }
    }
}

// Rows worked out by hand from the paper rows.
TEST_F(DriverGeometry, HandComputedRows) {
    struct Case {
        Row row;
        int dpi;
        bool landscape;
        int nup;
        Geometry g;
    } cases[] = {
        // Letter: printable 150528 x 196608 real = 2450 x 3200 px at 300 dpi.
        {kLetter, 300, false, 1, {2432, 3200, 50, 50, 2550, 3300, 300, 300, -205909, -270933}},
        {kLetter, 600, false, 1, {4896, 6400, 100, 100, 5100, 6600, 600, 600, -207264, -270933}},
        // A4: 2380 x 3407 px; 4-up halves to 1190 x 1703, 600 dpi doubles, then 32s.
        {kA4, 600, true, 4, {3392, 2368, 50, 50, 3506, 2480, 300, 300, -287189, -200490}},
        // Letter 2-up: 2 x 2450^2 > 3200^2, so w2 = 1600 and h2 = round(3200^2 / 4900) = 2090.
        {kLetter, 300, false, 2, {1600, 2080, 33, 33, 1665, 2155, 196, 196, -207346, -269551}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row.id << " " << c.dpi << " " << c.nup);
        auto device = Enable(DevmodeFor(68, c.row, c.dpi, c.landscape, c.nup));
        ASSERT_NE(device, nullptr);
        ExpectGeometry(Actual(device->GdiInfo()), c.g);
    }
}

TEST_F(DriverGeometry, UserSizesByWidthAndLength) {
    struct Case {
        SHORT w, l;  // 0.1 mm asked
        LONG sx, sy; // physical size at 300 dpi
        ULONG iPaper;
        BOOL custom;
    } cases[] = {
        {2000, 4000, 1182, 1749, 14, TRUE}, // both too large: 100.1 x 148.1 mm
        {2000, 3000, 2244, 3543, 14, TRUE}, // only the width: 190.0 mm
        {1000, 4000, 1181, 4192, 14, TRUE}, // only the length: 355.0 mm
        {1480, 2100, 1748, 2480, 5, FALSE}, // exactly A5: that paper
    };
    // The pixel sizes are cut, not rounded: 100.1 mm is 1182.3 px and gives 1182, while the 100.0
    // mm of the third row gives 1181. A size that matches no paper reports iPaper 14.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.l);
        auto device = Enable(DevmodeBuilder()
                                 .Public([&](DEVMODEW& d) {
                                     // The flags mark the two fields as set; they are added so
                                     // that the default ones stay.
                                     d.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
                                     d.dmPaperWidth = c.w;
                                     d.dmPaperLength = c.l;
                                     d.dmPrintQuality = 300;
                                 })
                                 .Bytes());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GdiInfo().szlPhysSize.cx, c.sx);
        EXPECT_EQ(device->GdiInfo().szlPhysSize.cy, c.sy);
        EXPECT_EQ(Pdev(*device)->iPaper, c.iPaper);
        EXPECT_EQ(Pdev(*device)->bCustomPaperSize, c.custom);
    }
}

TEST_F(DriverGeometry, ScaleScalesOffsetsAndSizes) {
    // Both devices start from the same default DEVMODE, so the comparison does not depend on which
    // paper that is.
    auto half = Enable(DevmodeBuilder().Public([](DEVMODEW& d) { d.dmScale = 50; }).Bytes());
    auto full = Enable(DevmodeBuilder().Bytes());
    ASSERT_NE(half, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(half->GdiInfo().ptlPhysOffset.x, full->GdiInfo().ptlPhysOffset.x / 2);
    EXPECT_EQ(half->GdiInfo().ulLogPixelsX, 300u);
    // At half scale the page covers twice the length while the logical resolution stays at 300.
    // The casts are needed because the sizes are negative.
    EXPECT_EQ(static_cast<LONG>(half->GdiInfo().ulHorzSize),
              2 * static_cast<LONG>(full->GdiInfo().ulHorzSize));
}

// Needs no installed root, hence a plain TEST. The first and last values show the cut: 3266 units
// are 53.2 px and 4500.6 micrometres.
TEST(DriverUnits, ConversionsTruncate) {
    EXPECT_EQ(RealToPixel(3266, 300), 53);
    EXPECT_EQ(PixelToReal(600, 600), 18432);
    EXPECT_EQ(MicronToReal(215900), 156672);
    EXPECT_EQ(RealToMicron(3266), 4500);
}

} // namespace
