// Image lists: pictures of one size in a list, each with a mask (a set bit
// is transparent) when the list has ILC_MASK, drawn normally, transparently,
// as their mask, blended, or with one of fifteen overlay images on top.
#pragma once

#include "commctrl_notify.h"
#include "wingdi.h"

typedef struct TsImageList* HIMAGELIST;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_MASK 0x0010
#define ILD_IMAGE 0x0020
#define ILD_BLEND25 0x0002
#define ILD_BLEND50 0x0004
#define ILD_OVERLAYMASK 0x0F00
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define INDEXTOOVERLAYMASK(i) ((i) << 8)

extern "C" {
HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
// Adds the pictures of a bitmap as wide as a number of images; the mask
// bitmap (white: transparent) may be NULL. The index of the first, or -1.
int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The mask from a colour: every pixel of that colour is transparent.
int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour);
BOOL WINAPI ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
BOOL WINAPI ImageList_Remove(HIMAGELIST list, int index); // -1: all
int WINAPI ImageList_GetImageCount(HIMAGELIST list);
BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST list);
// Makes image the overlay 1 to 15, drawn over a picture with INDEXTOOVERLAYMASK.
BOOL WINAPI ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// dx, dy 0: the whole picture; background CLR_NONE: transparent, CLR_DEFAULT:
// the list's own; foreground CLR_DEFAULT: the highlight colour of a blend.
BOOL WINAPI ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                             COLORREF background, COLORREF foreground, UINT style);
// A list of cx-wide images from a bitmap of the module; maskColour CLR_NONE: no mask.
HIMAGELIST WINAPI ImageList_LoadBitmapA(HINSTANCE module, LPCSTR bitmap, int cx, int grow,
                                        COLORREF maskColour);
HIMAGELIST WINAPI ImageList_LoadBitmapW(HINSTANCE module, LPCWSTR bitmap, int cx, int grow,
                                        COLORREF maskColour);
}
#define ImageList_LoadBitmap ImageList_LoadBitmapA
