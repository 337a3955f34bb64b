// CPictureStatic: a static that paints one bitmap of the resource module
// from its top-left corner over its whole client area.
#pragma once

#include "subclassed_control.h"
#include "wintypes.h"

class CPictureStatic : public SubclassedControl {
  public:
    ~CPictureStatic() override;
    // Drops the current bitmap and loads bitmap id (none when it is missing);
    // the whole control is repainted.
    void SetBitmap(HMODULE resources, int id);
    int BitmapId() const { return m_bitmapId; }

  protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Paint();
    HBITMAP m_bitmap = nullptr;
    int m_bitmapId = 0;
};
