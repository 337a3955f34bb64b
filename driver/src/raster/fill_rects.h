// The rectangles of one fill: the one given, or with PDEV_BATCH set those of
// the batch (which the fill consumes), each put on the page and tested
// against the clip unless the batch is already clipped.
#pragma once

#include "rop2_pens.h"

#include <algorithm>

namespace tsgdi {

// The page as far as its rows hold pixels.
inline RECTL DrawablePage(const PDEV* pdev) {
    const LONG rows =
        pdev->lDelta > 0
            ? std::min<LONG>(pdev->cyPage, static_cast<LONG>(pdev->cjPageBits / pdev->lDelta))
            : 0;
    return RECTL{0, 0, std::min<LONG>(pdev->cxPage, pdev->lDelta * 8), rows};
}

// Whether a clip-list rectangle lies inside the clip bounds (always, without
// a clip object).
inline bool InsideClipBounds(const CLIPOBJ* pco, const RECTL& r) {
    return pco == nullptr || (r.left >= pco->rclBounds.left && r.top >= pco->rclBounds.top &&
                              r.right <= pco->rclBounds.right && r.bottom <= pco->rclBounds.bottom);
}

// Calls draw(r) for every rectangle of the fill that lies on the page and
// passes isValidateCoordinate (and isOnDash when dashed). The result is
// FALSE when the last rectangle failed those tests; an empty rectangle or one
// off the page is skipped and counts as passed.
template <typename Draw>
BOOL ForEachFillRect(PDEV* pdev, CLIPOBJ* pco, const RECTL& single, bool dashed, Draw draw) {
    const RECTL* rects = &single;
    ULONG count = 1;
    const bool batch = (pdev->ulFlags & PDEV_BATCH) != 0;
    if (batch) {
        rects = pdev->batch.arcl;
        count = std::min<ULONG>(pdev->batch.c, kBatchRects);
    }
    const RECTL page = DrawablePage(pdev);
    BOOL result = TRUE;
    for (ULONG i = 0; i < count; ++i) {
        const RECTL& r = rects[i];
        RECTL onPage{std::max(r.left, page.left), std::max(r.top, page.top),
                     std::min(r.right, page.right), std::min(r.bottom, page.bottom)};
        if (r.left >= r.right || r.top >= r.bottom || onPage.left >= onPage.right ||
            onPage.top >= onPage.bottom) {
            result = TRUE;
            continue; // empty or off the page
        }
        if (!pdev->clip.bPreClipped && (!isValidateCoordinate(pdev, pco, onPage.left, onPage.top,
                                                              onPage.right, onPage.bottom) ||
                                        (dashed && !isOnDash(pdev, onPage.left, onPage.top, 1)))) {
            result = FALSE;
            continue;
        }
        result = TRUE;
        if (pdev->pjPageBits != nullptr) {
            draw(onPage);
        }
    }
    if (batch) {
        pdev->batch.c = 0;
        pdev->ulFlags &= ~PDEV_BATCH;
    }
    return result;
}

} // namespace tsgdi
