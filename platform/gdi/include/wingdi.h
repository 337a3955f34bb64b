// The Win32 GDI functions of this system's programs: device contexts, pens,
// brushes, bitmaps, regions, palettes and fonts, and drawing on memory
// surfaces of 1 or 32 bits per pixel.
//
// Objects belong to the process that made them; a handle is a value of this
// process's tables (a bad or deleted handle fails, never faults). Bitmaps of
// LoadBitmap (the resource stand-in) are the same kind as those of
// CreateBitmap and CreateCompatibleBitmap to SelectObject, GetObject and
// DeleteObject.
//
// Drawing follows Windows' pixel rules: a rectangle covers its left and top
// edges but not its right and bottom ones, a line does not draw its last
// pixel, and everything is clipped to the surface and the DC's clip region.
// Coordinates are device pixels (MM_TEXT). On a 1-bit surface a colour is
// black or white by its brightness; a monochrome source pixel of 0 takes the
// text colour and of 1 the background colour.
#pragma once

#include "wintypes.h"

// ---- Records ---------------------------------------------------------------

#include "logfont.h"

struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60);

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

#ifndef TS_HAVE_BITMAPINFOHEADER
#define TS_HAVE_BITMAPINFOHEADER
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
#endif

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// ---- Constants ---------------------------------------------------------------

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F

// Brush styles and hatches.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Background modes, text alignment.
#define TRANSPARENT 1
#define OPAQUE 2
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// Binary raster operations of pens.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations (the operation code in bits 16-23).
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// DIBs.
#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// Region results and combine modes.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1)))

// GetDeviceCaps indexes and answers.
#ifndef DT_RASDISPLAY
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#endif
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// Font weights and character sets beyond those of the driver interface.
#ifndef FW_NORMAL
#define FW_NORMAL 400
#define FW_BOLD 700
#endif
#define FW_DONTCARE 0
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#ifndef ANSI_CHARSET
#define ANSI_CHARSET 0
#endif
#define DEFAULT_CHARSET 1
#ifndef VARIABLE_PITCH
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#endif
#ifndef FF_DONTCARE
#define FF_DONTCARE 0x00
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#endif

#define PALETTEINDEX(i)                                                                            \
    (static_cast<COLORREF>(0x01000000 | static_cast<DWORD>(static_cast<WORD>(i))))
#define GetRValue(rgb) (static_cast<BYTE>(rgb))
#define GetGValue(rgb) (static_cast<BYTE>(static_cast<WORD>(rgb) >> 8))
#define GetBValue(rgb) (static_cast<BYTE>((rgb) >> 16))

// ---- Device contexts ---------------------------------------------------------

// A memory DC compatible with hdc (NULL: the screen, 32 bits per pixel); it
// starts with a 1 x 1 monochrome bitmap selected, as on Windows.
HDC WINAPI CreateCompatibleDC(HDC hdc);
// A printer DC in a document drops its job first.
BOOL WINAPI DeleteDC(HDC hdc);
// A printer DC answers from its driver's GDIINFO.
int WINAPI GetDeviceCaps(HDC hdc, int index);
int WINAPI SaveDC(HDC hdc);
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);

// Pens, brushes, fonts, bitmaps (memory DCs only) and regions (a copy becomes
// the clip); the answer is the object selected before, NULL on failure.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
int WINAPI SetROP2(HDC hdc, int rop2);
int WINAPI GetROP2(HDC hdc);
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT position);

// ---- Objects -----------------------------------------------------------------

HGDIOBJ WINAPI GetStockObject(int index);
// Stock objects are never deleted (TRUE, nothing happens). An object that is
// still selected into a DC stays usable there until it is replaced.
BOOL WINAPI DeleteObject(HGDIOBJ h);
DWORD WINAPI GetObjectType(HGDIOBJ h);
// Fills a LOGPEN, LOGBRUSH, BITMAP, LOGFONTW/A or the palette's entry count (a
// WORD); with no buffer, answers the size it would write. 0 on failure.
int WINAPI GetObjectW(HGDIOBJ h, int size, LPVOID buffer);
int WINAPI GetObjectA(HGDIOBJ h, int size, LPVOID buffer);

HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color);
// The pattern is copied; an 8 x 8 or larger bitmap tiles from the DC's origin.
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);

// 1 or 32 bits per pixel (planes 1); bits, when given, are rows of whole
// 16-bit words as CreateBitmap takes them.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                            const void* bits);
// The format of the bitmap selected into hdc (a memory DC) or of the screen.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);

// The font object: its LOGFONT. Its face opens when text is first drawn or
// measured with it (see Text below).
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCWSTR face);
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR face);

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Surfaces here hold colours, not indexes: realising maps nothing (0).
UINT WINAPI RealizePalette(HDC hdc);

// ---- Regions and clipping ----------------------------------------------------

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
BOOL WINAPI SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int WINAPI OffsetRgn(HRGN rgn, int dx, int dy);
int WINAPI GetRgnBox(HRGN rgn, LPRECT box);
BOOL WINAPI PtInRegion(HRGN rgn, int x, int y);
BOOL WINAPI EqualRgn(HRGN a, HRGN b);
// A copy of rgn becomes the clip; NULL removes the clip.
int WINAPI SelectClipRgn(HDC hdc, HRGN rgn);
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The bounds of what can be drawn: the clip within the surface.
int WINAPI GetClipBox(HDC hdc, LPRECT box);
// 1 and a copy of the clip in rgn, 0 when the DC has no clip, -1 on error.
int WINAPI GetClipRgn(HDC hdc, HRGN rgn);

