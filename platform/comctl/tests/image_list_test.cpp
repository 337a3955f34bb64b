// Image lists: pictures cut from a bitmap, masks from a mask bitmap or a
// colour, and what each drawing style leaves on a surface.
#include "control_host.h"

namespace {

using comctltest::ControlTest;

// Checks image lists by the pixels they leave. The tests fill small bitmaps with plain colours,
// add them to a list, draw into a grey 4x4 surface and compare single pixels with what the mask
// and the style call for. Pixels are read row by row, so index 4 * y + x is the point x,y: 3 is
// the end of the top row and 4 the start of the second. Grey is in none of the pictures, so a grey
// pixel is one the drawing left alone.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class ImageListTest : public ControlTest {
  protected:
    // Two 4x4 pictures side by side: picture 0 red with a white (clear) left
    // half, picture 1 blue with a clear top row.
    HIMAGELIST TwoPictures() {
        // White serves as the mask colour below, so it marks the clear pixels and is not a colour
        // of either picture.
        HBITMAP strip = Bitmap(8, 4, [](int x, int y) {
            if (x < 4) {
                return x < 2 ? kWhite : kRed;
            }
            return y == 0 ? kWhite : kBlue;
        });
        HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 1);
        // The strip is 8 wide and a picture 4, so one call adds two pictures; the result is the
        // index of the first.
        EXPECT_EQ(ImageList_AddMasked(list, strip, kWhite), 0);
        // The list has its own copy of the pixels, so the strip can go before anything is drawn.
        DeleteObject(strip);
        return list;
    }
    // Draws into a grey 4x4 surface and reads it back.
    std::vector<COLORREF> Drawn(const std::function<void(HDC)>& draw) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP surface = CreateCompatibleBitmap(nullptr, 4, 4);
        HGDIOBJ old = SelectObject(dc, surface);
        RECT all{0, 0, 4, 4};
        HBRUSH grey = CreateSolidBrush(kGrey);
        FillRect(dc, &all, grey);
        DeleteObject(grey);
        draw(dc);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // The mask keeps the three colour bytes and drops the top one, which a COLORREF
                // does not use for colour.
                pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
            }
        }
        SelectObject(dc, old);
        DeleteObject(surface);
        DeleteDC(dc);
        return pixels;
    }
};

TEST_F(ImageListTest, StylesLeaveTheMaskedPixelsAsTheySay) {
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module_, "ImageList_Create")),
              reinterpret_cast<void*>(&ImageList_Create))
        << "the module's export is the one copy of the process";
    HIMAGELIST list = TwoPictures();
    ASSERT_EQ(ImageList_GetImageCount(list), 2);
    const struct {
        const char* what;
        std::function<BOOL(HDC)> draw;
        COLORREF clear;  // what a transparent pixel of picture 0 shows
        COLORREF opaque; // what an opaque pixel shows
    } cases[] = {
        {"transparent", [&](HDC dc) { return ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT); },
         kGrey, kRed},
        {"normal without background",
         [&](HDC dc) { return ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL); }, kGrey, kRed},
        {"normal on a background",
         [&](HDC dc) {
             // With a background colour given, the clear pixels are painted black and the grey
             // surface no longer shows.
             return ImageList_DrawEx(list, 0, dc, 0, 0, 0, 0, kBlack, CLR_NONE, ILD_NORMAL);
         },
         kBlack, kRed},
        {"mask in the DC's colours",
         [&](HDC dc) {
             // Draws the mask itself: clear pixels are 1 and come out white, opaque ones are 0 and
             // come out black. The blue background passed here must not appear.
             return ImageList_DrawEx(list, 0, dc, 0, 0, 0, 0, kBlue, CLR_NONE, ILD_MASK);
         },
         kWhite, kBlack},
        {"blended half with the foreground",
         [&](HDC dc) {
             // Half red and half blue: 255 / 2 is 127 for both channels. The clear pixels are not
             // blended and stay grey.
             return ImageList_DrawEx(list, 0, dc, 0, 0, 0, 0, CLR_NONE, kBlue, ILD_BLEND50);
         },
         kGrey, RGB(127, 0, 127)},
    };
    for (const auto& c : cases) {
        BOOL ok = FALSE;
        // Drawn calls the lambda before it returns, so ok is set by the time it is checked.
        auto pixels = Drawn([&](HDC dc) { ok = c.draw(dc); });
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(pixels[0], c.clear) << c.what;
        EXPECT_EQ(pixels[3], c.opaque) << c.what;
    }
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, OverlayIsDrawnTransparentlyOnTop) {
    HIMAGELIST list = TwoPictures();
    // Picture 1 becomes overlay number 1. INDEXTOOVERLAYMASK puts that number into the style bits
    // of the draw call.
    ASSERT_TRUE(ImageList_SetOverlayImage(list, 1, 1));
    auto pixels = Drawn([&](HDC dc) {
        ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    });
    // The four points cover the four cases: 0 is clear in both, 4 is blue over clear, 3 is clear
    // over red, and 7 is opaque in both, where the overlay wins.
    EXPECT_EQ(pixels[0], kGrey) << "clear in both";
    EXPECT_EQ(pixels[4], kBlue) << "the overlay over the picture's clear half";
    EXPECT_EQ(pixels[3], kRed) << "the overlay's clear top row shows the picture";
    EXPECT_EQ(pixels[7], kBlue);
    EXPECT_FALSE(ImageList_SetOverlayImage(list, 1, 16)) << "overlays are 1 to 15";
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, MaskBitmapReplaceAndBadInput) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP image = Bitmap(4, 4, [](int, int) { return kBlue; });
    // Just the first column is white, so pixel 0 is clear and pixel 1 is opaque.
    HBITMAP mask = Bitmap(4, 4, [](int x, int) { return x == 0 ? kWhite : kBlack; });
    EXPECT_EQ(ImageList_Add(list, image, mask), 0);
    auto pixels = Drawn([&](HDC dc) { ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT); });
    EXPECT_EQ(pixels[0], kGrey) << "white in the mask is clear";
    EXPECT_EQ(pixels[1], kBlue);

    HBITMAP red = Bitmap(4, 4, [](int, int) { return kRed; });
    // The picture had a clear first column until now. Pixel 0 turning red shows that the old mask
    // went with the old picture.
    EXPECT_TRUE(ImageList_Replace(list, 0, red, nullptr));
    pixels = Drawn([&](HDC dc) { ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT); });
    EXPECT_EQ(pixels[0], kRed) << "no mask bitmap: nothing is clear";

    // A width of 3 holds no whole picture of 4, so there is nothing to add.
    HBITMAP narrow = Bitmap(3, 4, [](int, int) { return kRed; });
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1) << "narrower than one picture";
    EXPECT_FALSE(ImageList_Replace(list, 5, red, nullptr));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(ImageList_Draw(list, 1, dc, 0, 0, ILD_NORMAL)) << "no picture 1";
    // None of the failed calls above may have changed the list.
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A stale handle must be answered with a failure, not followed.
    EXPECT_FALSE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL)) << "a destroyed list";
    EXPECT_EQ(ImageList_Add(list, red, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 4, ILC_MASK, 1, 1), nullptr);
    DeleteDC(dc);
    // The bitmaps remain the test's own. The red one is still passed to the destroyed list above,
    // so they are deleted at the end.
    for (HBITMAP b : {image, mask, red, narrow}) {
        DeleteObject(b);
    }
}

} // namespace
