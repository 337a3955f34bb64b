// CImageList: an image list of the common controls owned by an object; the
// list goes when the object does (or with DeleteImageList), unless it was
// detached.
#pragma once

#include "commctrl.h"
#include "fw_object.h"

class CImageList : public CObject {
  public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Pictures cx wide from a bitmap of the resource module, mask the
    // transparent colour (CLR_NONE: none).
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(HBITMAP image, HBITMAP mask) { return ImageList_Add(m_hImageList, image, mask); }
    int Add(HBITMAP image, COLORREF mask) { return ImageList_AddMasked(m_hImageList, image, mask); }
    BOOL Replace(int index, HBITMAP image, HBITMAP mask) {
        return ImageList_Replace(m_hImageList, index, image, mask);
    }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    COLORREF SetBkColor(COLORREF colour) { return ImageList_SetBkColor(m_hImageList, colour); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL SetOverlayImage(int image, int overlay) {
        return ImageList_SetOverlayImage(m_hImageList, image, overlay);
    }
    BOOL Draw(HDC dc, int image, POINT at, UINT style) {
        return ImageList_Draw(m_hImageList, image, dc, at.x, at.y, style);
    }
    BOOL DrawEx(HDC dc, int image, POINT at, SIZE size, COLORREF background, COLORREF foreground,
                UINT style) {
        return ImageList_DrawEx(m_hImageList, image, dc, at.x, at.y, size.cx, size.cy, background,
                                foreground, style);
    }
};
