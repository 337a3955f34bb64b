// The engine objects a drawing call hands to a driver (clip, brush,
// translation and path objects), their services, and the engine's own drawing
// that a driver hands a call back to. Field order and names are the DDK's.
#pragma once

#include "winddi.h"

// Clip objects: complexity, mode, enumeration type and direction.
#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2
#define OC_BANK_CLIP 1
#define CT_RECTANGLES 0
#define CD_RIGHTDOWN 0
#define CD_LEFTDOWN 1
#define CD_RIGHTUP 2
#define CD_LEFTUP 3
#define CD_ANY 4
// CLIPOBJ_cEnumStart's answer when the count is not given.
#define CLIPOBJ_ENUM_UNKNOWN 0xFFFFFFFF

struct CLIPOBJ {
    ULONG iUniq;
    RECTL rclBounds; // the region's bounds, within the surface
    BYTE iDComplexity;
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
};

// The buffer of CLIPOBJ_bEnum: a count, then that many rectangles.
struct ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
};

// Paths: 28.4 fixed-point coordinates.
struct POINTFIX {
    FIX x;
    FIX y;
};
struct RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
};
struct PATHOBJ {
    FLONG fl;
    ULONG cCurves;
};

// Stretch modes of EngStretchBlt.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Brushes: iSolidColor is 0xFFFFFFFF for a brush with a pattern.
struct BRUSHOBJ {
    ULONG iSolidColor;
    PVOID pvRbrush;
    FLONG flColorType;
};

// Colour translation from a source bitmap's colours to device colours.
#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
struct XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;
    USHORT iSrcType;
    USHORT iDstType;
    ULONG cEntries;
    ULONG* pulXlate;
};
// XLATEOBJ_iXlate's answer when a table translation has no table. An index
// beyond the table wraps around it (index modulo cEntries).
#define XLATE_NO_COLOR 0xFFFFFFFF

extern "C" {

// Enumeration of a clip region's rectangles. cEnumStart restarts it and
// returns the number of rectangles (CLIPOBJ_ENUM_UNKNOWN when cLimit is not 0
// and smaller). bEnum fills at most what cj bytes hold and returns TRUE while
// more rectangles follow.
ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection,
                                  ULONG cLimit);
BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pv);
// The clip region as a path of its bounds; the caller deletes it.
PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);
VOID APIENTRY EngDeletePath(PATHOBJ* ppo);

// Memory for a realized brush, owned by the brush object.
PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The realized brush; realizes it through the driver's DrvRealizeBrush first
// when it has none. NULL when the driver refuses.
PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);

ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);

// The engine's own drawing on 1-bit surfaces. It never calls a driver hook.
BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                        XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                        BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL APIENTRY EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
// Fills prcl (clipped to the surface) with the colour index iColor.
BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// Copies the source bitmap from pptlSrc onto prclDst of a 1-bit surface: a
// 1-bit source each colour black or white by the engine's rule, deeper
// sources halftoned with the engine's own 8 x 8 screen anchored at the
// surface origin; what lies outside the source is not drawn. FALSE for a
// source without bits the engine can read.
BOOL APIENTRY EngCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          RECTL* prclDst, POINTL* pptlSrc);
// Scales prclSrc of the source onto prclDest of a 1-bit surface by nearest
// pixels; a rectangle given right-to-left or bottom-to-top mirrors the image.
// iMode HALFTONE screens the gray of each pixel with the engine's own 8 x 8
// ordered screen anchored at pptlHTOrg (the surface origin when NULL); the
// other modes take each colour black or white by the engine's rule. A mask is
// not supported (FALSE).
BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                            XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                            RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);

} // extern "C"

typedef BOOL(APIENTRY* PFN_DrvRealizeBrush)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*,
                                            ULONG);
