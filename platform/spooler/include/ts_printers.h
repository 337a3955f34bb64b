// The spooler's own calls around printers, for the GDI stand-in's printer
// DCs and for tests.
#pragma once

#include "winspool.h"

#include <string>

namespace tsspooler {

// Asks the queue's UI DLL (DevQueryPrintEx) whether a job with this DEVMODE
// may go to the printer. A refused job is to be held: the answer is false and
// *reason tells why; so is a DEVMODE whose sizes do not hold together. A
// queue whose UI DLL has no such check (no module, no export) prints.
bool QueryPrint(HANDLE hPrinter, const DEVMODEW* devmode, std::string* reason = nullptr);

} // namespace tsspooler
