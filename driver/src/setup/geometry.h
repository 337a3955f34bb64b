// Device capabilities (GDIINFO) and the printable-area geometry.
#pragma once

#include "pdev.h"

namespace tsgdi {

inline constexpr LONG kRealPerInch = 18432; // the table unit: 1/18432 inch
inline constexpr LONG kUserMargin = 3266;   // 4.5 mm on every side of a user size
inline constexpr ULONG kCustomPaperIndex = 14;

LONG RealToPixel(LONG v, LONG dpi);
LONG PixelToReal(LONG v, LONG dpi);
LONG MicronToReal(LONG v);
LONG RealToMicron(LONG v);

BOOL FillDevCapsFix(PDEV* pdev, ULONG* pdevcaps, ULONG cj);
void ResizePrintableArea(GDIINFO* gdi, PDEV* pdev);
void TunePhysSizeForMSWord(GDIINFO* gdi, PDEV* pdev, ULONG w2, ULONG h2);
void RecalculateSize(PDEV* pdev, LONG cx, LONG cy, GDIINFO* gdi);
void CalculateScaling(PDEV* pdev, GDIINFO* gdi);
void SwapIt(GDIINFO* gdi, PDEV* pdev);

extern const GDIINFO ggdiDefault;

} // namespace tsgdi
