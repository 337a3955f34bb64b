// Printer data: values of the queue's PrinterDriverData key.
#include "printer_handles.h"
#include "printer_store.h"
#include "winkernel.h"

using namespace tsspooler;

// Returns the error code itself. A caller may ask first with a null pData: it gets
// ERROR_MORE_DATA, with *pcbNeeded and *pType already set for the second call.
DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                             DWORD nSize, LPDWORD pcbNeeded) {
    // QueueOf leaves its reason in the last error, which becomes the return value.
    auto queue = QueueOf(hPrinter);
    if (!queue)
        return GetLastError();
    if (pValueName == nullptr || pcbNeeded == nullptr)
        return ERROR_INVALID_PARAMETER;
    RegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, queue->keyPath + u"\\" + kPrinterDataKey, KEY_READ) !=
        ERROR_SUCCESS)
        return ERROR_FILE_NOT_FOUND;
    DWORD size = 0, type = 0;
    LONG r = RegQueryValueExW(key.get(), pValueName, nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS)
        return static_cast<DWORD>(r);
    *pcbNeeded = size;
    if (pType != nullptr)
        *pType = type;
    if (pData == nullptr || nSize < size)
        return ERROR_MORE_DATA;
    // The registry takes the capacity in this variable and overwrites it with the byte count,
    // while *pcbNeeded keeps the size from the first query.
    DWORD got = nSize;
    r = RegQueryValueExW(key.get(), pValueName, nullptr, &type, pData, &got);
    return static_cast<DWORD>(r);
}

DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                             DWORD cbData) {
    // The access mask lives in the handle, so the handle is fetched here instead of going through
    // QueueOf.
    auto printer = FindPrinterHandle(hPrinter);
    if (!printer)
        return ERROR_INVALID_HANDLE;
    if (!(printer->access & PRINTER_ACCESS_ADMINISTER))
        return ERROR_ACCESS_DENIED;
    auto queue = ReadQueue(printer->queue);
    if (!queue)
        return ERROR_INVALID_PRINTER_NAME;
    // A null pData is accepted with a zero length, which stores an empty value.
    if (pValueName == nullptr || (pData == nullptr && cbData != 0))
        return ERROR_INVALID_PARAMETER;
    RegKey key;
    if (const LONG r = key.Create(HKEY_LOCAL_MACHINE, queue->keyPath + u"\\" + kPrinterDataKey);
        r != ERROR_SUCCESS)
        return static_cast<DWORD>(r);
    return static_cast<DWORD>(RegSetValueExW(key.get(), pValueName, 0, Type, pData, cbData));
}
