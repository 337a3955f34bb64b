// Windows base types at their Windows widths, and the public DEVMODEW.
// LONG, DWORD and ULONG are 32-bit as on Windows; WCHAR is UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define APIENTRY
#define CALLBACK
#define STDCALL
#define FAR
#define NEAR
#define CONST const
#define VOID void
#define IN
#define OUT
#define OPTIONAL

// An int, so any nonzero value counts as true; test against FALSE or zero, because a result of 2
// would not equal TRUE.
typedef int BOOL;
typedef uint8_t BYTE;
// One byte where BOOL takes four, so swapping the two in a record moves the fields behind it.
typedef uint8_t BOOLEAN;
typedef char CHAR;
typedef unsigned char UCHAR;
// Stays at two bytes on platforms whose wchar_t has four. Wide literals therefore need the u
// prefix; an L literal does not convert.
typedef char16_t WCHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint16_t WORD;
typedef int32_t INT;
typedef uint32_t UINT;
// Built on int32_t because plain long is 64 bits wide on 64-bit Linux and would stretch the
// records below.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORDLONG;
typedef float FLOAT;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
// Signed and as wide as a pointer, so a pointer survives the round trip; a LONG would cut it in
// half on a 64-bit build.
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef WORD* PWORD;
typedef WORD* LPWORD;
typedef DWORD* PDWORD;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef ULONG* PULONG;
typedef BOOL* PBOOL;
typedef BOOL* LPBOOL;
typedef INT* LPINT;
typedef UINT* PUINT;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;

typedef CHAR* PSTR;
typedef CHAR* LPSTR;
typedef const CHAR* PCSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* PWSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* PCWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* PWCHAR;
// Generic text is narrow here, so LPTSTR and LPCTSTR point to char, while DEVMODE further down is
// still the wide record.
typedef CHAR TCHAR;
typedef LPSTR LPTSTR;
typedef LPCSTR LPCTSTR;

typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
// These three are plain void* like HANDLE, so the compiler does not notice when one is passed for
// another.
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HRSRC;

// Handles that the stand-ins give out as opaque values. A window handle
// carries a 32-bit desktop-wide id; records store that id, never a pointer.
#define TS_DECLARE_HANDLE(name)                                                                    \
    struct name##__ {                                                                              \
        int unused;                                                                                \
    };                                                                                             \
    typedef struct name##__* name

// Each handle points to a struct of its own, so passing an HDC where an HWND is wanted fails to
// compile.
TS_DECLARE_HANDLE(HWND);
TS_DECLARE_HANDLE(HINSTANCE);
TS_DECLARE_HANDLE(HKEY);
TS_DECLARE_HANDLE(HDC);
TS_DECLARE_HANDLE(HBITMAP);
TS_DECLARE_HANDLE(HICON);
// A type of its own here, not another name for HICON, so going from one to the other takes a cast.
TS_DECLARE_HANDLE(HCURSOR);
TS_DECLARE_HANDLE(HMENU);
TS_DECLARE_HANDLE(HACCEL);
TS_DECLARE_HANDLE(HBRUSH);
TS_DECLARE_HANDLE(HPEN);
TS_DECLARE_HANDLE(HFONT);
TS_DECLARE_HANDLE(HRGN);
TS_DECLARE_HANDLE(HPALETTE);
// Any GDI object, as SelectObject and DeleteObject take it (void*, so every
// GDI handle converts to it).
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;
typedef HKEY* PHKEY;

// Both message parameters are pointer-sized, since messages carry handles and addresses in them;
// WPARAM is unsigned and LPARAM signed.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;
typedef LONG HRESULT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
// Being nullptr, it does not convert to an integer; a DWORD or UINT argument needs a plain 0.
#define NULL nullptr
#endif

#define MAX_PATH 260
// All bits set, not null, so a null test does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// The result is unsigned: a coordinate of -1 packed in a word comes out as 65535 until it is cast
// to SHORT.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// The first argument becomes the low half. The high half is widened to DWORD before the shift, so
// that a top bit does not overflow a signed int. The result is signed, so a high half of 0x8000 or
// more makes it negative.
#define MAKELONG(a, b)                                                                             \
    (static_cast<LONG>(static_cast<WORD>(static_cast<DWORD_PTR>(a) & 0xffff) |                     \
                       (static_cast<DWORD>(static_cast<WORD>(static_cast<DWORD_PTR>(b) & 0xffff))  \
                        << 16)))