// ---- Drawing -----------------------------------------------------------------

BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                   DWORD rop);
BOOL WINAPI StretchBlt(HDC hdc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                       int srcWidth, int srcHeight, DWORD rop);
// A dotted frame drawn by inverting every other pixel; drawing it twice
// removes it.
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the surface or the clip.
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

// DIBs of 1, 4, 8, 24 or 32 bits, BI_RGB, DIB_RGB_COLORS. A header that does
// not describe a sound DIB, or a source rectangle outside it, fails (0) and
// draws nothing. Answers the number of scan lines drawn.
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                             int ySrc, UINT startScan, UINT scanLines, const void* bits,
                             const BITMAPINFO* info, UINT usage);
// Nearest-pixel stretching with SRCCOPY, SRCAND, SRCPAINT, SRCINVERT or
// NOTSRCCOPY; answers the number of scan lines of the source, 0 on failure.
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                         int ySrc, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop);

// ---- Printing ----------------------------------------------------------------

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
};

// StartDoc's failures.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// A printer DC of a spooler queue: driver "WINSPOOL" (without regard to
// case), device the queue's name. The queue's driver (its DRIVER_INFO_2) is
// loaded and enabled with the DEVMODE given, else the queue's; NULL when the
// queue is unknown (ERROR_INVALID_PRINTER_NAME), the driver cannot be loaded
// or refuses the device. Its drawing goes to the driver's hooked entry
// points, to the engine's own drawing where the driver has none or declines;
// a call neither can draw fails and draws nothing.
HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* devmode);
// The narrow forms: names in UTF-8, a narrow DEVMODE (ASCII names).
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* devmode);
// To the driver's DrvEscape; 0 for a DC that is not a printer's.
int WINAPI Escape(HDC hdc, int escape, int inSize, LPCSTR in, LPVOID out);
int WINAPI ExtEscape(HDC hdc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out);
// A job of the queue's port: its bytes go to the port monitor of "GDI1:".
// Answers the job's number, or SP_OUTOFDISK when the spool directory cannot
// take a job, SP_OUTOFMEMORY when the driver ran out of memory, SP_ERROR else.
int WINAPI StartDocW(HDC hdc, const DOCINFOW* info);
int WINAPI StartDocA(HDC hdc, const DOCINFOA* info);
int WINAPI StartPage(HDC hdc);
int WINAPI EndPage(HDC hdc);
// Ends the job; the queue's UI DLL is asked whether it may print
// (DevQueryPrintEx): a refused job is stored and held, never announced.
int WINAPI EndDoc(HDC hdc);
// Drops the job: nothing is stored.
int WINAPI AbortDoc(HDC hdc);

// ---- Text ------------------------------------------------------------------

// Faces come from the engine's font service (Helvetica, Arial and MS Sans
// Serif as the metric-compatible sans face; an unknown face falls back to a
// face that is always there). lfHeight < 0 is the em height, > 0 the cell
// height (ascent plus descent), 0 a cell of 16; weights from FW_SEMIBOLD up
// draw bold.
// TEXTMETRICW and TEXTMETRICA: their first, last, default and break
// characters are of the string's character type.
template <class Ch> struct TsTextMetric {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    Ch tmFirstChar;
    Ch tmLastChar;
    Ch tmDefaultChar;
    Ch tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
typedef TsTextMetric<WCHAR> TEXTMETRICW;
typedef TsTextMetric<BYTE> TEXTMETRICA;
typedef TEXTMETRICW* LPTEXTMETRICW;
typedef TEXTMETRICA* LPTEXTMETRICA;

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText's formats (a USER function; it draws with the DC's text).
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_SINGLELINE 0x0020
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400

// The string's cell: the sum of its advances by the font's cell height.
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
// Narrow strings are Latin-1.
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL WINAPI GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
BOOL WINAPI GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics);
// The string at (x, y) by the DC's text alignment (TA_UPDATECP: at the
// position, which moves past it), in the text colour, on the background
// colour when the background mode is OPAQUE. On a printer DC it is
// DrvTextOut with the font's glyphs (EngTextOut when the driver declines).
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
// ETO_OPAQUE fills rect with the background colour first; ETO_CLIPPED keeps
// the glyphs inside rect. dx (per-character advances) is not supported and
// must be NULL.
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                        UINT count, const INT* dx);
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx);
// Lines broken at line feeds (one line with DT_SINGLELINE), placed in rect by
// the format and clipped to it unless DT_NOCLIP; DT_CALCRECT sets rect to the
// text's size and draws nothing. Answers the text's height, 0 on failure.
int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);
int WINAPI DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);

#ifndef GetObject
#define GetObject GetObjectA
#define CreateFontIndirect CreateFontIndirectA
#define CreateFont CreateFontA
#define CreateDC CreateDCA
#define StartDoc StartDocA
#define DOCINFO DOCINFOA
#define TEXTMETRIC TEXTMETRICA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextMetrics GetTextMetricsA
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define DrawText DrawTextA
#endif
