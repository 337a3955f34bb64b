// CStatusDisplayApp: the status display's start-up (one instance a desktop,
// the library, the port library and the resource module) and the clean-up.
#pragma once

#include "tsframework.h"

class CStatusDisplayApp : public CWinApp {
  public:
    CStatusDisplayApp() = default;
    BOOL InitInstance() override;
    int ExitInstance() override;

    HMODULE m_hResDll = nullptr;
    HMODULE m_hTsLib = nullptr;
    HMODULE m_hPortLib = nullptr;
    BOOL m_bStartedByUser = TRUE;

  private:
    // The window registered for the status display, brought forward; false when there is none.
    bool ActivateRunningInstance();
};
