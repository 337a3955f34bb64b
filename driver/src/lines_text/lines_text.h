// Lines, paths, Bezier curves, dashes and text: the routines behind
// DrvStrokePath, DrvLineTo and DrvTextOut.
#pragma once

#include "pdev.h"

namespace tsgdi {

// Line attributes of a stroke. SetLineAttrs clears the line state first, so
// nothing of an earlier stroke carries over.
BOOL SetLineAttrs(PDEV* pdev, LINEATTRS* pla, XFORMOBJ* pxo);
void LineAttrs_Release(PDEV* pdev);
// Bit i of row `row` of a bit array, most significant bit first.
BOOL GetBit(const BYTE* pj, ULONG cBitsPerRow, ULONG cRows, ULONG i, ULONG row);
void SetBit(BYTE* pj, ULONG cBitsPerRow, ULONG cRows, ULONG i, ULONG row, BOOL value);
// The integer value of a real through the engine's FLOATOBJ services.
LONG EToFX(FLOATL e);

// One line in pixels, and its straight and slanted forms queued as one-pixel
// rectangles in batches of 50.
BOOL TSNTGDIDrawLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG x1, LONG y1,
                     POINTL* pptlBrushOrg, ULONG rop4);
BOOL TSNTGDIDrawHorzClipLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG x1,
                             LONG y1, ULONG rop4);
BOOL TSNTGDIDrawVertClipLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG x1,
                             LONG y1, ULONG rop4);
BOOL TSNTGDIDrawPixels(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x0, LONG y0, LONG x1,
                       LONG y1, ULONG rop4);

// Bezier curves by midpoint subdivision on the PDEV's stack.
void BezierInit(PDEV* pdev, ULONG n);
BOOL PushBezierPoint(PDEV* pdev, const POINTL* pptl);
BOOL PopBezierPoint(PDEV* pdev, POINTL* pptl);
BOOL isNearest(PDEV* pdev, POINTL p, POINTL q);
BOOL _isrightbox(PDEV* pdev, const POINTFIX* pptfx);
BOOL TSNTGDIDrawBezierCurve(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* pptl, MIX mix);
BOOL TSNTGDIDrawBezierLine(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* pptl,
                           ULONG rop4);

// Glyph pastes into the page bitmap, black or halftoned.
BOOL CopyGlyphsBitmap(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco);
BOOL CopyGlyphsBitmapAndImageIt(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                BRUSHOBJ* pboFore);
void PasteTextGlyphBitmap(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, GLYPHPOS* pgp);
void PasteColorTextGlyphBitmap(PDEV* pdev, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                               BRUSHOBJ* pboFore, GLYPHPOS* pgp);

} // namespace tsgdi
