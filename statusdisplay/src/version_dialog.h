// CVersionDialog: dialog 1100 of the resource module with the product
// versions of NQGDI.INI in controls 200, 1013 and 1012.
#pragma once

#include "tsframework.h"

class CVersionDialog : public CDialog {
  public:
    explicit CVersionDialog(CWnd* parent = nullptr) : CDialog(1100, parent) {}
    BOOL OnInitDialog() override;

  protected:
    void DoDataExchange(CDataExchange*) override {}
};
