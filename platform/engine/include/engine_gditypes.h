// GDI records that the driver interface carries (DEVINFO's fonts); the font
// record itself is the one of the base types, which GDI shares.
#pragma once

#include "wintypes.h"

#include "logfont.h"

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
