// Exports of nqtslib that a dialog or command looks up by name just before
// each call (the frame binds the print road's exports once, ts_library.h).
#pragma once

#include "windows.h"

namespace tsncp {

// The program's library module (CTsncpApp::m_hTsLib), or nullptr.
HMODULE ProgramLibrary();

template <class Fn> Fn LibraryExport(const char* name) {
    HMODULE lib = ProgramLibrary();
    return lib != nullptr ? reinterpret_cast<Fn>(GetProcAddress(lib, name)) : nullptr;
}

DWORD QueryGdiJobSettings();
void StoreGdiJobSettings(DWORD word);
DWORD QueryAckSettings();
void StoreAckSettings(DWORD word);
void SetPowerSaving(int operation, int minutes);
// 0 when the library cannot be asked.
DWORD IdentifyPrinterModel();

} // namespace tsncp
