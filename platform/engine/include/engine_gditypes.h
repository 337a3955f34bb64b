// GDI records that the driver interface carries (DEVINFO's fonts). They belong
// with the GDI stand-in's types; until it offers them they live here, guarded
// so that one definition wins.
#pragma once

#include "wintypes.h"

#ifndef TS_HAVE_LOGFONTW
#define TS_HAVE_LOGFONTW
#define LF_FACESIZE 32

struct LOGFONTW {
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
    WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW* PLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92);
#endif

#ifndef FW_NORMAL
#define FW_NORMAL 400
#define FW_BOLD 700
#endif
#ifndef ANSI_CHARSET
#define ANSI_CHARSET 0
#endif
#ifndef OUT_DEFAULT_PRECIS
#define OUT_DEFAULT_PRECIS 0
#endif
#ifndef CLIP_STROKE_PRECIS
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_STROKE_PRECIS 2
#endif
#ifndef PROOF_QUALITY
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#endif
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
