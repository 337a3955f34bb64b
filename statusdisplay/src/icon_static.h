// The status icon 3201: an icon static (SS_ICON) that draws the icon it was
// given with STM_SETICON at its top-left corner on the panel's white.
#pragma once

#include "subclassed_control.h"

class IconStatic : public SubclassedControl {
  protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Paint();
};
