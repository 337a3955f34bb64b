/*
 * Draws the stock icons and cursors in memory. An id is checked first, then two 32 x 32 index
 * arrays are filled, one for colour and one for the mask. Both are encoded as DIBs and parsed
 * back, so a caller gets the same type that an image read from a resource has. Nothing is cached:
 * each successful call builds its image afresh.
 */
#include "stock_images.h"

#include "resfile_writer.h"

#include <vector>

namespace tsres {

namespace {
constexpr int kSize = 32;

// The parse result is dereferenced unchecked, so the hot spot must lie inside the image.
CursorImage Make(const std::vector<uint32_t>& palette, const std::vector<uint8_t>& color,
                 const std::vector<uint8_t>& transparent, uint16_t hx, uint16_t hy) {
    // Two colours make the mask 1 bit deep, as ParseCursorImage demands.
    const uint32_t bw[] = {0x000000, 0xFFFFFF};
    auto colorDib = EncodeIndexedDib(kSize, kSize, palette, color);
    auto maskDib = EncodeIndexedDib(kSize, kSize, bw, transparent);
    return *ParseCursorImage(EncodeCursorImage(hx, hy, colorDib, maskDib));
}
} // namespace

std::optional<CursorImage> StockImage(bool cursor, const ResId& id) {
    if (!id.IsInt())
        return std::nullopt;
    // Every pixel starts transparent; the shapes below clear the mask where they draw.
    std::vector<uint8_t> color(kSize * kSize, 0), transparent(kSize * kSize, 1);
    if (cursor) {
        const bool known = (id.id >= 32512 && id.id <= 32516) || (id.id >= 32642 && id.id <= 32651);
        if (!known || id.id == 32647)
            return std::nullopt;
        // A black arrow with a white edge, its tip at the hot spot.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x <= y / 2 + y / 4 && x < kSize; ++x) {
                const bool edge = x == 0 || x == y / 2 + y / 4 || y == 19;
                color[y * kSize + x] = edge ? 1 : 0;
                transparent[y * kSize + x] = 0;
            }
        }
        return Make({0x000000, 0xFFFFFF}, color, transparent, 0, 0);
    }
    uint32_t fill = 0;
    switch (id.id) {
    case 32512:
        fill = 0xC0C0C0;
        break; // application
    case 32513:
        fill = 0xE02020;
        break; // hand (error)
    case 32514:
        fill = 0x2050E0;
        break; // question
    case 32515:
        fill = 0xF0D020;
        break; // exclamation (warning)
    case 32516:
        fill = 0x2050E0;
        break; // asterisk (information)
    case 32517:
        fill = 0x20A040;
        break; // logo
    default:
        return std::nullopt;
    }
    // A disc in the colour of its kind with a black rim.
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Doubled coordinates put the centre between pixels 15 and 16: x runs from -31 to 31
            // in odd steps. The disc's radius is then 30, and the rim starts at 26.
            const int dx = 2 * x - (kSize - 1), dy = 2 * y - (kSize - 1);
            const int d2 = dx * dx + dy * dy;
            if (d2 <= (kSize - 2) * (kSize - 2)) {
                transparent[y * kSize + x] = 0;
                color[y * kSize + x] = d2 >= (kSize - 6) * (kSize - 6) ? 0 : 1;
            }
        }
    }
    return Make({0x000000, fill}, color, transparent, kSize / 2, kSize / 2);
}

} // namespace tsres
