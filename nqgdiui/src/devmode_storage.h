// Where the private DEVMODE is kept: the queue's printer data ("DevmodeData",
// "DevmodeDataSize", "DevFlag"), the UI data file NQGDIUI.DAT and the
// DEVMODE itself, and the rule by which a DEVMODE is the driver's own.
#pragma once

#include <windows.h>

#include "private_devmode.h"

#include <memory>

namespace nqgdiui {

struct PaperTables;

BOOL IsValidDriverDevmode(const DEVMODEW* dm);
// The private part of a DEVMODE that carries a whole one within its
// declared sizes, copied out; false when it has none.
bool ReadPrivatePart(const DEVMODEW* dm, PrivateDevmode* out);
void WritePrivatePart(DEVMODEW* dm, const PrivateDevmode& in);
// Every text field of the private part ends inside its field.
void TerminatePrivateStrings(PrivateDevmode& p);

// "DevFlag" 1 and a 1328-byte "DevmodeData": those settings replace the
// DEVMODE's private part and set its public fields; dmFields stays.
void ApplyStoredDevmodeData(HANDLE printer, DriverDevmode* dm);
std::unique_ptr<BYTE[]> ReadDevmodeData(HANDLE printer, DWORD* size);
BOOL WriteDevmodeData(HANDLE printer, const void* data, DWORD size);
BOOL ReadDevFlag(HANDLE printer, DWORD* value);
BOOL WriteDevFlag(HANDLE printer, DWORD value);

void SyncFormAndBin(DriverDevmode* dm, const PaperTables& tables);
// Syncs, lowers model 70's class 630 without DM_PRINTQUALITY, logs the
// "[UI]" lines and writes the private part as the UI data file: beside it
// and renamed over it, so a reader sees the old record or the new one. The
// DEVMODE must carry a whole private part; it is changed in place.
BOOL WriteUiDataFile(DEVMODEW* dm, const PaperTables& tables);

} // namespace nqgdiui
