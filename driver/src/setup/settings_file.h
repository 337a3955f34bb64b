// The driver's reader of NQGDI.INI, working on a memory copy of the file, and
// the directories and temporary names derived from it.
#pragma once

#include "pdev.h"

namespace tsgdi {

inline constexpr ULONG kIniValueBytes = 256;

// Finds the section (brackets included) from *pos; on success *pos is at the
// first byte of 0x30 or above after it.
BOOL SearchSection(const char* text, ULONG cbText, ULONG* pos, const char* section);
// Next ch from *pos; *pos is at it. FALSE when none.
BOOL StringSearch(const char* text, ULONG cbText, ULONG* pos, char ch);
// Start of the key that ends at end: just after the last byte of '0' or below
// between *pos and end.
ULONG CheckKeyName(const char* text, ULONG* pos, ULONG end);

// TRUE when the key was found: its value (at most 255 bytes) is written to
// out at *pcchOut, *pcchOut advances by its length and a NUL follows. Absent
// with a default: the default is written instead and the result is FALSE.
// cbOut bounds everything written to out.
BOOL GetPrivateProfileString(const char* section, const char* key, const char* def,
                             const char* text, ULONG cbText, char* out, ULONG cbOut,
                             ULONG* pcchOut);
USHORT GetPrivateProfileInt(const char* section, const char* key, USHORT def, const char* text,
                            ULONG cbText);

// Loads a copy of the settings file into the PDEV and the section and key
// names of the string table (narrowed, 256 bytes each).
BOOL GetResourceData(PDEV* pdev, char* section, char* key, ULONG sectionId, ULONG keyId);
void FreeResourceData(PDEV* pdev);

// dwPrinterType = [Printer] PrinterModel, default 0; unchanged without the file.
void GetPrinterID(PDEV* pdev, ULONG sectionId, ULONG keyId);

// Directories of the PDEV.
void RemoveDataFileName(PDEV* pdev);
void GetGdiTempSpoolFileDir(PDEV* pdev);
void ProcessGdiSpoolPath(PDEV* pdev, BOOL bAppend);
void GetGdiFileDir(PDEV* pdev, ULONG sectionId, ULONG keyId);

// A temporary file path in dir from a template of the string table: three
// digits of usMilliseconds mod 256 at character pos, least significant first.
// The file is created at once and exclusively among the drivers that share
// the directory (under the spool semaphore): when a file of that number
// exists, the next number is taken. hModule is the driver's image.
enum class TempName {
    Created,    // the file was created for the caller, who removes it
    Unreserved, // the directory takes no new file: the first name, not created
    None,       // every number of the template is taken
};
TempName GetTempFileName(WCHAR* out, const WCHAR* dir, HANDLE hModule, ULONG templateId,
                         const ENG_TIME_FIELDS& time, ULONG pos);
// Removes the temporary files the PDEV created (flTempFiles).
void RemoveTempFiles(PDEV* pdev);

} // namespace tsgdi
