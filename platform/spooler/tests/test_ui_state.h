// What the test UI module records of the calls it gets, and how it answers.
#pragma once

#include "winspool.h"

struct TestUiState {
    char lastCall[32];
    int calls;
    HANDLE printer;
    WCHAR queue[64];   // the handle's queue, as GetPrinterW answers it inside the UI DLL
    WCHAR device[64];  // the device name given
    DEVMODEW devmode;  // the public part of the DEVMODE given
    bool hadDevmode;
    DWORD mode;
    WORD capability;
    // Answers.
    LONG devmodeSize;  // DrvDocumentProperties with fMode 0
    WORD extraWritten; // dmDriverExtra of the DEVMODE it writes
    BOOL refusePrint;  // DevQueryPrintEx answers FALSE
};

using PFN_TestUiState = TestUiState*(*)();
