// The library's exports the print loop calls, bound by name from NQTSLIB.DLL
// in the system directory.
#pragma once

#include "job_record.h"

#include <windows.h>

#include <string>

namespace tsprint {

struct Library {
    HMODULE module = nullptr;
    DWORD(WINAPI* SetHandle)(HWND, DWORD) = nullptr;
    DWORD(WINAPI* ResetHandle)(DWORD) = nullptr;
    HWND(WINAPI* GetHandle)(DWORD, SHORT, LPCSTR) = nullptr;
    DWORD(WINAPI* TSLibGetMsg)(LibMessage*, DWORD) = nullptr;
    void(WINAPI* GetTSFWDirPath)(WORD, LPSTR) = nullptr;
    WORD(WINAPI* SPOOLER_IsGDIFile)(LPCSTR, WORD*) = nullptr;
    BOOL(WINAPI* SPOOLER_GetGDITitle)(LPCSTR, LPSTR) = nullptr;
    INT(WINAPI* SPOOLER_GetGDIPage)(LPCSTR) = nullptr;
    DWORD(WINAPI* SPOOLER_GDIPrintAPage)(LPCSTR, INT) = nullptr;
    DWORD(WINAPI* SPOOLER_StartDoc)(JobRecord*) = nullptr;
    DWORD(WINAPI* SPOOLER_EndDoc)() = nullptr;
    DWORD(WINAPI* AcquireAJobID)() = nullptr;
    DWORD(WINAPI* JobRes2PrtCap)(DWORD) = nullptr;

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    // Loads the library and binds every export; false with *error set.
    bool Load(std::string* error);
    // The library's spool directory, a Windows path.
    std::string SpoolDirectory() const;
};

} // namespace tsprint
