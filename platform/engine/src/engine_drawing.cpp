// The engine's own drawing on 1-bit surfaces: EngBitBlt, EngPaint and
// EngEraseSurface, pixel by pixel, with the record of their calls. Nothing here
// calls back into a driver.
#include "engine_objects.h"
#include "pixel_access.h"
#include "ts_engine_draw.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Guards the list in Calls(), which must only be touched with this lock held.
std::mutex callsMutex;
std::vector<tsengine::DrawCall>& Calls() {
    static std::vector<tsengine::DrawCall> calls;
    return calls;
}

void Record(const tsengine::DrawCall& call) {
    std::lock_guard lock(callsMutex);
    Calls().push_back(call);
}

// A rop3 holds one result bit for each combination of pattern, source and target, at index 4p + 2s
// + d. Shifting by 2 lines up the results for s = 1 with those for s = 0; any difference means the
// source matters. 0xCC gives 0x33 and needs a source, 0xF0 gives 0 and does not.
bool UsesSource(BYTE rop3) {
    return (((rop3 >> 2) ^ rop3) & 0x33) != 0;
}
// The same test for the pattern, whose index weight is 4: 0xF0 differs between its halves, 0xCC
// does not.
bool UsesPattern(BYTE rop3) {
    return (((rop3 >> 4) ^ rop3) & 0x0F) != 0;
}

// The % operator keeps the sign of v, so negative offsets are moved up: -3 with n = 8 gives 5. n
// must be positive, which MakePattern ensures by refusing empty patterns.
LONG Wrap(LONG v, LONG n) {
    LONG m = v % n;
    return m < 0 ? m + n : m;
}

// Where the pattern bit of a pixel comes from.
struct PatternSource {
    bool solid = true;
    bool white = false;
    SURFOBJ* pattern = nullptr;
    XLATEOBJ* xlate = nullptr;
    POINTL origin{0, 0};

    // The pattern repeats in both directions from origin. With an 8 wide pattern and origin.x = 2,
    // pixel x = 1 reads pattern column 7.
    bool Bit(LONG x, LONG y) const {
        if (solid) {
            return white;
        }
        LONG cx = pattern->sizlBitmap.cx, cy = pattern->sizlBitmap.cy;
        ULONG raw = 0;
        tsengine::detail::ReadPixel(pattern, Wrap(x - origin.x, cx), Wrap(y - origin.y, cy), &raw);
        return tsengine::IsWhite(
            tsengine::detail::DeviceColorOf(pattern->iBitmapFormat, raw, xlate));
    }
};

bool MakePattern(BRUSHOBJ* pbo, POINTL* pptlBrush, PatternSource* out) {
    if (pbo == nullptr) {
        return false;
    }
    // Any value but 0xFFFFFFFF is a solid colour; that one sends the brush to its registered
    // pattern.
    if (pbo->iSolidColor != 0xFFFFFFFF) {
        out->solid = true;
        out->white = tsengine::IsWhite(pbo->iSolidColor);
        return true;
    }
    if (!tsengine::BrushPattern(pbo, &out->pattern, &out->xlate) ||
        out->pattern->sizlBitmap.cx <= 0 || out->pattern->sizlBitmap.cy <= 0) {
        return false;
    }
    out->solid = false;
    if (pptlBrush != nullptr) {
        out->origin = *pptlBrush;
    }
    return true;
}

