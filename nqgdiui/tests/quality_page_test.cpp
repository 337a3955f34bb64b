// The quality page as a dialog from its template: resolutions by model, the
// scroll bars and their tone tables, and the preview drawn through them.
#include "page_host.h"
#include "page_controls.h"
#include "tone_tables.h"
#include "window_picture.h"

#include <array>
#include <cstring>

namespace {

using namespace nqgdiui;

using namespace nqgdiui::page_controls::quality;

class QualityPageTest : public PageHost {
  protected:
    // The model is written to the ini before the session is made, so that the session and its page
    // start from it.
    HWND Open(const char* model) {
        SetIni("Printer", "PrinterModel", model);
        EXPECT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
        return OpenPage(QUALITY_PAGE_TEMPLATE, QualityPageProc);
    }
    // What a bar sends its parent for this request.
    void Scroll(int bar, WORD request, int thumb = 0) {
        // Packed as the real message is, with the request in the low word and the thumb position
        // in the high word, which only the two thumb requests use.
        SendMessageW(page_, WM_HSCROLL, MAKELONG(request, thumb),
                     reinterpret_cast<LPARAM>(Item(bar)));
    }
    int Number(int id) const { return static_cast<int>(GetDlgItemInt(page_, id, nullptr, FALSE)); }
    // Each entry carries its resolution as item data, so the tests need not read the list's texts.
    std::vector<LRESULT> Entries() const {
        std::vector<LRESULT> dpi;
        const auto n = SendDlgItemMessageW(page_, RESOLUTION_LIST, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i)
            dpi.push_back(SendDlgItemMessageW(page_, RESOLUTION_LIST, CB_GETITEMDATA, i, 0));
        return dpi;
    }
    // With nothing selected the index is CB_ERR and so is the answer, which equals no resolution.
    LRESULT SelectedDpi() const {
        const auto at = SendDlgItemMessageW(page_, RESOLUTION_LIST, CB_GETCURSEL, 0, 0);
        return SendDlgItemMessageW(page_, RESOLUTION_LIST, CB_GETITEMDATA, static_cast<WPARAM>(at),
                                   0);
    }
    PrivateDevmode& Working() { return session_->working.dmPrivate; }
};

// Model 69 lists the same resolutions as 68 but can't use the enhanced mode, while 70 has the mode
// and only 300 dpi. The defaults button must choose the model's own resolution and leave the mode
// off.
TEST_F(QualityPageTest, ModelsChooseTheirResolutions) {
    struct Case {
        const char* model;
        std::vector<LRESULT> entries;
        bool enhancedEnabled;
        LRESULT defaultDpi;
    };
    const Case cases[] = {
        {"68", {300, 600}, true, 600},
        {"69", {300, 600}, false, 600},
        {"70", {300}, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("model ") + c.model);
        ASSERT_NE(Open(c.model), nullptr);
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(IsWindowEnabled(Item(ENHANCED)) != FALSE, c.enhancedEnabled);
        Picture(std::string("quality_model_") + c.model);
        Click(DEFAULTS);
        EXPECT_EQ(SelectedDpi(), c.defaultDpi);
        EXPECT_EQ(Working().wResolution, c.defaultDpi);
        EXPECT_FALSE(Checked(ENHANCED));
        ClosePage();
        // The next Open makes a new session, so this one is taken apart here the way TearDown does
        // it; the null pointer keeps it from being destroyed twice.
        session_->documentHeader = nullptr;
        DestroyUiSession(session_);
        session_ = nullptr;
    }
}

// Enhanced mode doubles the printer's resolution and leaves the rendering as it was: 600 becomes
// class 1260, printed at 1200 and rendered at 600, and 300 becomes 630, printed at 600 and
// rendered at 300. The public print quality follows the rendering.
TEST_F(QualityPageTest, ResolutionAndEnhancedModeSetTheClasses) {
    ASSERT_NE(Open("68"), nullptr);
    struct Step {
        const char* input;
        int control; // a click on the enhanced box, or the list's entry to pick
        int entry;
        uint16_t resolution, printer, render;
        short quality;
    };
    // The order matters: 300 is picked while the enhanced box is still checked, so it gives 630,
    // and turning the box off then falls back to plain 300.
    const Step steps[] = {
        {"enhanced on at 600", ENHANCED, 0, 1260, 1200, 600, 600},
        {"300 enhanced", RESOLUTION_LIST, 0, 630, 600, 300, 300},
        {"enhanced off", ENHANCED, 0, 300, 300, 300, 300},
        {"600", RESOLUTION_LIST, 1, 600, 600, 600, 600},
        {"enhanced on again", ENHANCED, 0, 1260, 1200, 600, 600},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.input);
        if (s.control == ENHANCED)
            Click(ENHANCED);
        else
            Pick(RESOLUTION_LIST, s.entry);
        EXPECT_EQ(Working().wResolution, s.resolution);
        EXPECT_EQ(Working().wPrinterDpi, s.printer);
        EXPECT_EQ(Working().wRenderDpi, s.render);
        EXPECT_EQ(session_->working.dmPublic.dmPrintQuality, s.quality);
    }
    LeaveAndApply();
    EXPECT_EQ(out_.dmPrivate.wResolution, 1260);
    EXPECT_EQ(ReadHostFile(kDataFile),
              std::string(reinterpret_cast<const char*>(&out_.dmPrivate), sizeof out_.dmPrivate));
}

