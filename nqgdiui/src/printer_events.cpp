// DrvUpgradePrinter and DrvPrinterEvent: the queue's stored defaults and the
// forms at driver upgrade and queue creation, and the cache refresh.
#include "printer_events.h"

#include "driver_ui_records.h"
#include "devmode_storage.h"
#include "paper_tables.h"
#include "process_state.h"
#include "spooler_forms.h"

#include <memory>
#include <new>

using namespace nqgdiui;

namespace {

// The printer's default settings into its printer data, "DevFlag" 0.
BOOL WriteDefaultSettings(HANDLE printer, bool upgradeForms) {
    std::unique_ptr<DriverDevmode> dm(new (std::nothrow) DriverDevmode{});
    if (!dm)
        return FALSE;
    // FALSE asks for tables read afresh instead of the shared block. The call also fills the
    // private defaults that are written below.
    PaperTables* tables = LoadPaperTables(printer, dm.get(), FALSE);
    if (tables == nullptr)
        return FALSE;
    BOOL data, flag;
    {
        // Taken only after LoadPaperTables and dropped before ReleasePaperTables, because both
        // lock the same non-recursive mutex and would otherwise deadlock.
        std::lock_guard<std::mutex> hold(UiLock());
        if (upgradeForms)
            UpgradeDriverForms(printer, *tables);
        data = WriteDevmodeData(printer, &dm->dmPrivate, PDM_DRIVER_EXTRA);
        flag = WriteDevFlag(printer, 0);
    }
    ReleasePaperTables(tables);
    return data || flag;
}

using PFN_RevertToPrinterSelf = HANDLE(WINAPI*)();
using PFN_ImpersonatePrinterClient = BOOL(WINAPI*)(HANDLE);

BOOL RefreshCache(LPWSTR printerName) {
    HMODULE spoolss = LoadLibraryA("spoolss.dll");
    if (spoolss == nullptr)
        return FALSE;
    auto revert =
        reinterpret_cast<PFN_RevertToPrinterSelf>(GetProcAddress(spoolss, "RevertToPrinterSelf"));
    auto impersonate = reinterpret_cast<PFN_ImpersonatePrinterClient>(
        GetProcAddress(spoolss, "ImpersonatePrinterClient"));
    if (revert == nullptr || impersonate == nullptr) {
        FreeLibrary(spoolss);
        return FALSE;
    }
    // Drops the client's identity, so the queue is opened as the spooler itself. The token is
    // needed to go back to the client.
    HANDLE token = revert();
    HANDLE printer = nullptr;
    if (OpenPrinterW(printerName, &printer, nullptr)) {
        std::unique_ptr<DriverDevmode> dm(new (std::nothrow) DriverDevmode{});
        // Loaded for its side effects: the process paths, the help copy and, if the cache has no
        // users, a fresh cached block that outlives this release. A failed load gives null, which
        // the release accepts.
        if (dm)
            ReleasePaperTables(LoadPaperTables(printer, dm.get(), FALSE));
        ClosePrinter(printer);
    }
    // Has to run whether or not the queue opened, or the thread would return to the spooler
    // without the client's identity.
    impersonate(token);
    FreeLibrary(spoolss);
    return TRUE;
}

HANDLE OpenWithAllAccess(LPWSTR name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    // A null name would open the print server instead of a queue, so it is refused first.
    if (name == nullptr || !OpenPrinterW(name, &printer, &defaults))
        return nullptr;
    return printer;
}

} // namespace

extern "C" {

BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo) {
    auto* info = reinterpret_cast<DRIVER_UPGRADE_INFO_1W*>(pDriverUpgradeInfo);
    // Only level 1 is understood. Another level, a missing record and a queue that does not open
    // all end in ERROR_INVALID_PARAMETER.
    HANDLE printer =
        (Level == 1 && info != nullptr) ? OpenWithAllAccess(info->pPrinterName) : nullptr;
    if (printer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BOOL ok = WriteDefaultSettings(printer, true);
    ClosePrinter(printer);
    return ok;
}

BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD, LPARAM) {
    switch (DriverEvent) {
    case PRINTER_EVENT_INITIALIZE: {
        HANDLE printer = OpenWithAllAccess(pPrinterName);
        if (printer == nullptr)
            return FALSE;
        // The result is not passed on: the event fails only when the queue cannot be opened. The
        // forms are left alone here, unlike at an upgrade.
        WriteDefaultSettings(printer, false);
        ClosePrinter(printer);
        return TRUE;
    }
    case PRINTER_EVENT_CACHE_REFRESH:
        return RefreshCache(pPrinterName);
    default:
        return TRUE;
    }
}

} // extern "C"
