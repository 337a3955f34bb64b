// The spooler's own calls around printers, for the GDI stand-in's printer
// DCs and for tests.
#pragma once

#include "winspool.h"

#include <string>

namespace tsspooler {

// Asks the queue's UI DLL (DevQueryPrintEx) whether a job with this DEVMODE
// may go to the printer. A refused job is held: the answer is false and
// *reason tells why (also when the UI DLL or its export is missing, which
// holds the job as well rather than sending it unchecked).
bool QueryPrint(HANDLE hPrinter, const DEVMODEW* devmode, std::string* reason = nullptr);

} // namespace tsspooler
