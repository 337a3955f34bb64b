// Nearest-pixel stretch geometry and the drawing of one rectangle, a row at
// a time: the source row is read once for every destination row that takes it.
#include "stretch_map.h"

#include "image_screen.h"
#include "rop2_pens.h"

#include <algorithm>
#include <vector>

namespace tsgdi {

// All fields of map are filled in before the test at the end, so a false result leaves values that
// must not be used: dw or dh may be 0, and SourceColumn and SourceRow divide by them.
bool MakeStretchMap(const SURFOBJ* psoSrc, const RECTL* prclDest, const RECTL* prclSrc,
                    StretchMap* map) {
    const LONG cx = psoSrc->sizlBitmap.cx, cy = psoSrc->sizlBitmap.cy;
    RECTL d{std::min(prclDest->left, prclDest->right), std::min(prclDest->top, prclDest->bottom),
            std::max(prclDest->left, prclDest->right), std::max(prclDest->top, prclDest->bottom)};
    RECTL s{std::min(prclSrc->left, prclSrc->right), std::min(prclSrc->top, prclSrc->bottom),
            std::max(prclSrc->left, prclSrc->right), std::max(prclSrc->top, prclSrc->bottom)};
    // Only the size counts here. A rectangle that fits but hangs over the right or bottom edge
    // keeps its place, so it can still name columns past the bitmap.
    if (static_cast<LONGLONG>(s.right) - s.left > cx ||
        static_cast<LONGLONG>(s.bottom) - s.top > cy) {
        s = RECTL{0, 0, cx, cy};
    }
    map->D = d;
    map->S = s;
    map->dw = static_cast<LONGLONG>(d.right) - d.left;
    map->dh = static_cast<LONGLONG>(d.bottom) - d.top;
    map->sw = static_cast<LONGLONG>(s.right) - s.left;
    map->sh = static_cast<LONGLONG>(s.bottom) - s.top;
    return map->dw > 0 && map->dh > 0 && map->sw > 0 && map->sh > 0 && s.left >= 0 && s.top >= 0 &&
           s.left < cx && s.top < cy;
}

BOOL StretchRect(PDEV* pdev, SURFOBJ* pso, const StretchMap& map, const PixelRows& src, LONG x0,
                 LONG y0, const BYTE* tone, RECTL r) {
    r.left = std::max(r.left, map.D.left);
    r.top = std::max(r.top, map.D.top);
    r.right = std::min(r.right, map.D.right);
    r.bottom = std::min(r.bottom, map.D.bottom);
    // Nothing to draw is a success; FALSE is kept for an abort.
    if (r.left >= r.right || r.top >= r.bottom || pdev->pjPageBits == nullptr) {
        return TRUE;
    }
    // The columns whose source lies in src: one run, the map being monotone.
    std::vector<LONG> columns;
    columns.reserve(static_cast<size_t>(r.right - r.left));
    LONG first = r.right;
    for (LONG x = r.left; x < r.right; ++x) {
        // With D.left and S.left 0, sw 3 and dw 6, columns 0 to 5 take source columns 0, 0, 1, 1,
        // 2, 2. If src holds only column 1 (x0 = 1, cx = 1), first becomes 2 and two entries are
        // kept.
        const LONGLONG sx = map.SourceColumn(x) - x0;
        if (sx >= 0 && sx < src.cx) {
            first = std::min(first, x);
            columns.push_back(static_cast<LONG>(sx));
        }
    }
    const LONG n = static_cast<LONG>(columns.size());
    if (n == 0) {
        return TRUE;
    }
    std::vector<BYTE> values(static_cast<size_t>(n));
    // No row that passes the range test is -1, so the first one is gathered.
    LONGLONG loaded = -1;
    for (LONG y = r.top; y < r.bottom; ++y) {
        if (AbortPending(pdev, pso)) {
            return FALSE;
        }
        const LONGLONG sy = map.SourceRow(y) - y0;
        if (sy < 0 || sy >= src.cy) {
            continue;
        }
        if (sy != loaded) {
            GatherPixels(src, static_cast<LONG>(sy), columns.data(), n, tone, values.data());
            loaded = sy;
        }
        // The row offset is computed in 64 bits, and y must lie on the page, as nothing here
        // checks it.
        ScreenRun(pdev, pdev->pjPageBits + static_cast<LONGLONG>(y) * pdev->lDelta, first, y,
                  values.data(), n);
    }
    return TRUE;
}

} // namespace tsgdi
