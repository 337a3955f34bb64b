// The exports the spooler calls at driver upgrade and at queue events.
#pragma once

#include <windows.h>

extern "C" {
BOOL WINAPI DrvUpgradePrinter(DWORD Level, LPBYTE pDriverUpgradeInfo);
BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, INT DriverEvent, DWORD Flags, LPARAM lParam);
}
