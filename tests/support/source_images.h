// Source bitmaps of every depth for drawing tests: an engine bitmap of 1, 4,
// 8, 16, 24 or 32 bits, top-down or bottom-up, filled from a picture of
// device colours (red in the low byte), with the colour translation an
// application's bitmap of that depth comes with.
#pragma once

#include "ts_engine_draw.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tstest {

struct SourceImage {
    std::unique_ptr<tsengine::Bitmap> bitmap;
    std::unique_ptr<tsengine::Xlate> xlate;

    SURFOBJ* so() const { return bitmap->so(); }
    XLATEOBJ* xlo() const { return xlate ? xlate->get() : nullptr; }
};

using Picture = std::function<ULONG(LONG x, LONG y)>;

inline ULONG GrayColor(ULONG level) {
    return level | level << 8 | level << 16;
}

// Indexed depths take a table of the picture's colours when they fit, else a
// gray ramp of the depth's entries with each pixel at its nearest gray;
// 16 bits are 5-5-5 through their bit fields, 24 bits lie blue first, 32 bits
// are 8-8-8 bit fields with the red field on top.
inline SourceImage MakeSource(ULONG format, bool topDown, LONG cx, LONG cy, const Picture& color) {
    SourceImage image;
    image.bitmap = std::make_unique<tsengine::Bitmap>(cx, cy, format, topDown);
    tsengine::Bitmap& b = *image.bitmap;
    if (format == BMF_1BPP || format == BMF_4BPP || format == BMF_8BPP) {
        const size_t entries = format == BMF_1BPP ? 2 : format == BMF_4BPP ? 16 : 256;
        std::vector<ULONG> table;
        for (LONG y = 0; y < cy && table.size() <= entries; ++y) {
            for (LONG x = 0; x < cx && table.size() <= entries; ++x) {
                ULONG c = color(x, y) & 0xFFFFFF;
                if (std::find(table.begin(), table.end(), c) == table.end()) {
                    table.push_back(c);
                }
            }
        }
        const bool ramp = table.size() > entries;
        if (ramp) {
            table.clear();
            for (size_t i = 0; i < entries; ++i) {
                table.push_back(GrayColor(static_cast<ULONG>(i * 255 / (entries - 1))));
            }
        }
        for (LONG y = 0; y < cy; ++y) {
            for (LONG x = 0; x < cx; ++x) {
                ULONG c = color(x, y) & 0xFFFFFF;
                ULONG index;
                if (ramp) {
                    ULONG level = (5 * (c & 0xFF) + 9 * (c >> 8 & 0xFF) + 2 * (c >> 16)) >> 4;
                    index = (level * static_cast<ULONG>(entries - 1) + 127) / 255;
                } else {
                    index = static_cast<ULONG>(std::find(table.begin(), table.end(), c) -
                                               table.begin());
                }
                b.SetPixel(x, y, index);
            }
        }
        image.xlate = std::make_unique<tsengine::Xlate>(std::move(table));
        return image;
    }
    for (LONG y = 0; y < cy; ++y) {
        for (LONG x = 0; x < cx; ++x) {
            ULONG c = color(x, y);
            ULONG r = c & 0xFF, g = c >> 8 & 0xFF, bl = c >> 16 & 0xFF;
            switch (format) {
            case BMF_16BPP:
                b.SetPixel(x, y, (r >> 3) << 10 | (g >> 3) << 5 | bl >> 3);
                break;
            case BMF_24BPP:
                b.SetPixel(x, y, bl | g << 8 | r << 16);
                break;
            default:
                b.SetPixel(x, y, bl | g << 8 | r << 16);
                break;
            }
        }
    }
    switch (format) {
    case BMF_16BPP:
        image.xlate = std::make_unique<tsengine::Xlate>(PAL_BITFIELDS, 0x7C00, 0x03E0, 0x001F);
        break;
    case BMF_24BPP:
        image.xlate = std::make_unique<tsengine::Xlate>(PAL_BGR);
        break;
    default:
        image.xlate = std::make_unique<tsengine::Xlate>(PAL_BITFIELDS, 0xFF0000, 0xFF00, 0xFF);
        break;
    }
    return image;
}

inline constexpr ULONG kAllFormats[] = {BMF_1BPP,  BMF_4BPP,  BMF_8BPP,
                                        BMF_16BPP, BMF_24BPP, BMF_32BPP};

} // namespace tstest
