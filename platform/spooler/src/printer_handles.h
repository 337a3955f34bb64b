// The process's open printers.
#pragma once

#include "winspool.h"

#include <optional>
#include <string>
#include <vector>

namespace tsspooler {

struct PrinterHandle {
    std::u16string queue; // the queue's name as the store keeps it
    DWORD access = PRINTER_ACCESS_USE;
    std::vector<BYTE> devmode; // of the defaults given to OpenPrinter
    std::u16string datatype;
};

// A new handle (never NULL while the table has room).
HANDLE AddPrinterHandle(PrinterHandle printer);
// A copy of what the handle holds; nullopt (with ERROR_INVALID_HANDLE) for a
// bad or closed handle.
std::optional<PrinterHandle> FindPrinterHandle(HANDLE h);
bool RemovePrinterHandle(HANDLE h);

// The handle's queue, with the error set for a bad handle or a queue gone.
struct Queue;
std::optional<Queue> QueueOf(HANDLE h);

} // namespace tsspooler
