// Opening printers, and what they and their drivers are.
#include "default_devmode.h"
#include "printer_handles.h"
#include "printer_store.h"
#include "record_buffer.h"

#include <algorithm>

using namespace tsspooler;

namespace {

std::u16string Text(LPCWSTR p) {
    return p ? std::u16string(p) : std::u16string();
}

// The handle's queue for a call that answers only level 2.
std::optional<Queue> QueueForLevel2(HANDLE hPrinter, DWORD level) {
    auto queue = QueueOf(hPrinter);
    // A bad handle or missing queue is reported before a wrong level, because the level is checked
    // only once the queue is found.
    if (queue && level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return std::nullopt;
    }
    return queue;
}

} // namespace

BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
    if (phPrinter == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phPrinter = nullptr;
    // A null name takes the same path as an unknown queue and ends in ERROR_INVALID_PRINTER_NAME.
    auto queue = pPrinterName ? ReadQueue(pPrinterName) : std::nullopt;
    if (!queue) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    PrinterHandle printer;
    // QueueOf looks the queue up by this name on later calls, so the record's own name is kept
    // here.
    printer.queue = queue->name;
    if (pDefault != nullptr) {
        // Zero means no particular request and leaves PRINTER_ACCESS_USE. SetPrinterDataW later
        // tests this mask for PRINTER_ACCESS_ADMINISTER.
        if (pDefault->DesiredAccess != 0)
            printer.access = pDefault->DesiredAccess;
        if (pDefault->pDevMode != nullptr) {
            // The handle outlives this call, so it needs its own copy of the caller's DEVMODE. One
            // that CopyDevmode rejects fails the open, with *phPrinter already null.
            auto copy = CopyDevmode(pDefault->pDevMode);
            if (!copy) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            printer.devmode = std::move(*copy);
        }
        printer.datatype = Text(pDefault->pDatatype);
    }
    *phPrinter = AddPrinterHandle(std::move(printer));
    return *phPrinter != nullptr;
}

BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPVOID /*pDefault*/) {
    // OpenPrinterW gets the null name too, so that its checks set the error and clear *phPrinter.
    if (pPrinterName == nullptr)
        return OpenPrinterW(nullptr, phPrinter, nullptr);
    WCHAR wide[256];
    // The length of -1 converts the terminator as well, so at most 255 UTF-16 units of name fit.
    // ReadQueue refuses names above 220, so no acceptable name is lost to the buffer size.
    if (MultiByteToWideChar(CP_UTF8, 0, pPrinterName, -1, wide, 256) == 0) {
        if (phPrinter != nullptr)
            *phPrinter = nullptr;
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    return OpenPrinterW(wide, phPrinter, nullptr);
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
    // RemovePrinterHandle sets no error itself. Closing the same handle twice fails the second
    // time, since its slot is then empty.
    if (!RemovePrinterHandle(hPrinter)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                        LPDWORD pcbNeeded) {
    auto queue = QueueForLevel2(hPrinter, Level);
    if (!queue)
        return FALSE;
    // FillRecords runs the lambda twice, once to size and once to write. Queue and DEVMODE are
    // fetched before that, so both passes see the same data and the measured size holds for the
    // write.
    const std::vector<BYTE> devmode = QueueDevmode(*queue);
    return FillRecords(pPrinter, cbBuf, pcbNeeded, sizeof(PRINTER_INFO_2W),
                       [&](RecordBuffer& b) {
                           PRINTER_INFO_2W info{};
                           info.pPrinterName = b.String(queue->name);
                           // Fields without a stored value point to an empty string, not null, and
                           // each takes 2 bytes for its terminator.
                           info.pShareName = b.String(u"");
                           info.pPortName = b.String(queue->port);
                           info.pDriverName = b.String(queue->driver);
                           info.pComment = b.String(u"");
                           info.pLocation = b.String(u"");
                           info.pDevMode = reinterpret_cast<DEVMODEW*>(b.Block(devmode));
                           info.pSepFile = b.String(u"");
                           info.pPrintProcessor = b.String(u"WinPrint");
                           info.pDatatype = b.String(queue->datatype);
                           info.pParameters = b.String(u"");
                           info.Attributes = queue->attributes;
                           info.Priority = 1;
                           // In the sizing pass the pointers in info are null and pPrinter may be
                           // null or too small, so the record is copied only in the writing pass.
                           if (b.Writing())
                               std::memcpy(pPrinter, &info, sizeof info);
                       });
}

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level,
                              LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded) {
    auto queue = QueueForLevel2(hPrinter, Level);
    if (!queue)
        return FALSE;
    // Null selects the one environment served here; any other text must match it exactly,
    // including case.
    if (pEnvironment != nullptr && std::u16string_view(pEnvironment) != kEnvironment) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return FALSE;
    }
    // A queue can name a driver that has no usable record, which is reported like an unknown
    // driver.
    auto driver = ReadDriver(queue->driver);
    if (!driver) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return FALSE;
    }
    return FillRecords(pDriverInfo, cbBuf, pcbNeeded, sizeof(DRIVER_INFO_2W),
                       [&](RecordBuffer& b) {
                           DRIVER_INFO_2W info{};
                           info.cVersion = driver->version;
                           info.pName = b.String(driver->name);
                           info.pEnvironment = b.String(kEnvironment);
                           // The record normally holds bare file names, which become full paths
                           // here; a name that already contains a separator or colon is returned
                           // unchanged.
                           info.pDriverPath = b.String(DriverFilePath(driver->driverFile));
                           info.pDataFile = b.String(DriverFilePath(driver->dataFile));
                           info.pConfigFile = b.String(DriverFilePath(driver->configFile));
                           if (b.Writing())
                               std::memcpy(pDriverInfo, &info, sizeof info);
                       });
}

// Registers a driver by writing its registry record; no files are copied. Adding a name that
// already exists overwrites that record's values.
BOOL WINAPI AddPrinterDriverW(LPWSTR /*pName*/, DWORD Level, LPBYTE pDriverInfo) {
    if (Level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(pDriverInfo);
    // A name and a driver path are required because ReadDriver finds no driver without them. The
    // data and configuration paths may be null and are then stored as empty strings.
    if (info == nullptr || info->pName == nullptr || *info->pName == 0 ||
        info->pDriverPath == nullptr || *info->pDriverPath == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The files are kept by their names; they live in the driver directory.
    auto bare = [](LPCWSTR path) {
        const std::u16string p = path ? std::u16string(path) : std::u16string();
        const auto cut = p.find_last_of(u"\\/");
        // C:\tmp\PS.DLL becomes PS.DLL, and a name without a separator is kept whole.
        return cut == std::u16string::npos ? p : p.substr(cut + 1);
    };
    // A level 2 record carries no help file, so helpFile stays empty.
    DriverEntry d;
    d.name = info->pName;
    d.version = info->cVersion;
    d.driverFile = bare(info->pDriverPath);
    d.dataFile = bare(info->pDataFile);
    d.configFile = bare(info->pConfigFile);
    // WriteDriver reports only success or failure, so this one error code stands for whatever the
    // registry refused.
    if (!WriteDriver(d)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
