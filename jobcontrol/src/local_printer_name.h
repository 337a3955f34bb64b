// The local print queue that uses the driver of the configured printer model.
#pragma once

#include <string>

#include "windows.h"

namespace tsncp {

// The driver named by NQGDI.INI [Printer] <model> is looked for among the
// queues of the registry, in their order: the first whose "Printer Driver"
// equals it exactly, whose "Name" holds no "\" (a connection to another
// computer) and whose key name holds no "," gives its "Name". FALSE when
// none does, or when the model names no driver.
BOOL FindLocalPrinterName(const char* iniPath, WORD model, std::string& name);

} // namespace tsncp
