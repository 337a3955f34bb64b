/*
 * Fetches a queue's printer or driver record by asking the spooler twice, first for the size and
 * then for the data.
 */
#include "printer_info.h"

#include <new>

namespace nqgdiui {
namespace {

template <class T, class Call> InfoBlock<T> Query(Call call) {
    DWORD needed = 0;
    // The first call is meant to fail for lack of room; any other outcome gives none.
    if (call(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return nullptr;
    void* block = ::operator new(needed, std::nothrow);
    if (block == nullptr)
        return nullptr;
    // Takes ownership before the second call, so a failure there frees the block.
    InfoBlock<T> owned(static_cast<T*>(block));
    if (!call(static_cast<LPBYTE>(block), needed, &needed))
        return nullptr;
    return owned;
}

} // namespace

InfoBlock<PRINTER_INFO_2W> GetPrinterInfo(HANDLE printer) {
    return Query<PRINTER_INFO_2W>([&](LPBYTE b, DWORD n, DWORD* needed) {
        return GetPrinterW(printer, 2, b, n, needed) != FALSE;
    });
}

InfoBlock<DRIVER_INFO_2W> GetDriverInfo(HANDLE printer) {
    return Query<DRIVER_INFO_2W>([&](LPBYTE b, DWORD n, DWORD* needed) {
        return GetPrinterDriverW(printer, nullptr, 2, b, n, needed) != FALSE;
    });
}

bool StartsWithBackslashes(const WCHAR* s) {
    return s != nullptr && s[0] == u'\\' && s[1] == u'\\';
}

} // namespace nqgdiui
