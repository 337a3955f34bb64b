// Ternary raster operations on the 1-bit page, eight pixels at a time: the
// ROP3 byte operators, the 1-bit source road, the work-buffer road of 8- and
// 24-bit sources, and the pattern cell of a raster operation.
#pragma once

#include "rbrush.h"

namespace tsgdi {

using Rop3Operator = BYTE (*)(BYTE d, BYTE s, BYTE p);
// Entry i is the operator of ROP3 code 0x80 + i.
extern const Rop3Operator RopFunctions[128];
// ROP3 code c applied to one byte of destination, source and pattern.
inline BYTE ApplyRop3(BYTE code, BYTE d, BYTE s, BYTE p) {
    return code >= 0x80 ? RopFunctions[code - 0x80](d, s, p)
                        : static_cast<BYTE>(~RopFunctions[0x7F - code](d, s, p));
}

// The pattern cell of a raster operation: up to 18 bytes, in the layout its
// family reads (8 rows of 1 byte, or 6 rows of 3 bytes).
struct PatternCell {
    BYTE bytes[32];
    ULONG iLayout; // 1: 8 x 8 rows, 0: 24 x 6 rows
};

inline constexpr ULONG kBrushRealized = 1;
inline constexpr ULONG kBrushSolid = 2;

// Prepares the pattern cell of a solid brush (dither_table, or in the enhanced
// family its 24 x 6 screen cell) or of a realized brush (its pattern screened
// into an 8 x 8 cell).
void PatternProcess(PDEV* pdev, BRUSHOBJ* pbo, RBRUSH* rb, PatternCell* cell, ULONG brushKind,
                    USHORT rop3);
// The three pattern bytes of row y and the index of the one that covers x.
int GetYPatternArray(LONG x, LONG y, const BYTE* pattern, BYTE out[3], ULONG iHalftone, BOOL keep);

// Eight source pixels from bit position `bit` of a row of `cjRow` bytes; what
// lies before or after the row reads as 0.
BYTE RetrieveSrcByte(const BYTE* row, LONG cjRow, LONG bit);

// A raster operation with a 1-bit source over [left, right) x [top, bottom).
BOOL Rop3ToBandSurface(SURFOBJ* psoSrc, POINTL* pptlSrc, SURFOBJ* psoTrg, PatternCell* pattern,
                       LONG left, LONG top, LONG right, LONG bottom, USHORT rop3);
BOOL NewRop3OpToBandSurface(PDEV* pdev, LONG left, LONG top, LONG right, LONG bottom, USHORT rop3,
                            PatternCell* pattern, SURFOBJ* psoSrc, POINTL* pptlSrc,
                            SURFOBJ* psoTrg);

// A raster operation with an 8- or 24-bit source, halftoned into the work
// buffer first.
BOOL TsRop4OpProcess(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                     XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                     BRUSHOBJ* pbo, POINTL* pptlBrush, ULONG rop4, RBRUSH* rb, ULONG brushKind);
// The byte loop over the work buffer (stride bytes a row, pixel 0 of row 0 at
// the corner of prclTrg).
BOOL Rop4OpToBandSurface(PDEV* pdev, LONG stride, RECTL* prclTrg, USHORT rop3, PatternCell* pattern,
                         SURFOBJ* psoSrc, POINTL* pptlSrc, CLIPOBJ* pco, SURFOBJ* psoTrg);
// The mask of a ROP4 is not used.
void MasksoSrcData(BYTE* work, SURFOBJ* psoMask);

} // namespace tsgdi
