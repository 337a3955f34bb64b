// Bitmaps of LoadBitmap and of CreateCompatibleBitmap as one kind of object.
#include "gdi_fixture.h"

#include "resource_root.h"
#include "winres.h"

#include <cstring>

using gditest::MemoryDc;
using Picture = std::vector<std::string>;

namespace {

// Puts GDI objects through one life cycle: create or load a handle, read it back with GetObject,
// select it into a memory DC, take it out and delete it. The resource text below gives the
// fixture's module a colour picture and a black and white one, while the later tests make their
// objects directly. Selection is the state that ties the calls together, because a bitmap held by
// a DC can neither be deleted nor go into a second DC. Each test therefore puts the old object
// back, or deletes the DC, before it deletes its own.
constexpr const char* kResources = R"(
BITMAP 102 { COLOR "r" 0xFF0000 COLOR "." 0xFFFFFF ROW "r.r" ROW ".r." }
BITMAP 103 { COLOR "#" 0x000000 COLOR "." 0xFFFFFF ROW "#." ROW ".#" }
)";

class BitmapTest : public gditest::ResourceRoot {
  protected:
    // Runs before each TEST_F body, so module_ is ready when a test hands it to LoadBitmapA.
    void SetUp() override { Load(kResources, "PICTURES.DLL"); }
};

// Follows one loaded bitmap through description, drawing, a refused deletion and a real one, since
// callers treat it like a bitmap they created themselves.
TEST_F(BitmapTest, ResourceBitmapSelectsDescribesBlitsAndDeletesLikeAnyOther) {
    HBITMAP loaded = LoadBitmapA(module_, MAKEINTRESOURCEA(102));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GetObjectType(loaded), static_cast<DWORD>(OBJ_BITMAP));
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(loaded, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    // Picture 102 has red in it and is held at 32 bits a pixel; 103, black and white alone, is
    // held at 1.
    EXPECT_EQ(bm.bmBitsPixel, 32);

    HDC source = CreateCompatibleDC(nullptr);
    // The bitmap that was in the DC is kept, because selecting it again is how the loaded one is
    // taken out later.
    HGDIOBJ old = SelectObject(source, loaded);
    ASSERT_NE(old, nullptr);
    MemoryDc m(4, 2, 32);
    ASSERT_TRUE(BitBlt(m.dc, 1, 0, 3, 2, source, 0, 0, SRCCOPY));
    // The copy lands one column to the right, so target (1,0) is source (0,0), red; (2,0) is
    // source (1,0), white; and (2,1) is source (1,1), red.
    EXPECT_EQ(GetPixel(m.dc, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m.dc, 2, 1), RGB(255, 0, 0));

    EXPECT_FALSE(DeleteObject(loaded)); // still selected
    SelectObject(source, old);
    EXPECT_TRUE(DeleteObject(loaded));
    // The handle is dead after the deletion: it has no type, and selecting it fails without
    // disturbing the DC's own bitmap.
    EXPECT_EQ(GetObjectType(loaded), 0u);
    EXPECT_EQ(SelectObject(source, loaded), nullptr);
    DeleteDC(source);
}

