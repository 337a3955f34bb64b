// One opening of a property sheet, or one call of the no-UI path: the
// working DEVMODE and what the sheet holds, in a private heap of its own.
#pragma once

#include <windows.h>

#include "driver_ui_records.h"
#include "paper_tables.h"

namespace nqgdiui {

struct UiSession {
    UiSession* self;
    BOOL mayChange;
    HANDLE printer;
    PaperTables* tables;
    HANDLE heap;
    PFNCOMPROPSHEET sheetCallback;
    HANDLE sheetHandle;
    WCHAR* driverName;
    DriverDevmode working;
    DOCUMENTPROPERTYHEADER* documentHeader;
    HMODULE resourceLibrary;
    HMODULE commonControls;
    HANDLE previewBitmap;
    UiSession* selfCheck;
};

UiSession* CreateUiSession(HANDLE printer, const DEVMODEW* callerDevmode);
// Frees both libraries, gives the tables back and destroys the heap.
void DestroyUiSession(UiSession* session);
bool IsValidUiSession(const UiSession* session);

// The environment bits of dwFlags from the queue.
DWORD QueueFlagBits(const PRINTER_INFO_2W& info);

} // namespace nqgdiui
