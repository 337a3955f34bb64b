// The spooler's own calls around printers, for the GDI stand-in's printer
// DCs and for tests.
#pragma once

#include "winspool.h"

#include <optional>
#include <string>
#include <vector>

namespace tsspooler {

// Asks the queue's UI DLL (DevQueryPrintEx) whether a job with this DEVMODE
// may go to the printer. A refused job is to be held: the answer is false and
// *reason tells why; so is a DEVMODE whose sizes do not hold together. A
// queue whose UI DLL has no such check (no module, no export) prints.
bool QueryPrint(HANDLE hPrinter, const DEVMODEW* devmode, std::string* reason = nullptr);

// A narrow DEVMODE as a wide one and back: the names ASCII (other characters
// become '?'), every other field and the private part as they are, dmSize
// 64 bytes longer or shorter. nullopt for one whose sizes do not hold together.
std::optional<std::vector<BYTE>> WidenDevmode(const DEVMODEA* devmode);
std::optional<std::vector<BYTE>> NarrowDevmode(const DEVMODEW* devmode);

} // namespace tsspooler
