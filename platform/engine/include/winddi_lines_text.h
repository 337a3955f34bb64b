// The engine objects of lines, paths and text as a drawing call hands them to
// a driver (path data, line attributes, transforms, strings, fonts and glyph
// bitmaps), their services, and the engine's own strokes, fills and text.
// Field order and names are the DDK's.
#pragma once

#include "winddi_objects.h"

// Path enumeration: the flags of one batch of points.
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
// PATHOBJ.fl
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002

struct PATHDATA {
    FLONG flags;
    ULONG count;
    POINTFIX* pptfx;
};
typedef PATHDATA* PPATHDATA;

// Fill modes of EngFillPath.
#define FP_ALTERNATEMODE 1
#define FP_WINDINGMODE 2

// Line attributes.
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2
#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2

// A cosmetic pen's width and style entries are integers (l), a geometric
// pen's are reals (e).
union FLOAT_LONG {
    FLOATL e;
    LONG l;
};
typedef FLOAT_LONG* PFLOAT_LONG;

struct LINEATTRS {
    FLONG fl;
    ULONG iJoin;
    ULONG iEndCap;
    FLOAT_LONG elWidth;
    FLOATL eMiterLimit;
    ULONG cstyle;
    PFLOAT_LONG pstyle;
    FLOAT_LONG elStyleState;
};
typedef LINEATTRS* PLINEATTRS;

// Transforms from world to device space.
struct XFORML {
    FLOATL eM11;
    FLOATL eM12;
    FLOATL eM21;
    FLOATL eM22;
    FLOATL eDx;
    FLOATL eDy;
};
struct XFORMOBJ {
    ULONG ulReserved;
};
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3
#define XF_LTOL 0
#define XF_INV_LTOL 1

// Glyphs and strings.
typedef ULONG HGLYPH;
#define HGLYPH_INVALID ((HGLYPH)-1)
struct GLYPHBITS {
    POINTL ptlOrigin; // the bitmap's top left from the glyph's origin
    SIZEL sizlBitmap;
    BYTE aj[1]; // rows of (cx + 7) / 8 bytes, most significant bit first
};
union GLYPHDEF {
    GLYPHBITS* pgb;
    PATHOBJ* ppo;
};
struct GLYPHPOS {
    HGLYPH hg;
    GLYPHDEF* pgdf;
    POINTL ptl; // the glyph's origin on the device
};
typedef GLYPHPOS* PGLYPHPOS;

struct STROBJ {
    ULONG cGlyphs;
    FLONG flAccel;
    ULONG ulCharInc;
    RECTL rclBkGround;
    GLYPHPOS* pgp; // all glyphs, or NULL: enumerate with STROBJ_bEnum
    LPWSTR pwszOrg;
};

// What FONTOBJ_cGetGlyphs hands out for one glyph.
struct GLYPHDATA {
    GLYPHDEF gdf;
    HGLYPH hg;
    FIX fxD; // advance width
    FIX fxA;
    FIX fxAB;
    FIX fxInkTop;
    FIX fxInkBottom;
    RECTL rclInk;
};

#define FO_TYPE_RASTER 0x00000001
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_GLYPHBITS 1
#define FO_PATHOBJ 2
struct FONTOBJ {
    ULONG iUniq;
    ULONG iFace;
    ULONG cxMax;
    FLONG flFontType;
    ULONG_PTR iTTUniq;
    ULONG_PTR iFile;
    SIZE sizLogResPpi;
    ULONG ulStyleSize;
    PVOID pvConsumer;
    PVOID pvProducer;
};

extern "C" {

// Path services. bEnum fills *ppd with the next batch and returns TRUE while
// more batches follow.
VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo);
BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);

ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
BOOL APIENTRY XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                   PVOID pvOut);

// Glyph services: the GLYPHDATA of one glyph (cGlyph 1) in *ppvGlyph; the
// count of glyphs given, 0 when there are none.
ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg,
                                  PVOID* ppvGlyph);
XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo);
VOID APIENTRY STROBJ_vEnumStart(STROBJ* pstro);
// The next batch of glyph positions (their pgdf set); FALSE with the last.
BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);

// The engine's own strokes, fills and text. Each turns its shape into a clip
// region and paints it through the surface's hooked DrvPaint (or DrvBitBlt),
// so gray levels and halftones are the driver's; none calls the hook that
// stands for itself.
BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                            POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                          POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                   BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                   POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
BOOL APIENTRY EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2,
                        LONG y2, RECTL* prclBounds, MIX mix);
BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                         RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                         MIX mix);

} // extern "C"
