// DrvDeviceCapabilities: the printer's papers, bins, resolutions and DEVMODE
// facts from the paper tables and the working DEVMODE.
#pragma once

#include <windows.h>

#include "paper_tables.h"

namespace nqgdiui {

WORD GetPaperCaps(const DriverDevmode& dm, const PaperTables& t, WORD* ids, WCHAR* names,
                  POINT* sizes);
WORD GetPaperExtent(POINT* out, const PaperTables& t, bool largest);
WORD GetBinNames(WCHAR* out, const PaperTables& t);
WORD GetBins(WORD* out, const PaperTables& t);
WORD GetResolutions(LONG* out, const PaperTables& t);

} // namespace nqgdiui

extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap,
                                              PVOID pOutput, DEVMODEW* pdm);
