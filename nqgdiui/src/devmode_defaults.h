// The DEVMODE defaults: the private part from the string table of
// NQGDIRC.DLL, the public part, the printer's model code and the listed
// network ports.
#pragma once

#include <windows.h>

#include "private_devmode.h"

namespace nqgdiui {

struct PaperTables;

// dmSize 220, the private part zeroed and filled from the defaults, with
// dmOrientation, dmScale, dmCollate and dmCopies; also refreshes the
// process-wide directories and the file-dialog filter. A DEVMODE of none
// does nothing and succeeds; a missing default string fails.
BOOL LoadPrivateDefaults(HMODULE library, HANDLE printer, DriverDevmode* dm);
// The public defaults; the private part is left alone. TRUE.
BOOL InitPublicDevmode(DriverDevmode* dm, const WCHAR* deviceName, const PaperTables& tables,
                       bool a4);
int GetPrinterModelCode(HANDLE printer, HMODULE library);
BOOL IsListedNetPort(const WCHAR* portName);

// Program directory + the file name of string id, or empty when the file does
// not exist or the path does not fit the field; *ok false when the string is
// missing.
void DefaultFile(HMODULE library, UINT id, char (&field)[PDM_TEXT_CHARS], bool* ok);

// System directory + "\NQGDI.INI".
void NqgdiIniPath(char (&path)[MAX_PATH]);
// Existence by attributes alone, so a file held open elsewhere still counts.
BOOL FileExists(const char* path);

} // namespace nqgdiui
