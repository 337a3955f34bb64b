// DEVMODE versions, the version copy between two DEVMODEs of any size, the
// copy into a caller's output, and the export DrvConvertDevMode.
#pragma once

#include <windows.h>

#include "private_devmode.h"

namespace nqgdiui {

// By dmSize: 188 -> 0x320, 212 -> 0x400, 220 -> 0x401, another size its own
// dmSpecVersion; 0 for none or a public part too short to reach dmFields.
WORD GetDevmodeVersion(const DEVMODEW* dm);
// Copies the common public and private lengths of s over d, keeping d's
// sizes and driver version; the bytes copied, or -1 when either version is 0.
int CopyConvertDevmode(const DEVMODEW* s, DEVMODEW* d);
// The working DEVMODE into the caller's output, in the input's sizes where
// they are smaller; without an input the whole working DEVMODE.
BOOL CopyDevmodeToOutput(const DriverDevmode* working, const DEVMODEW* input, DEVMODEW* output);

} // namespace nqgdiui

#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

extern "C" BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut,
                                         PLONG pcbNeeded, DWORD fMode);