TEST_F(QualityPageTest, ModelSeventysLoweredClassShowsAsEnhanced) {
    SetIni("Printer", "PrinterModel", "70");
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    // The resolution alone would read as plain 300. The flag marks it as lowered from 630, and the
    // page must restore that class with both of its resolutions while it is being created.
    Working().wResolution = 300;
    Working().dwFlags |= PDM_FLAG_LOWERED_630;
    ASSERT_NE(OpenPage(QUALITY_PAGE_TEMPLATE, QualityPageProc), nullptr);
    EXPECT_TRUE(Checked(ENHANCED));
    EXPECT_EQ(Working().wResolution, 630);
    EXPECT_EQ(Working().wPrinterDpi, 600);
    EXPECT_EQ(Working().wRenderDpi, 300);
}

TEST_F(QualityPageTest, BarsMoveByTheirRequestsAndTablesFollowAtTheEnd) {
    ASSERT_NE(Open("68"), nullptr);
    // A copy, not a reference, so it still holds the old table after the page has rebuilt its own.
    const auto before = std::to_array(Working().BrightnessMap);
    struct Step {
        int bar;
        WORD request;
        int thumb;
        int position;
    };
    // A line moves by 1 and a page by 10, held between 1 and 100: from 95 a page right stops at
    // 100, and from 8 a page left stops at 1. Each row starts where the bar's last row ended, the
    // first from 50.
    const Step steps[] = {
        {BRIGHTNESS_BAR, SB_LINERIGHT, 0, 51},   {BRIGHTNESS_BAR, SB_PAGERIGHT, 0, 61},
        {BRIGHTNESS_BAR, SB_THUMBTRACK, 95, 95}, {BRIGHTNESS_BAR, SB_PAGERIGHT, 0, 100},
        {BRIGHTNESS_BAR, SB_LINERIGHT, 0, 100},  {BRIGHTNESS_BAR, SB_THUMBPOSITION, 8, 8},
        {BRIGHTNESS_BAR, SB_PAGELEFT, 0, 1},     {BRIGHTNESS_BAR, SB_LINELEFT, 0, 1},
        {BRIGHTNESS_BAR, SB_THUMBTRACK, 75, 75}, {CONTRAST_BAR, SB_PAGELEFT, 0, 40},
        {CONTRAST_BAR, SB_LINELEFT, 0, 39},      {CONTRAST_BAR, SB_THUMBPOSITION, 25, 25},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.bar) + " request " + std::to_string(s.request));
        Scroll(s.bar, s.request, s.thumb);
        EXPECT_EQ(GetScrollPos(Item(s.bar), SB_CTL), s.position);
        EXPECT_EQ(Number(s.bar == BRIGHTNESS_BAR ? BRIGHTNESS_NUMBER : CONTRAST_NUMBER),
                  s.position);
    }
    EXPECT_EQ(Working().wBrightness, 50) << "the levels wait for the end of the scroll";
    EXPECT_EQ(std::to_array(Working().BrightnessMap), before);
    // The end of the scroll must report exactly one change to the sheet.
    const int changedBefore = Sheet().changed;
    // Ending the scroll on the contrast bar also takes in the brightness bar's waiting 75.
    Scroll(CONTRAST_BAR, SB_ENDSCROLL);
    EXPECT_EQ(Sheet().changed, changedBefore + 1);
    EXPECT_EQ(Working().wBrightness, 75);
    EXPECT_EQ(Working().wContrast, 25);
    std::array<uint8_t, 256> brightness{}, contrast{};
    BuildBrightnessTable(75, brightness);
    BuildContrastTable(25, contrast);
    EXPECT_EQ(std::to_array(Working().BrightnessMap), brightness);
    EXPECT_EQ(std::to_array(Working().ContrastMap), contrast);

    Click(DEFAULTS);
    EXPECT_EQ(Working().wBrightness, 50);
    EXPECT_EQ(Working().wContrast, 50);
    EXPECT_EQ(GetScrollPos(Item(BRIGHTNESS_BAR), SB_CTL), 50);
    // At level 50 the table maps each gray to itself.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Working().BrightnessMap[i], i);
}

