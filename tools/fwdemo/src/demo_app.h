// CDemoApp: the demo's application: its one document template (document,
// frame, list view), the document of the command line (or a new one), and
// the about command. DemoLog lists which target handled each command.
#pragma once

#include <string>
#include <vector>

#include "tsframework.h"

std::vector<std::string>& DemoLog();

class CDemoApp : public CWinApp {
  public:
    CDemoApp() : CWinApp("FwDemo") {}
    BOOL InitInstance() override;
    void OnAbout();
    DECLARE_MESSAGE_MAP()
};
