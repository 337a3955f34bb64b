// The clip list of a complex clip region, and brush fills through it in
// batches of up to 50 rectangles.
#include "blt_dispatch.h"
#include "rop2_pens.h"
#include "string_utils.h"

#include <cstring>
#include <vector>

namespace tsgdi {

namespace {

// The enumeration buffer: the count and at most 50 rectangles (804 bytes).
struct EnumBuffer {
    // Each CLIPOBJ_bEnum call writes this count and then the rectangles after it, so the struct
    // has to keep the layout of ENUMRECTS. With 50 rectangles that is 4 + 50 * 16 = 804 bytes.
    ULONG c;
    RECTL arcl[kBatchRects];
};
static_assert(sizeof(EnumBuffer) == 804);

} // namespace

// Forgets the list pointer without freeing it, so a list that is still present must go through
// ReleaseEnumClipLine first.
void InitEnumClipLine(PDEV* pdev) {
    pdev->clip = CLIPLIST{};
}

// Does nothing when no list is present, and resets the record after freeing, so a second call is
// harmless.
void ReleaseEnumClipLine(PDEV* pdev) {
    if (pdev->clip.bPresent) {
        EngFreeMem(pdev->clip.prcl);
        pdev->clip = CLIPLIST{};
    }
}

// Runs the same enumeration twice, first to count and then to copy into an allocation of that
// size. On failure the clip record stays as it was. An empty region still succeeds, with a null
// list and a count of 0.
BOOL EnumClipLine(PDEV* pdev, CLIPOBJ* pco) {
    EnumBuffer buffer{};
    auto pass = [&](RECTL* out, ULONG room) {
        ULONG count = 0;
        CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
        BOOL more;
        do {
            buffer.c = 0;
            more = CLIPOBJ_bEnum(pco, sizeof buffer, reinterpret_cast<ULONG*>(&buffer));
            // The count is capped at the buffer's capacity, so the loop below cannot read past
            // arcl.
            ULONG n = buffer.c < kBatchRects ? buffer.c : kBatchRects;
            for (ULONG i = 0; i < n; ++i, ++count) {
                // The counter runs on even when there is no room, so the counting pass and the
                // copying pass share this loop.
                if (out != nullptr && count < room) {
                    out[count] = buffer.arcl[i];
                }
            }
            if (n == 0 && more) {
                break; // an enumeration that gives nothing more would never end
            }
        } while (more);
        return count;
    };
    ULONG count = pass(nullptr, 0);
    RECTL* rects = nullptr;
    if (count > 0) {
        // The size is computed in 64 bits because EngAllocMem takes a ULONG; a product that does
        // not fit counts as a failed allocation.
        ULONGLONG bytes = static_cast<ULONGLONG>(count) * sizeof(RECTL);
        rects = bytes <= 0xFFFFFFFFull
                    ? static_cast<RECTL*>(EngAllocMem(0, static_cast<ULONG>(bytes), kPoolTag))
                    : nullptr;
        if (rects == nullptr) {
            return FALSE;
        }
        ULONG again = pass(rects, count);
        // Should the second pass give fewer rectangles, only those really copied are counted;
        // extra ones were already dropped for lack of room.
        count = again < count ? again : count;
    }
    pdev->clip.prcl = rects;
    pdev->clip.c = count;
    pdev->clip.bPresent = 1;
    return TRUE;
}

// TRUE means that the clip restricts the drawing. Only the complex case builds a list, so
// DrvBitBlt also tests bPresent to tell it from a plain rectangle.
BOOL bDoClipObj(PDEV* pdev, CLIPOBJ* pco, BRUSHOBJ*, RECTL* out, RECTL* prclTrg, ULONG) {
    if (pco == nullptr) {
        return FALSE;
    }
    switch (pco->iDComplexity) {
    case DC_RECT: {
        const RECTL& b = pco->rclBounds;
        // A target wholly inside the clip rectangle needs no clipping, hence FALSE. Without a
        // target the answer is TRUE.
        if (prclTrg != nullptr && prclTrg->left >= b.left && prclTrg->top >= b.top &&
            prclTrg->right <= b.right && prclTrg->bottom <= b.bottom) {
            return FALSE;
        }
        if (out != nullptr) {
            *out = b;
        }
        return TRUE;
    }
    case DC_COMPLEX: {
        InitEnumClipLine(pdev);
        PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
        BOOL built = ppo != nullptr && EnumClipLine(pdev, pco);
        if (built && out != nullptr) {
            RECTFX fx{};
            // Path bounds are 28.4 fixed point, so a shift by 4 gives whole pixels, and the 1
            // added makes right and bottom exclusive. An xLeft of 35 gives 2, and an xRight of 35
            // gives 3.
            PATHOBJ_vGetBounds(ppo, &fx);
            *out = RECTL{fx.xLeft >> 4, fx.yTop >> 4, (fx.xRight >> 4) + 1, (fx.yBottom >> 4) + 1};
        }
        // The path from CLIPOBJ_ppoGetPath belongs to the caller and is deleted whether or not the
        // list was built.
        if (ppo != nullptr) {
            EngDeletePath(ppo);
        }
        return built;
    }
    default:
        return FALSE;
    }
}

RBRUSH* RealizedBrush(BRUSHOBJ* pbo) {
    if (pbo->pvRbrush != nullptr) {
        return static_cast<RBRUSH*>(pbo->pvRbrush);
    }
    return static_cast<RBRUSH*>(BRUSHOBJ_pvGetRbrush(pbo));
}

BOOL bDoClippingRegion(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                       XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                       BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG rop4, ClipFill* outcome) {
    ClipFill dummy;
    ClipFill& result = outcome ? *outcome : dummy;
    // Set before the early returns below, so that each of them reports Failed.
    result = ClipFill::Failed;
    PDEV* pdev = PdevOf(psoTrg);
    if (pdev == nullptr) {
        return FALSE;
    }
    RBRUSH* rb = nullptr;
    BOOL realized = FALSE;
    // 0xFFFFFFFF marks a brush that is not a solid colour. It is realized once here and shared by
    // all batches.
    if (pbo != nullptr && pbo->iSolidColor == 0xFFFFFFFF) {
        rb = RealizedBrush(pbo);
        if (rb == nullptr) {
            return FALSE;
        }
        realized = TRUE;
    }
    RECTL page{0, 0, pdev->cxPage, pdev->cyPage};
    RECTL pending[kBatchRects];
    ULONG waiting = 0;
    bool flushed = false;
    BOOL r = FALSE;
    auto flush = [&]() {
        // The batch gets a copy because a fill through ForEachFillRect consumes it; pending still
        // holds the rectangles if the engine has to draw them.
        std::memcpy(pdev->batch.arcl, pending, waiting * sizeof(RECTL));
        pdev->batch.c = waiting;
        pdev->ulFlags |= PDEV_BATCH;
        // The rectangles were already cut to the clip below, so the fill can skip its own clip
        // tests for this one call.
        pdev->clip.bPreClipped = 1;
        r = MyPatBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4, rb, realized);
        pdev->clip.bPreClipped = 0;
        pdev->ulFlags &= ~PDEV_BATCH;
        pdev->batch.c = 0;
        if (!r && !(pdev->ulFlags & PDEV_ABORT)) {
            // What the driver declines the engine draws, these rectangles only.
            r = EngineForRects(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo,
                               pptlBrush, rop4, pending, waiting);
        }
        waiting = 0;
        flushed = true;
    };
    for (ULONG i = 0; i < pdev->clip.c && pdev->clip.prcl != nullptr; ++i) {
        // A full batch is flushed only when another list rectangle follows. With 120 visible
        // rectangles the batches are 50, 50 and 20.
        if (waiting == kBatchRects) {
            flush();
        }
        RECTL part;
        if (!bIntersect(&pdev->clip.prcl[i], pco ? &pco->rclBounds : &page, &part) ||
            !bIntersect(&part, &page, &part) ||
            (prclTrg != nullptr && !bIntersect(&part, prclTrg, &part))) {
            continue;
        }
        pending[waiting++] = part;
    }
    if (waiting > 0) {
        flush();
    }
    result = flushed ? ClipFill::Drawn : ClipFill::Nothing;
    return flushed ? r : FALSE;
}

} // namespace tsgdi
