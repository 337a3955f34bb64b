// The graphics engine's driver interface: the DDI types, constants and the
// Eng services a printer graphics driver calls, in their DDK names.
//
// Records handed between the engine and a driver keep the Windows field order.
// GDIINFO keeps its 304-byte layout of a 32-bit engine: its three halftone
// pattern pointers are 32-bit slots that nothing here uses.
#pragma once

#include "wintypes.h"
#include "engine_gditypes.h"

#include <cstddef>

// Engine handles: opaque values of the engine's own tables, never host pointers
// of the driver's records. A stale or foreign handle fails; it never faults.
TS_DECLARE_HANDLE(HSURF);
TS_DECLARE_HANDLE(DHSURF);
TS_DECLARE_HANDLE(DHPDEV);
TS_DECLARE_HANDLE(HDEV);
TS_DECLARE_HANDLE(HSEMAPHORE);
typedef HANDLE HDRVOBJ;
typedef ULONG FLONG;
typedef LONG FIX;
// A generic entry point; callers cast it to the entry's own type.
typedef void(APIENTRY* PFN)();
typedef CHAR* PCHAR;
typedef ULONG ROP4;
typedef ULONG MIX;

// Engine objects of the drawing calls; their members come with the drawing.
struct CLIPOBJ;
struct BRUSHOBJ;
struct XLATEOBJ;
struct XFORMOBJ;
struct PATHOBJ;
struct STROBJ;
struct FONTOBJ;
struct LINEATTRS;
struct COLORADJUSTMENT;

// The DDI version a driver of this system reports.
#define DDI_DRIVER_VERSION_NT5 0x00020000

// Index numbers of the DDI entry points (DRVFN.iFunc).
#define INDEX_DrvEnablePDEV 0
#define INDEX_DrvCompletePDEV 1
#define INDEX_DrvDisablePDEV 2
#define INDEX_DrvEnableSurface 3
#define INDEX_DrvDisableSurface 4
#define INDEX_DrvResetPDEV 7
#define INDEX_DrvRealizeBrush 12
#define INDEX_DrvDitherColor 13
#define INDEX_DrvStrokePath 14
#define INDEX_DrvFillPath 15
#define INDEX_DrvStrokeAndFillPath 16
#define INDEX_DrvPaint 17
#define INDEX_DrvBitBlt 18
#define INDEX_DrvCopyBits 19
#define INDEX_DrvStretchBlt 20
#define INDEX_DrvTextOut 23
#define INDEX_DrvEscape 24
#define INDEX_DrvLineTo 31
#define INDEX_DrvSendPage 32
#define INDEX_DrvStartPage 33
#define INDEX_DrvEndDoc 34
#define INDEX_DrvStartDoc 35
#define INDEX_DrvGetGlyphMode 37
#define INDEX_DrvStartBanding 57
#define INDEX_DrvNextBand 58
#define INDEX_LAST 89

struct DRVFN {
    ULONG iFunc;
    PFN pfn;
};
typedef DRVFN* PDRVFN;

struct DRVENABLEDATA {
    ULONG iDriverVersion;
    ULONG c;
    DRVFN* pdrvfn;
};
typedef DRVENABLEDATA* PDRVENABLEDATA;

// Technology, halftone and raster constants of GDIINFO.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define HT_PATSIZE_8x8_M 7
#define HT_FORMAT_1BPP 0
#define HT_FLAG_HAS_BLACK_DYE 0x00000002

struct CIECHROMA {
    LONG x;
    LONG y;
    LONG Y;
};

struct COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LONG RedGamma;
    LONG GreenGamma;
    LONG BlueGamma;
    LONG MagentaInCyanDye;
    LONG YellowInCyanDye;
    LONG CyanInMagentaDye;
    LONG YellowInMagentaDye;
    LONG CyanInYellowDye;
    LONG MagentaInYellowDye;
};
static_assert(sizeof(COLORINFO) == 120);

struct GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    ULONG cxHTPat;
    ULONG cyHTPat;
    ULONG pHTPatA; // 32-bit pattern slots, unused
    ULONG pHTPatB;
    ULONG pHTPatC;
    ULONG flShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
};
typedef GDIINFO* PGDIINFO;
static_assert(sizeof(GDIINFO) == 304);
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88);
static_assert(offsetof(GDIINFO, ciDevice) == 108);

// Graphics capabilities (DEVINFO.flGraphicsCaps).
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_PALMANAGED 0x00080000
#define GCAPS_DITHERONREALIZE 0x00200000

