// Entry forms: DIBs, dialogs, menus, accelerators, icon and cursor images.
#include "resfile_writer.h"
#include "ts_resfile.h"

#include <gtest/gtest.h>

namespace {

// Always writes four bytes, low byte first, so a patch can cover two neighbouring 16-bit fields at
// once.
void PutU32(std::vector<std::byte>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
}

// 0x00RRGGBB as written in sources -> 0x00BBGGRR as Dib::Pixel answers.
uint32_t Bgr(uint32_t rgb) {
    // Swaps the outer bytes, keeps green and drops anything above 24 bits: 0x123456 becomes
    // 0x563412.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

} // namespace

TEST(ResDib, PixelsOfEveryDepthReadBackTopDown) {
    // 3 x 2 image: row 0 = c0 c1 c2, row 1 = c2 c1 c0, with palettes that
    // force 1-, 4- and 8-bit storage.
    for (size_t paletteSize : {2u, 3u, 16u, 17u, 256u}) {
        std::vector<uint32_t> palette(paletteSize);
        // The first entry is 0x010203, with three different channels, so a mix-up of red and blue
        // shows. No entry used is black, so it cannot be confused with the 0 that Pixel gives
        // outside the image.
        for (size_t i = 0; i < paletteSize; ++i)
            palette[i] = static_cast<uint32_t>(0x010203 * (i + 1));
        // The highest index uses every bit of the narrowest storage that holds the palette, such
        // as 16 in the 17-colour case, which no longer fits in 4 bits.
        const uint8_t last = static_cast<uint8_t>(paletteSize - 1);
        const uint8_t indices[] = {0, last, 1, 1, last, 0};
        auto dib = tsres::ParseDib(tsres::EncodeIndexedDib(3, 2, palette, indices));
        ASSERT_TRUE(dib) << paletteSize;
        // The sizes stand on both sides of each limit: 2 colours fit 1 bit, 3 and 16 take 4 bits,
        // 17 and 256 take 8.
        EXPECT_EQ(dib->bitCount, paletteSize <= 2 ? 1 : (paletteSize <= 16 ? 4 : 8));
        for (int i = 0; i < 6; ++i) {
            // Index i counts from the top left along the rows, so i = 4 is column 1 of row 1.
            EXPECT_EQ(dib->Index(i % 3, i / 3), indices[i]) << paletteSize << " " << i;
            EXPECT_EQ(dib->Pixel(i % 3, i / 3), Bgr(palette[indices[i]]));
        }
        EXPECT_EQ(dib->Pixel(3, 0), 0u);
        EXPECT_EQ(dib->Pixel(0, -1), 0u);
    }
    const uint32_t rgb[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    auto dib = tsres::ParseDib(tsres::EncodeRgbDib(2, 2, rgb));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->bitCount, 24);
    // Two 24-bit pixels take 6 bytes, and DIB rows are padded to a multiple of 4, which makes 8.
    EXPECT_EQ(dib->stride, 8u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dib->Pixel(i % 2, i / 2), Bgr(rgb[i]));
}

TEST(ResDib, BadHeadersFail) {
    const uint32_t pal[] = {0, 0xFFFFFF};
    const uint8_t px[64] = {};
    const auto good = tsres::EncodeIndexedDib(8, 8, pal, px);
    ASSERT_TRUE(tsres::ParseDib(good));
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Offset 12 holds planes in its low half and bit count in its high half, so 0x00030001 means
    // one plane of 3 bits. Height 0x80000000 is the one negative value whose sign cannot be
    // flipped in 32 bits. The colour count at 32 may be at most 2 in this 1-bit image.
    const Case cases[] = {
        {"header size below 40", 0, 12},
        {"header larger than the data", 0, 4096},
        {"zero width", 4, 0},
        {"negative width", 4, 0xFFFFFFFF},
        {"huge width", 4, 0x7FFFFFFF},
        {"zero height", 8, 0},
        {"huge top-down height", 8, 0x80000000},
        {"bit count 3", 12, 0x00030001},
        {"two planes", 12, 0x00010002},
        {"run-length compression", 16, 1},
        {"more colours than the depth holds", 32, 3},
        {"colour table past the end", 32, 0},
    };
    for (const Case& c : cases) {
        auto bad = good;
        // A colour count of 0 means the full table for the depth. At 1 bit that would be the valid
        // 2 entries, so the depth is raised to 8 first. The write at 14 also covers the low half
        // of the compression field, which stays 0.
        if (std::string_view(c.what) == "colour table past the end")
            PutU32(bad, 14, 0x00000008); // 8-bit: a 256-entry table that is not there
        PutU32(bad, c.at, c.value);
        EXPECT_FALSE(tsres::ParseDib(bad)) << c.what;
    }
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<std::byte> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_FALSE(tsres::ParseDib(cut)) << n;
    }
}