#define MAKEWORD(a, b)                                                                             \
    (static_cast<WORD>(static_cast<BYTE>(a) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// Carries a number in the pointer's value, so the result must not be dereferenced. Only the low 16
// bits survive: 70000 becomes 4464.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True for values below 0x10000, which includes a null pointer.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
// Red sits in the lowest byte and blue in the third, so RGB(1, 2, 3) is 0x030201. Each channel is
// cut to a byte, which turns 256 into 0.
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* PPOINT;
typedef POINT* LPPOINT;
typedef POINT POINTL;
typedef POINT* PPOINTL;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE SIZEL;
typedef SIZE* PSIZEL;
typedef SIZE* LPSIZE;

// By Win32 convention right and bottom lie just outside the area, so the width is right - left
// with no 1 added.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* PRECT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef RECT RECTL;
typedef RECT* PRECTL;

// Two 32-bit halves with 4-byte alignment. Combine them by shifting the high half up 32 bits
// instead of reading through a ULONGLONG pointer, which expects stricter alignment.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;
typedef FILETIME* PFILETIME;

// The day of the week, with Sunday as 0, stands between month and day, so a positional initialiser
// must account for it.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
typedef SYSTEMTIME* PSYSTEMTIME;

// The public part of a wide DEVMODE: 220 bytes, fields at their Windows offsets.
#define CCHDEVICENAME 32
// Counts characters, not bytes: each name array takes 64 bytes, terminator included.
#define CCHFORMNAME 32

// A driver's private data follows the public part, so a whole record spans dmSize + dmDriverExtra
// bytes, and copying sizeof(DEVMODEW) alone loses the private tail. A member holds a meaningful
// value when its bit is set in dmFields.
struct DEVMODEW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    // The printer and display views share the same 16 bytes, eight SHORTs against a POINTL and two
    // DWORDs. Writing dmPosition overwrites dmOrientation through dmPaperWidth.
    union {
        struct {
            SHORT dmOrientation;
            SHORT dmPaperSize;
            // Length and width are in tenths of a millimetre, so the long side of A4 is 2970.
            SHORT dmPaperLength;
            SHORT dmPaperWidth;
            SHORT dmScale;
            SHORT dmCopies;
            SHORT dmDefaultSource;
            // A negative value is one of the DMRES presets; a positive one is a resolution in dots
            // per inch.
            SHORT dmPrintQuality;
        };
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    WCHAR dmFormName[CCHFORMNAME];
    // Ends at offset 168, already a multiple of 4, so no padding comes before the DWORDs.
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    // Both names read offset 180; DM_DISPLAYFLAGS or DM_NUP in dmFields tells which one is meant.
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
typedef DEVMODEW* PDEVMODEW;
typedef DEVMODEW* LPDEVMODEW;
typedef DEVMODEW DEVMODE;
typedef DEVMODEW* PDEVMODE;
typedef DEVMODEW* LPDEVMODE;

// These checks stop the build when a type or member change shifts the layout; records exchanged as
// raw bytes would otherwise be misread without any error.
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);

// dmFields bits.
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_DUPLEX 0x00001000
#define DM_YRESOLUTION 0x00002000
#define DM_TTOPTION 0x00004000
#define DM_COLLATE 0x00008000
#define DM_FORMNAME 0x00010000
#define DM_LOGPIXELS 0x00020000
#define DM_BITSPERPEL 0x00040000
#define DM_PELSWIDTH 0x00080000
#define DM_PELSHEIGHT 0x00100000
#define DM_DISPLAYFLAGS 0x00200000
#define DM_NUP 0x00000040
#define DM_DISPLAYFREQUENCY 0x00400000
#define DM_ICMMETHOD 0x00800000
#define DM_ICMINTENT 0x01000000
#define DM_MEDIATYPE 0x02000000
#define DM_DITHERTYPE 0x04000000

// From here on the constants are values of single members, not bits: compare them with ==, and use
// the DM_ masks on dmFields only.
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B5 13
#define DMPAPER_ENV_10 20
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28
#define DMPAPER_ENV_B5 34
#define DMPAPER_ENV_MONARCH 37
// Drivers number their own paper sizes from here up, so code must expect values beyond the named
// ones.
#define DMPAPER_USER 256

#define DMBIN_UPPER 1
// Same value as DMBIN_UPPER, so one switch cannot have a case for both.
#define DMBIN_ONLYONE 1
#define DMBIN_LOWER 2
#define DMBIN_MIDDLE 3
#define DMBIN_MANUAL 4
#define DMBIN_ENVELOPE 5
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_TRACTOR 8
#define DMBIN_SMALLFMT 9
#define DMBIN_LARGEFMT 10
#define DMBIN_LARGECAPACITY 11
#define DMBIN_CASSETTE 14
#define DMBIN_FORMSOURCE 15
#define DMBIN_USER 256

// The presets are negative to keep them apart from real resolutions in dmPrintQuality.
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1
#define DMTT_BITMAP 1
#define DMTT_DOWNLOAD 2
#define DMTT_SUBDEV 3
