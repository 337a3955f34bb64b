// CPictureStatic: a static that paints one bitmap of the resource module
// from its top-left corner over its whole client area.
#pragma once

#include "tsframework.h"

class CPictureStatic : public CStatic {
  public:
    // Drops the current bitmap and loads bitmap id (none when it is missing);
    // the whole control is repainted.
    void SetBitmap(int id);
    int BitmapId() const { return m_bitmapId; }

  protected:
    LRESULT OnPaint(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

  private:
    CBitmap m_bitmap;
    int m_bitmapId = 0;
};
