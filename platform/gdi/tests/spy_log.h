// What the spy driver records of the DDI calls a printer DC makes.
#pragma once

#include "wintypes.h"

struct SpyCall {
    char name[16];
    ULONG rop4;  // DrvBitBlt
    RECT rect;   // DrvBitBlt's target, DrvLineTo's bounds
    ULONG color; // the brush's solid colour, 0xFFFFFFFF for a pattern
    LONG x1, y1, x2, y2;
    ULONG mix;       // DrvLineTo
    ULONG escape;    // DrvEscape's code
    char input[8];   // its input
    ULONG srcFormat; // DrvBitBlt's source bitmap format, 0 without a source
    SIZEL srcSize;
    ULONG xlate0, xlate1; // the translation of source colours 0 and 1
    POINTL srcOrigin;
    // DrvTextOut: the glyphs, the first one's origin and bitmap, the opaque
    // rectangle and its colour.
    ULONG glyphs;
    POINTL glyphOrigin;
    SIZEL glyphSize;
    bool opaque;
    RECT opaqueRect;
    ULONG opaqueColor;
    // DrvStrokePath: the line attributes (width in pixels for a geometric
    // pen, the first dash for a styled one).
    ULONG lineFlags;
    LONG lineWidth;
    ULONG styles;
    LONG firstStyle;
    // DrvStretchBlt: the source rectangle (the target is rect).
    RECT srcRect;
};

struct SpyLog {
    int count;
    SpyCall calls[64];
    SHORT orientation; // of the DEVMODE DrvEnablePDEV got
    WCHAR deviceName[32];
    WCHAR docName[64];
    bool hadDevmode;
    // Test settings.
    bool startDocOutOfMemory;
    bool decline; // DrvTextOut, DrvStrokePath and DrvStretchBlt answer FALSE
};

using PFN_SpyLog = SpyLog* (*)();

// A DEVMODE with this paper size is refused by the spy driver's DrvEnablePDEV.
inline constexpr SHORT kSpyRefusedPaper = 999;