TEST_F(BitmapTest, BlackAndWhiteResourceBitmapStaysMonochrome) {
    HBITMAP loaded = LoadBitmapA(module_, MAKEINTRESOURCEA(103));
    BITMAP bm{};
    ASSERT_NE(GetObjectA(loaded, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Two pixels at one bit each need one byte, and rows are padded to whole words, which gives 2.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    DeleteObject(loaded);
}

// The module loaded fine and holds 102 and 103, so the null handle comes from the id alone.
TEST_F(BitmapTest, MissingBitmapIdGivesNoHandle) {
    EXPECT_EQ(LoadBitmapA(module_, MAKEINTRESOURCEA(999)), nullptr);
}

TEST(BitmapObjects, CompatibleBitmapTakesTheFormatOfTheDcsBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    // A new memory DC holds a 1 x 1 monochrome bitmap, so its compatible
    // bitmaps are monochrome, as on Windows.
    HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
    // Without a DC to match, the bitmap takes the 32-bit format.
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 8, 8);
    BITMAP bm{};
    GetObjectW(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    GetObjectW(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    SelectObject(dc, colour);
    // The DC answers for the bitmap selected into it: 32 bits and 8 pixels wide, no longer the 1 x
    // 1 monochrome one it started with.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 8);

    // A bitmap is in one DC at a time.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, colour), nullptr);
    DeleteDC(dc); // releases the bitmap
    // The same call that failed above now works, because deleting the first DC let the bitmap go.
    // Deleting the second DC frees it again for DeleteObject.
    EXPECT_NE(SelectObject(other, colour), nullptr);
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_TRUE(DeleteObject(mono));
}

TEST(BitmapObjects, BadSizesAndHandlesFail) {
    // A zero width and a depth of 8 bits are refused. So is a 40000 x 1 bitmap, although it would
    // take just 160,000 bytes at 32 bits a pixel.
    EXPECT_EQ(CreateBitmap(0, 4, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 8, nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 40000, 1), nullptr);
    // A value that was never handed out as a handle must give FALSE and not be followed as a
    // pointer.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
    EXPECT_EQ(GetObjectW(nullptr, 0, nullptr), 0);
}

TEST(BitmapObjects, ObjectsDescribeThemselvesAndStockOnesSurviveDeletion) {
    HPEN pen = CreatePen(PS_DOT, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    // GetObject answers the number of bytes it wrote, so comparing with the structure's size shows
    // that the whole of it was filled.
    ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    DeleteObject(pen);
    EXPECT_EQ(GetObjectType(pen), 0u);

    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 9, 9));
    LOGBRUSH lb{};
    GetObjectW(hatch, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
    DeleteObject(hatch);

    LOGFONTA lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    std::strcpy(lf.lfFaceName, "Helvetica");
    HFONT font = CreateFontIndirectA(&lf);
    // The font is made from the narrow structure and read through the wide one, so the face name
    // has to come back converted while height and weight stay as given, sign included.
    LOGFONTW back{};
    ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfHeight, -13);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(back.lfFaceName), u"Helvetica");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    // A new DC already holds a font, so the first selection gives back a real font handle and not
    // null.
    EXPECT_EQ(GetObjectType(previous), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);

    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // Asking twice gives the same handle. Deleting it reports success yet leaves the brush alive,
    // so code that deletes whatever brush it was given does no harm to other users.
    EXPECT_EQ(white, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetObjectType(white), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(BitmapObjects, PaletteKeepsItsEntries) {
    // LOGPALETTE declares room for one entry. This structure has the same layout with two, so its
    // address can be passed as a LOGPALETTE.
    struct {
        WORD version, count;
        PALETTEENTRY entries[2];
    } pal{0x300, 2, {{10, 20, 30, 0}, {40, 50, 60, 0}}};
    HPALETTE p = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&pal));
    ASSERT_NE(p, nullptr);
    WORD count = 0;
    // For a palette GetObject gives its number of entries, as one WORD.
    GetObjectW(p, sizeof count, &count);
    EXPECT_EQ(count, 2);
    PALETTEENTRY e[2]{};
    // Five entries are asked for from index 1 of 2, so one is copied: the second, whose green is
    // 50. The rest of the array is left alone.
    EXPECT_EQ(GetPaletteEntries(p, 1, 5, e), 1u);
    EXPECT_EQ(e[0].peGreen, 50);
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE old = SelectPalette(dc, p, FALSE);
    EXPECT_EQ(GetObjectType(old), static_cast<DWORD>(OBJ_PAL));
    EXPECT_EQ(RealizePalette(dc), 0u);
    // The palette goes out of the DC before DC and palette are deleted.
    SelectPalette(dc, old, FALSE);
    DeleteDC(dc);
    DeleteObject(p);
}

} // namespace
