// Binding of the compression library NQSQUZ.DLL.
#pragma once

#include "pdev.h"

namespace tsgdi {

BOOL LoadSquz(PDEV* pdev);
BOOL GetSquzProcAddr(PDEV* pdev);
void UnloadDLL(PDEV* pdev);

} // namespace tsgdi
