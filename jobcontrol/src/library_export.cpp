/*
 * Wraps single exports of the library in plain functions that look the address up again on each
 * call, through ProgramLibrary and LibraryExport, and fall back to 0 or to doing nothing when it
 * is not found.
 */
#include "library_export.h"

#include "tsncp_app.h"

namespace tsncp {

HMODULE ProgramLibrary() {
    // The cast also gives nullptr while there is no application object, which LibraryExport then
    // passes on as a missing export.
    auto* app = dynamic_cast<CTsncpApp*>(AfxGetApp());
    return app != nullptr ? app->m_hTsLib : nullptr;
}

DWORD QueryGdiJobSettings() {
    auto fn = LibraryExport<DWORD(WINAPI*)(DWORD)>("QueryJobSettings");
    return fn != nullptr ? fn(3) : 0;
}

void StoreGdiJobSettings(DWORD word) {
    if (auto fn = LibraryExport<DWORD(WINAPI*)(DWORD, DWORD)>("SetJobSettings")) {
        fn(3, word);
    }
}

DWORD QueryAckSettings() {
    auto fn = LibraryExport<DWORD(WINAPI*)()>("GetPrtJobAckSettings");
    return fn != nullptr ? fn() : 0;
}

void StoreAckSettings(DWORD word) {
    if (auto fn = LibraryExport<BOOL(WINAPI*)(DWORD)>("SetPrtJobAckSettings")) {
        fn(word);
    }
}

void SetPowerSaving(int operation, int minutes) {
    if (auto fn = LibraryExport<INT(WINAPI*)(INT, INT)>("QuerySetPowerSavR")) {
        fn(operation, minutes);
    }
}

DWORD IdentifyPrinterModel() {
    auto fn = LibraryExport<DWORD(WINAPI*)()>("UpdatePrinterModel");
    return fn != nullptr ? fn() : 0;
}

} // namespace tsncp