struct DEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
};
typedef DEVINFO* PDEVINFO;

// Bitmap formats and flags.
#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002

#define STYPE_BITMAP 0
#define STYPE_DEVICE 1

// Hooks a driver asks for in EngAssociateSurface.
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400

struct SURFOBJ {
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev;
    HDEV hdev;
    SIZEL sizlBitmap;
    ULONG cjBits;
    PVOID pvBits;
    PVOID pvScan0;
    LONG lDelta;
    ULONG iUniq;
    ULONG iBitmapFormat;
    USHORT iType;
    USHORT fjBitmap;
};

// Palettes.
#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008

// Escapes the engine passes to DrvEscape.
#define QUERYESCSUPPORT 8
#define SETCOPYCOUNT 17
#define PASSTHROUGH 19
#define GETTECHNOLOGY 20

#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

#define HS_DDI_MAX 6

// Error codes for EngSetLastError.
#ifndef ERROR_NOT_ENOUGH_MEMORY
#define ERROR_NOT_ENOUGH_MEMORY 8L
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87L
#endif

// Resource types for EngFindResource.
#ifndef RT_STRING
#define RT_STRING 6
#endif
#ifndef RT_RCDATA
#define RT_RCDATA 10
#endif

// Memory flags of EngAllocMem.
#define FL_ZERO_MEMORY 0x00000001
#define FL_NONPAGED_MEMORY 0x00000002

struct ENG_TIME_FIELDS {
    USHORT usYear;
    USHORT usMonth;
    USHORT usDay;
    USHORT usHour;
    USHORT usMinute;
    USHORT usSecond;
    USHORT usMilliseconds;
    USHORT usWeekday; // 0 = Sunday
};
typedef ENG_TIME_FIELDS* PENG_TIME_FIELDS;

// FLOATOBJ: a real number of the engine. Here it holds an IEEE double (53-bit
// mantissa) in its 8 bytes; every operation rounds to nearest as the double
// arithmetic does, and FLOATOBJ_GetLong truncates toward zero.
struct FLOATOBJ {
    ULONG ul1;
    ULONG ul2;
};
typedef FLOATOBJ* PFLOATOBJ;
typedef FLOAT FLOATL;

// The DDI entry points of a driver, as the engine calls them.
typedef BOOL(APIENTRY* PFN_DrvEnableDriver)(ULONG, ULONG, DRVENABLEDATA*);
typedef DHPDEV(APIENTRY* PFN_DrvEnablePDEV)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG,
                                            DEVINFO*, HDEV, LPWSTR, HANDLE);
typedef VOID(APIENTRY* PFN_DrvCompletePDEV)(DHPDEV, HDEV);
typedef VOID(APIENTRY* PFN_DrvDisablePDEV)(DHPDEV);
typedef HSURF(APIENTRY* PFN_DrvEnableSurface)(DHPDEV);
typedef VOID(APIENTRY* PFN_DrvDisableSurface)(DHPDEV);
typedef ULONG(APIENTRY* PFN_DrvEscape)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

extern "C" {

// Memory from the engine pool, tagged with four characters.
PVOID APIENTRY EngAllocMem(ULONG Flags, ULONG MemSize, ULONG Tag);
VOID APIENTRY EngFreeMem(PVOID Mem);

// Semaphores. Each is re-entrant for its owning thread and also excludes the
// same semaphore of other processes (see the engine's notes in ts_engine.h).
HSEMAPHORE APIENTRY EngCreateSemaphore();
VOID APIENTRY EngAcquireSemaphore(HSEMAPHORE hsem);
VOID APIENTRY EngReleaseSemaphore(HSEMAPHORE hsem);
VOID APIENTRY EngDeleteSemaphore(HSEMAPHORE hsem);

// File modules. EngLoadModule maps an existing file read-only;
// EngLoadModuleForWrite with a size creates the file or grows it to that size,
// with size 0 it opens an existing file as it stands and never creates one.
// EngMapModule gives the view and its size; EngFreeModule unmaps (writes persist).
HANDLE APIENTRY EngLoadModule(LPWSTR pwsz);
HANDLE APIENTRY EngLoadModuleForWrite(LPWSTR pwsz, ULONG cjSizeOfModule);
PVOID APIENTRY EngMapModule(HANDLE h, PULONG pSize);
VOID APIENTRY EngFreeModule(HANDLE h);
PVOID APIENTRY EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);
// Removes a file; FALSE when it does not exist or cannot be removed.
BOOL APIENTRY EngDeleteFile(LPWSTR pwszFileName);

