// A drawing saved as PNG holds what the DC holds, pixel for pixel. The demo
// picture is left beside the test as gdi_demo.png.
#include "gdi_fixture.h"

#include "resource_root.h"
#include "ts_gdi.h"
#include "winres.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// Draws into a memory DC, saves it with SavePng, reads the file back through libpng and compares
// it with GetPixel. The large test mixes lines, hatches, a resource picture, a DIB and text, and
// checks a few pixels and the text's ink before saving, so a wrong drawing is told apart from a
// wrong file. The picture below comes from the fixture's module. A monochrome DC and two failing
// saves are tested on their own.
constexpr const char* kResources = R"(
BITMAP 200 { COLOR "r" 0xC00000 COLOR "y" 0xF0F000 COLOR "." 0xFFFFFF
             ROW "rr..yy" ROW "rr..yy" ROW "..rr.." ROW "..rr.." ROW "yy..rr" ROW "yy..rr" }
)";

// Holds what libpng read, rows still packed as in the file: three bytes a pixel for RGB, eight
// pixels a byte for one-bit gray.
struct Png {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    std::vector<std::vector<uint8_t>> rows;
};

// Reads a whole PNG without asking libpng for any conversion, so depth and colour type are those
// of the file. A file that cannot be opened gives an empty result, which the callers' size or
// depth checks then catch.
Png ReadPng(const std::filesystem::path& path) {
    Png out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.depth = png_get_bit_depth(png, info);
    out.colorType = png_get_color_type(png, info);
    // The row size comes from libpng after the header is read: 480 bytes for 160 RGB pixels, 2
    // bytes for 10 one-bit ones.
    out.rows.assign(out.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : out.rows)
        png_read_row(png, row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
}

class PngTest : public gditest::ResourceRoot {
  protected:
    void SetUp() override { Load(kResources, "DEMO.DLL"); }
};

TEST_F(PngTest, DemoOfLinesBoxesFillsAndPicturesIsSavedPixelForPixel) {
    gditest::MemoryDc m(160, 150, 32);
    // Lines on Windows' pixels, in a blue pen.
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(m.dc, blue);
    MoveToEx(m.dc, 5, 5, nullptr);
    LineTo(m.dc, 155, 5);
    // Goes on from (155,5), where the last line ended. Its own end point stays white, which is
    // checked further down.
    LineTo(m.dc, 155, 95);
    // A box with a hatch inside and a solid one beside it.
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    HGDIOBJ oldBrush = SelectObject(m.dc, hatch);
    // The frame is drawn with the blue pen still selected, the inside with the hatch.
    Rectangle(m.dc, 10, 10, 60, 50);
    HBRUSH solid = CreateSolidBrush(RGB(255, 128, 0));
    RECT box{70, 10, 120, 50};
    FillRect(m.dc, &box, solid);
    // A resource bitmap by BitBlt, and a 24-bit DIB by SetDIBitsToDevice.
    HBITMAP picture = LoadBitmapA(module_, MAKEINTRESOURCEA(200));
    HDC source = CreateCompatibleDC(m.dc);
    HGDIOBJ oldBitmap = SelectObject(source, picture);
    ASSERT_TRUE(BitBlt(m.dc, 10, 60, 6, 6, source, 0, 0, SRCCOPY));
    // The same 6 x 6 picture enlarged four times, so each source pixel covers 4 x 4.
    ASSERT_TRUE(StretchBlt(m.dc, 20, 60, 24, 24, source, 0, 0, 6, 6, SRCCOPY));
    const int w = 16, h = 8;
    // A row of 16 pixels is 48 bytes, already a multiple of 4, so no padding is needed.
    std::vector<uint8_t> bits(static_cast<size_t>(w * 3 * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The largest values are 15 * 16 = 240 and 7 * 32 = 224, so both gradients fit a byte.
            uint8_t* p = &bits[static_cast<size_t>((y * w + x) * 3)];
            p[0] = static_cast<uint8_t>(x * 16); // blue
            p[1] = static_cast<uint8_t>(y * 32); // green, rising from the bottom row
            p[2] = 200;                          // red
        }
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    ASSERT_EQ(SetDIBitsToDevice(m.dc, 70, 60, w, h, 0, 0, 0, h, bits.data(), &bi, DIB_RGB_COLORS),
              h);
    // The DIB is bottom-up, so its first row, with blue and green 0, is the lowest drawn, at y =
    // 67.
    EXPECT_EQ(GetPixel(m.dc, 70, 60 + h - 1), RGB(200, 0, 0)); // the DIB's first row
    // Offset 3 is still within the first enlarged pixel, so this is the picture's top left "r".
    EXPECT_EQ(GetPixel(m.dc, 20 + 3, 60 + 3), RGB(0xC0, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 155, 95), RGB(255, 255, 255)); // the line's last pixel
    // Text of two faces, sizes and weights, its ink within its extent.
    struct Line {
        const char* face;
        int height;
        int weight;
        int y;
        RECT cell;
    };
    // The two heights differ in sign on purpose, the first giving the em and the second the cell.
    // The checks after the ink count rely on it.
    Line lines[] = {{"Arial", -18, FW_BOLD, 100, {}}, {"Times New Roman", 14, FW_NORMAL, 126, {}}};
    SetBkMode(m.dc, TRANSPARENT);
    SetTextColor(m.dc, RGB(0, 0, 128));
    for (Line& line : lines) {
        LOGFONTA lf{};
        lf.lfHeight = line.height;
        lf.lfWeight = line.weight;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", line.face);
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ oldFont = SelectObject(m.dc, font);
        SIZE size{};
        TEXTMETRICA tm{};
        // A count of -1 means that the text runs to its terminating zero.
        ASSERT_TRUE(GetTextExtentPoint32A(m.dc, "Text: Qyg", -1, &size));
        ASSERT_TRUE(GetTextMetricsA(m.dc, &tm));
        ASSERT_EQ(size.cy, tm.tmHeight);
        ASSERT_TRUE(TextOutA(m.dc, 5, line.y, "Text: Qyg", -1));
        // Kept for the ink check below, which needs both cells after their fonts are gone.
        line.cell = RECT{5, line.y, 5 + size.cx, line.y + tm.tmHeight};
        SelectObject(m.dc, oldFont);
        DeleteObject(font);
    }
    // From y = 99 down nothing but text was drawn, so each pixel there that is not white is ink.
    int inkPixels[2] = {0, 0}, strayInk = 0;
    for (int y = 99; y < 150; ++y)
        for (int x = 0; x < 160; ++x) {
            if (GetPixel(m.dc, x, y) == RGB(255, 255, 255))
                continue;
            bool inside = false;
            for (int i = 0; i < 2; ++i) {
                const RECT& c = lines[i].cell;
                // Ink may reach one pixel beyond the cell on each side; right and bottom are
                // themselves already one past it.
                if (x >= c.left - 1 && x <= c.right && y >= c.top - 1 && y <= c.bottom) {
                    ++inkPixels[i];
                    inside = true;
                }
            }
            strayInk += !inside;
        }
    EXPECT_GT(inkPixels[0], 100);
    EXPECT_GT(inkPixels[1], 50);
    EXPECT_EQ(strayInk, 0);
    EXPECT_NEAR(lines[1].cell.bottom - lines[1].cell.top, 14, 1); // a cell height of 14
    EXPECT_GT(lines[0].cell.bottom - lines[0].cell.top, 18);      // an em of 18 and its leading

    const auto path = std::filesystem::current_path() / "gdi_demo.png";
    std::string error;
    ASSERT_TRUE(tsgdi::SavePng(m.dc, path, &error)) << error;
    const Png png = ReadPng(path);
    ASSERT_EQ(png.width, 160u);
    ASSERT_EQ(png.height, 150u);
    ASSERT_EQ(png.colorType, PNG_COLOR_TYPE_RGB);
    int mismatches = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 160; ++x) {
            // An RGB file has three bytes a pixel, which is why the colour type is asserted first.
            const uint8_t* p = &png.rows[static_cast<size_t>(y)][static_cast<size_t>(x * 3)];
            mismatches += RGB(p[0], p[1], p[2]) != GetPixel(m.dc, x, y);
        }
    EXPECT_EQ(mismatches, 0);

    // What was selected goes back into both DCs first, since the deletions below are expected to
    // succeed and a selected object might refuse.
    SelectObject(source, oldBitmap);
    DeleteDC(source);
    DeleteObject(picture);
    SelectObject(m.dc, oldPen);
    SelectObject(m.dc, oldBrush);
    for (HGDIOBJ o :
         {static_cast<HGDIOBJ>(blue), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(solid)})
        EXPECT_TRUE(DeleteObject(o));
}

TEST_F(PngTest, MonochromeDcIsSavedAsOneBitGray) {
    gditest::MemoryDc m(10, 2, 1);
    PatBlt(m.dc, 0, 0, 9, 1, BLACKNESS);
    const auto path = root_ / "mono.png";
    ASSERT_TRUE(tsgdi::SavePng(m.dc, path));
    const Png png = ReadPng(path);
    ASSERT_EQ(png.depth, 1);
    EXPECT_EQ(png.rows[0][0], 0x00);
    // Row 0 has 9 black pixels. The first byte covers eight of them, and the top two bits of the
    // second are 0 and 1, or 0x40. The mask drops the six bits beyond the picture's width.
    EXPECT_EQ(png.rows[0][1] & 0xC0, 0x40); // pixel 8 black, pixel 9 white
    EXPECT_EQ(png.rows[1][0], 0xFF);
}

TEST_F(PngTest, SavingFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(tsgdi::SavePng(nullptr, root_ / "none.png", &error));
    EXPECT_FALSE(error.empty());
    gditest::MemoryDc m(2, 2, 32);
    // The DC is good here, so the failure comes from the directory that does not exist, and the
    // message must say so.
    EXPECT_FALSE(tsgdi::SavePng(m.dc, root_ / "no" / "such" / "dir.png", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);
}

} // namespace
