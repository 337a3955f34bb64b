// Image screening of both families, eight pixels to a byte.
#include "image_screen.h"

#include "halftone.h"

#include <algorithm>

namespace tsgdi {

namespace {

// Writes the run byte by byte; bit(i) is 1 when pixel x + i is white.
template <typename Bit>
void PackRun(BYTE* row, LONG x, LONG n, Bit bit) {
    LONG i = 0;
    while (i < n) {
        const LONG px = x + i;
        const int first = px & 7;
        BYTE* out = row + (px >> 3);
        if (first == 0 && n - i >= 8) {
            *out = static_cast<BYTE>(bit(i) << 7 | bit(i + 1) << 6 | bit(i + 2) << 5 |
                                     bit(i + 3) << 4 | bit(i + 4) << 3 | bit(i + 5) << 2 |
                                     bit(i + 6) << 1 | bit(i + 7));
            i += 8;
            continue;
        }
        const int last = static_cast<int>(std::min<LONG>(8, first + (n - i)));
        BYTE mask = 0, bits = 0;
        for (int b = first; b < last; ++b, ++i) {
            const BYTE m = static_cast<BYTE>(0x80 >> b);
            mask |= m;
            bits |= bit(i) ? m : 0;
        }
        *out = static_cast<BYTE>((*out & ~mask) | bits);
    }
}

} // namespace

void ScreenRun(const PDEV* pdev, BYTE* row, LONG x, LONG y, const BYTE* v, LONG n) {
    if (n <= 0) {
        return;
    }
    if (pdev->iHalftone == 1) {
        const BYTE* t = &Port300Screen[static_cast<size_t>(y & 15) * 16];
        PackRun(row, x, n, [&](LONG i) { return v[i] >= t[(x + i) & 15] ? 1 : 0; });
        return;
    }
    // Enhanced: the 24 x 6 cell of each pixel's image level.
    const BYTE* cells = &Pattern75x45P2[static_cast<size_t>(y % 6) * 3];
    const LONG x24 = x % 24;
    PackRun(row, x, n, [&](LONG i) {
        const LONG cx = (x24 + i) % 24;
        const BYTE cell = cells[GrayMap75x45[v[i]] * 18 + (cx >> 3)];
        return (cell >> (7 - (cx & 7))) & 1;
    });
}

void ToneOverGrayMap(const PDEV* pdev, BYTE out[256]) {
    for (int i = 0; i < 256; ++i) {
        out[i] = pdev->ajToneMap[pdev->ajGrayMap[i]];
    }
}

} // namespace tsgdi