// Code images (shared objects).
HANDLE APIENTRY EngLoadImage(LPWSTR pwszDriver);
PVOID APIENTRY EngFindImageProcAddress(HANDLE hModule, LPSTR lpProcName);
VOID APIENTRY EngUnloadImage(HANDLE hModule);

// The device's names.
LPWSTR APIENTRY EngGetDriverName(HDEV hdev);
LPWSTR APIENTRY EngGetPrinterDataFileName(HDEV hdev);

// Surfaces and palettes.
HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// A surface the device draws itself: STYPE_DEVICE, no bits the engine can read.
HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
BOOL APIENTRY EngDeleteSurface(HSURF hsurf);
SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf);
VOID APIENTRY EngUnlockSurface(SURFOBJ* pso);
HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                   FLONG flGreen, FLONG flBlue);
BOOL APIENTRY EngDeletePalette(HPALETTE hpal);

// Errors, time, text.
VOID APIENTRY EngSetLastError(ULONG iError);
ULONG APIENTRY EngGetLastError();
VOID APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf);
VOID APIENTRY EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString,
                                     PULONG BytesInUnicodeString, PCHAR MultiByteString,
                                     ULONG BytesInMultiByteString);
VOID APIENTRY EngUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                                     PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                     ULONG BytesInUnicodeString);

// Printing: the job stream of a printer handle and the abort state of a job.
// A write is done only when it returns TRUE and *pcWritten equals cbBuf.
BOOL APIENTRY EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL APIENTRY EngCheckAbort(SURFOBJ* pso);

// FLOATOBJ services.
VOID APIENTRY FLOATOBJ_SetFloat(PFLOATOBJ pf, FLOATL f);
VOID APIENTRY FLOATOBJ_SetLong(PFLOATOBJ pf, LONG l);
FLOATL APIENTRY FLOATOBJ_GetFloat(PFLOATOBJ pf);
LONG APIENTRY FLOATOBJ_GetLong(PFLOATOBJ pf);
VOID APIENTRY FLOATOBJ_AddFloat(PFLOATOBJ pf, FLOATL f);
VOID APIENTRY FLOATOBJ_AddLong(PFLOATOBJ pf, LONG l);
VOID APIENTRY FLOATOBJ_Add(PFLOATOBJ pf, PFLOATOBJ pf1);
VOID APIENTRY FLOATOBJ_SubFloat(PFLOATOBJ pf, FLOATL f);
VOID APIENTRY FLOATOBJ_SubLong(PFLOATOBJ pf, LONG l);
VOID APIENTRY FLOATOBJ_Sub(PFLOATOBJ pf, PFLOATOBJ pf1);
VOID APIENTRY FLOATOBJ_MulFloat(PFLOATOBJ pf, FLOATL f);
VOID APIENTRY FLOATOBJ_MulLong(PFLOATOBJ pf, LONG l);
VOID APIENTRY FLOATOBJ_Mul(PFLOATOBJ pf, PFLOATOBJ pf1);
VOID APIENTRY FLOATOBJ_DivFloat(PFLOATOBJ pf, FLOATL f);
VOID APIENTRY FLOATOBJ_DivLong(PFLOATOBJ pf, LONG l);
VOID APIENTRY FLOATOBJ_Div(PFLOATOBJ pf, PFLOATOBJ pf1);
VOID APIENTRY FLOATOBJ_Neg(PFLOATOBJ pf);
BOOL APIENTRY FLOATOBJ_EqualLong(PFLOATOBJ pf, LONG l);
BOOL APIENTRY FLOATOBJ_GreaterThanLong(PFLOATOBJ pf, LONG l);
BOOL APIENTRY FLOATOBJ_LessThanLong(PFLOATOBJ pf, LONG l);
BOOL APIENTRY FLOATOBJ_Equal(PFLOATOBJ pf, PFLOATOBJ pf1);
BOOL APIENTRY FLOATOBJ_GreaterThan(PFLOATOBJ pf, PFLOATOBJ pf1);
BOOL APIENTRY FLOATOBJ_LessThan(PFLOATOBJ pf, PFLOATOBJ pf1);

} // extern "C"

// The engine objects of the drawing calls and the engine's own drawing.
#include "winddi_objects.h"
// Lines, paths and text.
#include "winddi_lines_text.h"
