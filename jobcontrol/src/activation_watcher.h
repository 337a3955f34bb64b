// CActivationWatcher: the thread that brings the main window forward when a
// second start of the program signals the activation event.
#pragma once

#include "tsframework.h"

class CActivationWatcher : public CWinThread {
    DECLARE_DYNCREATE(CActivationWatcher)
  public:
    CActivationWatcher() = default;
    ~CActivationWatcher() override = default;
    // Holds the whole wait loop; answers FALSE, which ends the thread.
    BOOL InitInstance() override;
};