// The blit of one rop4 over the clip region within rcl on a 1-bit target.
BOOL Blt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
         RECTL rcl, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
         ROP4 rop4) {
    if (psoTrg == nullptr || psoTrg->iBitmapFormat != BMF_1BPP) {
        return FALSE;
    }
    // The low byte of the rop4 applies where the mask is 1, the next byte where it is 0. 0xAACC
    // copies the source under set mask bits and leaves the target alone elsewhere. With equal
    // bytes or no mask, the mask is not read and only the low byte counts.
    BYTE fore = static_cast<BYTE>(rop4 & 0xFF);
    BYTE back = static_cast<BYTE>((rop4 >> 8) & 0xFF);
    bool masked = psoMask != nullptr && fore != back;
    bool needSource = UsesSource(fore) || (masked && UsesSource(back));
    bool needPattern = UsesPattern(fore) || (masked && UsesPattern(back));
    // Source, mask and brush are demanded only when the rop depends on them, so a fill with 0x00
    // works with all three null.
    if (needSource && (psoSrc == nullptr || pptlSrc == nullptr)) {
        return FALSE;
    }
    if (masked && pptlMask == nullptr) {
        return FALSE;
    }
    PatternSource pattern;
    if (needPattern && !MakePattern(pbo, pptlBrush, &pattern)) {
        return FALSE;
    }
    // Swapped corners are put in order without mirroring; source and mask offsets count from the
    // ordered top left corner.
    if (rcl.left > rcl.right) {
        std::swap(rcl.left, rcl.right);
    }
    if (rcl.top > rcl.bottom) {
        std::swap(rcl.top, rcl.bottom);
    }

    // A source on the target's own bits is read from a copy taken first.
    std::vector<BYTE> snapshot;
    SURFOBJ sourceCopy{};
    // Without the copy, a blit that moves bits down or right would read pixels it has already
    // written. pvScan0 keeps its offset from pvBits, since the first scan need not be at the start
    // of the buffer.
    if (needSource && psoSrc->pvBits == psoTrg->pvBits && psoSrc->pvBits != nullptr) {
        auto* bits = static_cast<BYTE*>(psoSrc->pvBits);
        snapshot.assign(bits, bits + psoSrc->cjBits);
        sourceCopy = *psoSrc;
        sourceCopy.pvBits = snapshot.data();
        sourceCopy.pvScan0 = snapshot.data() + (static_cast<BYTE*>(psoSrc->pvScan0) - bits);
        psoSrc = &sourceCopy;
    }

    for (RECTL clip : tsengine::ClipRegion(pco, psoTrg->sizlBitmap)) {
        // Where the two do not overlap, r comes out empty or inverted and the loops do not run.
        RECTL r{std::max(clip.left, rcl.left), std::max(clip.top, rcl.top),
                std::min(clip.right, rcl.right), std::min(clip.bottom, rcl.bottom)};
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                ULONG d = 0;
                if (!tsengine::detail::ReadPixel(psoTrg, x, y, &d)) {
                    continue;
                }
                BYTE rop3 = fore;
                if (masked) {
                    ULONG m = 0;
                    if (!tsengine::detail::ReadPixel(psoMask, pptlMask->x + x - rcl.left,
                                                     pptlMask->y + y - rcl.top, &m)) {
                        continue;
                    }
                    rop3 = m ? fore : back;
                }
                ULONG s = 0;
                if (UsesSource(rop3)) {
                    ULONG raw = 0;
                    // A target pixel whose source pixel cannot be read keeps its value.
                    if (!tsengine::detail::ReadPixel(psoSrc, pptlSrc->x + x - rcl.left,
                                                     pptlSrc->y + y - rcl.top, &raw)) {
                        continue;
                    }
                    s = tsengine::IsWhite(
                            tsengine::detail::DeviceColorOf(psoSrc->iBitmapFormat, raw, pxlo))
                            ? 1
                            : 0;
                }
                ULONG p = UsesPattern(rop3) && pattern.Bit(x, y) ? 1 : 0;
                // Picks the result bit from the rop3. For 0xCC, s = 1 with p = d = 0 reads bit 2,
                // which is 1, and s = 0 with d = 1 reads bit 1, which is 0: the source is copied.
                ULONG bit = (rop3 >> (4 * p + 2 * s + d)) & 1;
                tsengine::detail::WritePixel(psoTrg, x, y, bit);
            }
        }
    }
    return TRUE;
}

// ROP3 of a ROP2 mix (1 R2_BLACK .. 16 R2_WHITE; 0 reads as 16).
constexpr BYTE kRop3OfMix[17] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

} // namespace

extern "C" BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                   XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                                   POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
    // Recorded before the arguments are checked, so calls that return FALSE are in the list too.
    Record({tsengine::DrawCall::BitBlt, rop4, 0, 0, psoSrc != nullptr, pbo != nullptr,
            prclTrg ? *prclTrg : RECTL{}});
    if (prclTrg == nullptr) {
        return FALSE;
    }
    return Blt(psoTrg, psoSrc, psoMask, pco, pxlo, *prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
               rop4);
}

extern "C" BOOL APIENTRY EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                  MIX mix) {
    RECTL bounds = pco != nullptr   ? pco->rclBounds
                   : pso != nullptr ? RECTL{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy}
                                    : RECTL{};
    Record({tsengine::DrawCall::Paint, 0, mix, 0, false, pbo != nullptr, bounds});
    // Without a mask only the foreground mix applies.
    BYTE rop3 = kRop3OfMix[mix & 0x0F];
    // The rop3 fills both bytes of the rop4, so 0xF0 becomes 0xF0F0.
    return Blt(pso, nullptr, nullptr, pco, nullptr, bounds, nullptr, nullptr, pbo, pptlBrushOrg,
               rop3 | static_cast<ROP4>(rop3) << 8);
}

extern "C" BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
    Record({tsengine::DrawCall::Erase, 0, 0, iColor, false, false, prcl ? *prcl : RECTL{}});
    if (pso == nullptr || prcl == nullptr ||
        tsengine::detail::FormatBits(pso->iBitmapFormat) == 0) {
        return FALSE;
    }
    // Orders the corners and cuts them to the surface: left 20 and right -4 on a 16 wide surface
    // give columns 0 to 15.
    LONG left = std::max<LONG>(std::min(prcl->left, prcl->right), 0);
    LONG right = std::min<LONG>(std::max(prcl->left, prcl->right), pso->sizlBitmap.cx);
    LONG top = std::max<LONG>(std::min(prcl->top, prcl->bottom), 0);
    LONG bottom = std::min<LONG>(std::max(prcl->top, prcl->bottom), pso->sizlBitmap.cy);
    for (LONG y = top; y < bottom; ++y) {
        for (LONG x = left; x < right; ++x) {
            // iColor is written as the raw pixel value, with no colour translation.
            tsengine::detail::WritePixel(pso, x, y, iColor);
        }
    }
    return TRUE;
}

namespace tsengine {

std::vector<DrawCall> DrawCalls() {
    std::lock_guard lock(callsMutex);
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // drawing.
    return Calls();
}

void ClearDrawCalls() {
    std::lock_guard lock(callsMutex);
    Calls().clear();
}

// Lets drawing code outside this file, such as EngCopyBits, add to the same list.
void RecordDrawCall(const DrawCall& call) {
    Record(call);
}

} // namespace tsengine