TEST(ResDialog, RoundTrip) {
    tsres::DialogTemplate d;
    d.style = 0x80C80040;
    d.exStyle = 0x1;
    // Negative, to show that positions are read back as signed values.
    d.x = -5;
    d.y = 10;
    d.cx = 240;
    d.cy = 120;
    d.caption = u"Version \u00e9";
    d.fontSize = 8;
    d.fontFace = u"MS Sans Serif";
    d.controls.push_back({200, u"STATIC", u"Version 1.00", 0, 0x50000000, 0, 10, 10, 100, 8});
    // Covers the other form of control text: a numeric resource id, 320, in place of a string,
    // together with an id that has all bits set.
    d.controls.push_back({0xFFFFFFFF, u"STATIC", u"", 320, 0x50000003, 0x200, 4, 4, 20, 20});
    d.controls.push_back({1, u"BUTTON", u"OK", 0, 0x50010001, 0, 90, 100, 50, 14});
    const auto bytes = tsres::EncodeDialog(d);
    auto back = tsres::ParseDialog(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->style, d.style);
    EXPECT_EQ(back->exStyle, d.exStyle);
    EXPECT_EQ(back->x, -5);
    EXPECT_EQ(back->cy, 120);
    EXPECT_EQ(back->caption, d.caption);
    EXPECT_EQ(back->fontSize, 8);
    EXPECT_EQ(back->fontFace, d.fontFace);
    ASSERT_EQ(back->controls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto &a = d.controls[i], &b = back->controls[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.className, b.className);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.textId, b.textId);
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.exStyle, b.exStyle);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.cx, b.cx);
        EXPECT_EQ(a.cy, b.cy);
    }
    // Even the loss of the final byte must fail, so the encoded form ends with data that the
    // parser needs.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_FALSE(tsres::ParseDialog(cut)) << n;
    }
}

TEST(ResMenu, RoundTripAndDepthLimit) {
    tsres::MenuTemplate m;
    tsres::MenuItem file{tsres::kMenuPopup, 0, u"&File", {}};
    file.children.push_back({0, 57601, u"&Open...", {}});
    file.children.push_back({tsres::kMenuSeparator, 0, u"", {}});
    file.children.push_back({tsres::kMenuGrayed, 57665, u"E&xit", {}});
    tsres::MenuItem sub{tsres::kMenuPopup, 0, u"More", {}};
    // Children must be added before their parent is pushed, because push_back stores a copy and
    // later changes to sub or file would not reach the menu.
    sub.children.push_back({tsres::kMenuChecked, 100, u"Deep", {}});
    file.children.push_back(sub);
    m.items.push_back(file);
    m.items.push_back({tsres::kMenuHelp, 57664, u"&About", {}});

    auto back = tsres::ParseMenu(tsres::EncodeMenu(m));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), 2u);
    const auto& f = back->items[0];
    EXPECT_EQ(f.text, u"&File");
    // The separator and the nested popup each take one place among the four.
    ASSERT_EQ(f.children.size(), 4u);
    EXPECT_EQ(f.children[0].id, 57601u);
    EXPECT_EQ(f.children[1].flags, tsres::kMenuSeparator);
    EXPECT_EQ(f.children[2].flags, tsres::kMenuGrayed);
    ASSERT_EQ(f.children[3].children.size(), 1u);
    EXPECT_EQ(f.children[3].children[0].text, u"Deep");
    EXPECT_EQ(back->items[1].id, 57664u);

    // Nesting beyond the limit is refused rather than recursed into.
    tsres::MenuTemplate deep;
    tsres::MenuItem* at = nullptr;
    deep.items.push_back({tsres::kMenuPopup, 0, u"0", {}});
    at = &deep.items[0];
    // Together with the item above, the loop leaves a chain of kMaxMenuDepth - 1 popups, the
    // deepest that parses. A limit of 5, for instance, would give 4. The pointer stays good
    // because no list grows again after at has moved into it.
    for (unsigned i = 2; i < tsres::kMaxMenuDepth; ++i) {
        at->children.push_back({tsres::kMenuPopup, 0, u"n", {}});
        at = &at->children[0];
    }
    EXPECT_TRUE(tsres::ParseMenu(tsres::EncodeMenu(deep)));
    // Brings the chain to kMaxMenuDepth popups, one level more than the parser will follow.
    at->children.push_back({tsres::kMenuPopup, 0, u"too deep", {}});
    EXPECT_FALSE(tsres::ParseMenu(tsres::EncodeMenu(deep)));
}

