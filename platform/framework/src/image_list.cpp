// CImageList: the handle's owner.
#include "fw_app.h"
#include "fw_imagelist.h"

// The held list is checked before the new one is created, because Attach would refuse the new list
// and leave it without an owner.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (m_hImageList != nullptr) {
        return FALSE;
    }
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

// cx is the width of one image, so a bitmap 64 pixels wide with cx 16 gives four images.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    if (m_hImageList != nullptr) {
        return FALSE;
    }
    return Attach(
        ImageList_LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), cx, grow, mask));
}

BOOL CImageList::Attach(HIMAGELIST list) {
    // A failed creation arrives here as null and becomes FALSE.
    if (list == nullptr || m_hImageList != nullptr) {
        return FALSE;
    }
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr) {
        return FALSE;
    }
    return ImageList_Destroy(Detach());
}