// The preview's pixels are the picture's colours through the tone tables:
// BrightnessMap[ContrastMap[gray]].
TEST_F(QualityPageTest, ThePreviewShowsEachColourThroughTheTables) {
    ASSERT_NE(Open("68"), nullptr);
    // The bitmap is read straight from its resource, so the test knows each pixel's colour without
    // going through the page's drawing.
    HRSRC found =
        FindResourceW(session_->resourceLibrary, MAKEINTRESOURCEW(102), MAKEINTRESOURCEW(2));
    ASSERT_NE(found, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(
        LockResource(LoadResource(session_->resourceLibrary, found)));
    ASSERT_EQ(header->biBitCount, 4);
    // At 4 bits a pixel the header is followed by 16 colours, and the pixels begin right after
    // them.
    const auto* colours = reinterpret_cast<const RGBQUAD*>(header + 1);
    const auto* bits = reinterpret_cast<const uint8_t*>(colours + 16);
    const LONG width = header->biWidth, height = header->biHeight;
    // Rows are padded to 32 bits: a width of 100 takes 400 bits, which rounds up to 13 words or 52
    // bytes.
    const LONG stride = ((width * 4 + 31) / 32) * 4;
    const auto index = [&](LONG x, LONG y) { // y from the top
        // The rows are stored from the bottom up, and the high half of a byte is the left pixel: x
        // = 5 is the low half of byte 2.
        const uint8_t b = bits[(height - 1 - y) * stride + x / 2];
        return x % 2 == 0 ? b >> 4 : b & 0x0F;
    };
    struct Levels {
        int brightness, contrast;
        const char* name;
    };
    for (const Levels& l :
         {Levels{50, 50, "quality_preview_50_50"}, Levels{75, 25, "quality_preview_75_25"}}) {
        SCOPED_TRACE(l.name);
        // Both thumbs are set first; the one end of scroll below then commits the two levels
        // together.
        Scroll(BRIGHTNESS_BAR, SB_THUMBPOSITION, l.brightness);
        Scroll(CONTRAST_BAR, SB_THUMBPOSITION, l.contrast);
        Scroll(CONTRAST_BAR, SB_ENDSCROLL);
        Picture(l.name);
        const auto preview = testsupport::ShootWindow(
            Item(PREVIEW), std::filesystem::path(TS_BUILD_DIR) / "pictures" / "property_pages" /
                               (std::string(l.name) + "_item.png"));
        ASSERT_TRUE(preview.ok()) << preview.error;
        // The page draws the picture centred in its control, so half the spare width and height is
        // skipped.
        const int x0 = (static_cast<int>(preview.width) - width) / 2;
        const int y0 = (static_cast<int>(preview.height) - height) / 2;
        const PrivateDevmode& d = Working();
        int checked = 0;
        for (LONG y = 0; y < height; y += 3) {
            // The odd step of 5 makes x change between even and odd, so both halves of the bytes
            // get tested.
            for (LONG x = 0; x < width; x += 5) {
                const RGBQUAD& c = colours[index(x, y)];
                // The weights add up to 16, so white stays 255, while pure red gives 1275 / 16 =
                // 79.
                const int gray = (5 * c.rgbRed + 9 * c.rgbGreen + 2 * c.rgbBlue) / 16;
                const uint32_t v = d.BrightnessMap[d.ContrastMap[gray]];
                ASSERT_EQ(preview.At(x0 + x, y0 + y), v | (v << 8) | (v << 16)) << x << "," << y;
                ++checked;
            }
        }
        // Guards against a picture so small that the loops would compare next to nothing and still
        // pass.
        EXPECT_GT(checked, 200);
    }
}

} // namespace