TEST(ResAccelerators, RoundTripAndShortTable) {
    // The first two rows share key and command and differ only in the shift flag, so losing a flag
    // would make them equal.
    const tsres::Accel table[] = {
        {tsres::kAccelVirtKey, 0x09, 40001},
        {tsres::kAccelVirtKey | tsres::kAccelShift, 0x09, 40001},
        {tsres::kAccelVirtKey, 0x20, 40002},
    };
    auto bytes = tsres::EncodeAccelerators(table);
    auto back = tsres::ParseAccelerators(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[1].flags, tsres::kAccelVirtKey | tsres::kAccelShift);
    EXPECT_EQ((*back)[2].cmd, 40002);
    // One missing byte makes the last entry incomplete, and the whole table is refused rather than
    // returned shorter.
    bytes.pop_back();
    EXPECT_FALSE(tsres::ParseAccelerators(bytes));
}

TEST(ResCursorImage, MaskMustMatchTheImage) {
    const uint32_t pal[] = {0x000000, 0xFFFFFF};
    // Only the first row has set pixels, at its two ends; the other twelve values are zero.
    const uint8_t px[16] = {1, 0, 0, 1};
    const auto color = tsres::EncodeIndexedDib(4, 4, pal, px);
    const auto mask = tsres::EncodeIndexedDib(4, 4, pal, px);
    // One row shorter than the colour image, while the next mask has the right size but 24 bits
    // per pixel; either difference is enough for refusal.
    const auto wrongSize = tsres::EncodeIndexedDib(4, 3, pal, px);
    const uint32_t rgb[16] = {};
    const auto notOneBit = tsres::EncodeRgbDib(4, 4, rgb);

    auto img = tsres::ParseCursorImage(tsres::EncodeCursorImage(2, 3, color, mask));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->hotX, 2);
    EXPECT_EQ(img->hotY, 3);
    ASSERT_TRUE(img->mask);
    EXPECT_EQ(img->mask->Index(0, 0), 1u);
    // The mask is optional: empty mask bytes give an image that still parses.
    EXPECT_TRUE(tsres::ParseCursorImage(tsres::EncodeCursorImage(0, 0, color, {})));
    EXPECT_FALSE(tsres::ParseCursorImage(tsres::EncodeCursorImage(0, 0, color, wrongSize)));
    EXPECT_FALSE(tsres::ParseCursorImage(tsres::EncodeCursorImage(0, 0, color, notOneBit)));
    // The image is 4 pixels wide, so the hot spot may be at column 0 to 3 and column 4 is already
    // outside.
    EXPECT_FALSE(tsres::ParseCursorImage(tsres::EncodeCursorImage(4, 0, color, mask)));
    auto sizes = tsres::EncodeCursorImage(0, 0, color, mask);
    // The value is close to the 32-bit limit, so a bounds check that added the header or mask size
    // to it in 32 bits could wrap and miss it.
    PutU32(sizes, 4, 0xFFFFFFF0u); // colour size beyond the entry
    EXPECT_FALSE(tsres::ParseCursorImage(sizes));
}
