// CSunkenPanel: a white rectangle with a sunken three-dimensional border.
#pragma once

#include "tsframework.h"

class CSunkenPanel : public CStatic {
  protected:
    LRESULT OnEraseBkgnd(WPARAM, LPARAM);
    LRESULT OnPaint(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
