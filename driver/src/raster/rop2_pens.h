// Pattern fills with the ROP2 pens: the pens that MyPatBlt chooses,
// Rop2ToBandSurface that applies a mix sixteen pixels at a time, and the
// clip test of a rectangle.
#pragma once

#include "rbrush.h"

namespace tsgdi {

using PenRoutine = BOOL (*)(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb,
                            BOOL realized, USHORT mix);

BOOL PatternCopy(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
                 USHORT mix);
BOOL MergePen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
              USHORT mix);
BOOL Not_DorS(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
              USHORT mix);
BOOL Not_DandS(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
               USHORT mix);
BOOL MaskPen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
             USHORT mix);
BOOL XorPen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
            USHORT mix);
BOOL NotPen(SURFOBJ* pso, RECTL rect, CLIPOBJ* pco, BRUSHOBJ* pbo, RBRUSH* rb, BOOL realized,
            USHORT mix);
// Second names of the same routines.
inline constexpr PenRoutine NotXorPen = XorPen;
inline constexpr PenRoutine BlackPen = NotPen;
inline constexpr PenRoutine WhitePen = NotPen;

// Applies the mix with the record's 16 x 16 pattern to the rectangle, or to
// the rectangles of the batch when PDEV_BATCH is set (consuming it).
BOOL Rop2ToBandSurface(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* pattern, LONG left, LONG top, LONG right,
                       LONG bottom, USHORT mix);

// TRUE when the rectangle lies inside the clip bounds and, with a clip list,
// inside one of its rectangles.
BOOL isValidateCoordinate(PDEV* pdev, CLIPOBJ* pco, LONG left, LONG top, LONG right, LONG bottom);

// Whether a line pixel at (x, y) lies on a dash; TRUE while no dash is active.
BOOL isOnDash(PDEV* pdev, LONG x, LONG y, LONG n);

// The fill of a realized brush's pattern bitmap under a mix, and the fills
// of each brush depth it chooses (1- and 4-bit, 8-bit, 24-bit). FALSE for an
// empty brush or one the fills do not know: the engine draws it.
BOOL Rop2ExtHSPatToBandSurface(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top,
                               LONG right, LONG bottom, USHORT mix);
BOOL Rop2ExtHSPat1BPPPaste(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top, LONG right,
                           LONG bottom, USHORT mix);
BOOL Rop2ExtHSPat8BPPPaste(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top, LONG right,
                           LONG bottom, USHORT mix);
BOOL Rop2ExtHSPat24BPPPaste(SURFOBJ* pso, CLIPOBJ* pco, RBRUSH* rb, LONG left, LONG top, LONG right,
                            LONG bottom, USHORT mix);

// The PDEV of a surface, or nullptr when it holds none.
PDEV* PdevOf(SURFOBJ* pso);
// PDEV_ABORT already set or EngCheckAbort: sets PDEV_ABORT, TRUE.
bool AbortPending(PDEV* pdev, SURFOBJ* pso);

} // namespace tsgdi
