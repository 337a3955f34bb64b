// CSunkenPanel: a white rectangle with a sunken three-dimensional border.
#pragma once

#include "subclassed_control.h"

class CSunkenPanel : public SubclassedControl {
  protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void Paint();
};
