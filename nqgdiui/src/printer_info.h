// The queue's PRINTER_INFO_2 and DRIVER_INFO_2, each in a block of its own.
#pragma once

#include <windows.h>

#include <memory>

namespace nqgdiui {

struct FreeBlock {
    void operator()(void* p) const { ::operator delete(p); }
};
template <class T> using InfoBlock = std::unique_ptr<T, FreeBlock>;

// Sized by a first call that fails with ERROR_INSUFFICIENT_BUFFER; none on failure.
InfoBlock<PRINTER_INFO_2W> GetPrinterInfo(HANDLE printer);
InfoBlock<DRIVER_INFO_2W> GetDriverInfo(HANDLE printer);

bool StartsWithBackslashes(const WCHAR* s);

} // namespace nqgdiui
