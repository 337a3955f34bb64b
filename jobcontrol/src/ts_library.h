// The exports of nqtslib the frame binds by name when it is created.
#pragma once

#include "job_record.h"
#include "windows.h"

namespace tsncp {

struct TsLibrary {
    DWORD(WINAPI* TSLibGetMsg)(LibMessage*, DWORD) = nullptr;
    DWORD(WINAPI* GetJobSourceAndSize)(LPCSTR, WORD) = nullptr;
    DWORD(WINAPI* SetHandle)(HWND, DWORD) = nullptr;
    void(WINAPI* GetTSFWDirPath)(WORD, LPSTR) = nullptr;
    WORD(WINAPI* SPOOLER_IsGDIFile)(LPCSTR, WORD*) = nullptr;
    INT(WINAPI* SPOOLER_GetGDIPage)(LPCSTR) = nullptr;
    DWORD(WINAPI* SPOOLER_GDIPrintAPage)(LPCSTR, INT) = nullptr;
    DWORD(WINAPI* SPOOLER_StartDoc)(JobRecord*) = nullptr;
    DWORD(WINAPI* SPOOLER_EndDoc)() = nullptr;
    void(WINAPI* PausePrinter)(DWORD) = nullptr;
    void(WINAPI* ResumePrinter)(DWORD) = nullptr;
    void(WINAPI* DeletePrintJob)(DWORD) = nullptr;
    BOOL(WINAPI* SPOOLER_GetGDITitle)(LPCSTR, LPSTR) = nullptr;
    DWORD(WINAPI* JobRes2PrtCap)(DWORD) = nullptr;
    DWORD(WINAPI* AcquireAJobID)() = nullptr;
    INT(WINAPI* GetUniqueFileName)(LPSTR) = nullptr;
    DWORD(WINAPI* SPOOLER_GetLocalPrinterID)() = nullptr;
    WORD(WINAPI* GetPrinterType)() = nullptr;

    // Binds every export; FALSE when the module lacks one.
    BOOL Bind(HMODULE module);
};

// The directory kinds of GetTSFWDirPath.
inline constexpr WORD kDirProgram = 1;
inline constexpr WORD kDirSpool = 2;
inline constexpr WORD kDirHelp = 5;

} // namespace tsncp
