/*
 * Carries the private part of a DEVMODE to and from the queue's printer data, and out to a file.
 * It is handled as one flat block that starts dmSize bytes into the DEVMODE, so the layout of
 * PrivateDevmode is also the stored format. On the way in, ApplyStoredDevmodeData copies private
 * values to the public fields; on the way out, WriteUiDataFile first brings the private paper and
 * bin in line with the public ones. Data and DevFlag are written by separate calls, and stored
 * data is applied only while the flag is 1.
 */
#include "devmode_storage.h"

#include "paper_tables.h"
#include "text_copy.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace nqgdiui {
namespace {

// The smallest public part that reaches dmFields.
constexpr WORD MIN_PUBLIC_SIZE = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

// A value of another type or size yields ERROR_INVALID_DATA although the spooler reported success,
// and *value is written only when the result is ERROR_SUCCESS.
DWORD ReadDword(HANDLE printer, const char16_t* name, DWORD* value) {
    DWORD type = 0, needed = 0, v = 0;
    const DWORD rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type,
                                     reinterpret_cast<LPBYTE>(&v), sizeof v, &needed);
    if (rc == ERROR_SUCCESS && type == REG_DWORD && needed == sizeof v)
        *value = v;
    else if (rc == ERROR_SUCCESS)
        return ERROR_INVALID_DATA;
    return rc;
}

BOOL WriteDword(HANDLE printer, const char16_t* name, DWORD value) {
    return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD,
                           reinterpret_cast<LPBYTE>(&value), sizeof value) == ERROR_SUCCESS;
}

void DebugLine(const char* text) {
    WCHAR wide[160];
    AnsiToWide(wide, text, 160);
    OutputDebugStringW(wide);
}

// Takes the array by reference, so the size is that of the field itself. Shorter text is
// unaffected; text that fills the field loses its last character.
template <size_t N> void Terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

} // namespace

// Sizes and versions must match exactly, so a DEVMODE with a larger private part is refused as
// well.
BOOL IsValidDriverDevmode(const DEVMODEW* dm) {
    return dm != nullptr && dm->dmDeviceName[0] != 0 && dm->dmFields != 0 &&
           dm->dmSize == PDM_PUBLIC_SIZE && dm->dmDriverExtra == PDM_DRIVER_EXTRA &&
           dm->dmDriverVersion == PDM_DRIVER_VERSION && dm->dmSpecVersion == PDM_SPEC_VERSION;
}

// The private part begins at dmSize and not at sizeof(DEVMODEW), so with a dmSize of 188 it is
// read from byte 188. A longer private part is accepted and its tail ignored. Only the declared
// sizes are checked; the caller answers for the buffer being that long. *out stays untouched on
// false.
bool ReadPrivatePart(const DEVMODEW* dm, PrivateDevmode* out) {
    if (dm == nullptr || dm->dmSize < MIN_PUBLIC_SIZE || dm->dmDriverExtra < PDM_DRIVER_EXTRA)
        return false;
    std::memcpy(out, reinterpret_cast<const BYTE*>(dm) + dm->dmSize, sizeof *out);
    return true;
}

// Checks nothing, so the DEVMODE must have passed ReadPrivatePart first, as it does in
// WriteUiDataFile.
void WritePrivatePart(DEVMODEW* dm, const PrivateDevmode& in) {
    std::memcpy(reinterpret_cast<BYTE*>(dm) + dm->dmSize, &in, sizeof in);
}

void TerminatePrivateStrings(PrivateDevmode& p) {
    Terminate(p.szJobText);
    Terminate(p.szCoverFile);
    Terminate(p.szTrailerFile);
    Terminate(p.szOverlayFile);
    Terminate(p.szReserved1158);
    Terminate(p.szDocName);
}

std::unique_ptr<BYTE[]> ReadDevmodeData(HANDLE printer, DWORD* size) {
    *size = 0;
    DWORD type = 0, needed = 0;
    // The first call passes no buffer and only learns the size; ERROR_MORE_DATA is its expected
    // answer. More than 1 MiB is refused before anything is allocated.
    const DWORD rc =
        GetPrinterDataW(printer, const_cast<LPWSTR>(u"DevmodeData"), &type, nullptr, 0, &needed);
    if ((rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) || needed == 0 || needed > 0x100000)
        return nullptr;
    std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[needed]);
    if (!data)
        return nullptr;
    // The value may change between the two calls: if it grew, this one fails and the result is
    // null; if it shrank, needed is updated to the length really read.
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"DevmodeData"), &type, data.get(), needed,
                        &needed) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return nullptr;
    *size = needed;
    return data;
}

BOOL WriteDevmodeData(HANDLE printer, const void* data, DWORD size) {
    const bool a =
        SetPrinterDataW(printer, const_cast<LPWSTR>(u"DevmodeData"), REG_BINARY,
                        static_cast<LPBYTE>(const_cast<void*>(data)), size) == ERROR_SUCCESS;
    // The size is written even when the data could not be, and the result is TRUE only if both
    // succeeded.
    const bool b = WriteDword(printer, u"DevmodeDataSize", size) != FALSE;
    return a && b ? TRUE : FALSE;
}

BOOL ReadDevFlag(HANDLE printer, DWORD* value) {
    DWORD v = 0;
    if (ReadDword(printer, u"DevFlag", &v) != ERROR_SUCCESS)
        return FALSE;
    *value = v;
    return TRUE;
}

BOOL WriteDevFlag(HANDLE printer, DWORD value) {
    return WriteDword(printer, u"DevFlag", value);
}

void ApplyStoredDevmodeData(HANDLE printer, DriverDevmode* dm) {
    DWORD flag = 0;
    if (!ReadDevFlag(printer, &flag) || flag != 1)
        return;
    DWORD size = 0;
    auto data = ReadDevmodeData(printer, &size);
    // The block is copied whole into PrivateDevmode, so any other size is ignored and the DEVMODE
    // stays as it was.
    if (!data || size != PDM_DRIVER_EXTRA)
        return;
    PrivateDevmode& p = dm->dmPrivate;
    std::memcpy(&p, data.get(), sizeof p);
    TerminatePrivateStrings(p);
    DEVMODEW& d = dm->dmPublic;
    // The reverse of SyncFormAndBin: the stored paper and bin records supply the public numbers.
    d.dmPaperSize = static_cast<SHORT>(p.CurrentPaper.paperId);
    d.dmDefaultSource = static_cast<SHORT>(p.CurrentBin.binId);
    d.dmOrientation = p.bLsOrientation != 0 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    d.dmScale = static_cast<SHORT>(p.wScale);
    d.dmCopies = static_cast<SHORT>(p.dwCopies);
    d.dmPrintQuality = static_cast<SHORT>(p.wRenderDpi);
}

// A paper or bin that the tables do not list keeps its earlier record. Of several bins with the
// same id the first is taken.
void SyncFormAndBin(DriverDevmode* dm, const PaperTables& t) {
    if (const PaperRecord* paper = FindPaperRow(t, dm->dmPublic.dmPaperSize))
        dm->dmPrivate.CurrentPaper = *paper;
    for (const BinRecord& bin : t.bins) {
        if (bin.binId == dm->dmPublic.dmDefaultSource) {
            dm->dmPrivate.CurrentBin = bin;
            break;
        }
    }
}

BOOL WriteUiDataFile(DEVMODEW* dm, const PaperTables& t) {
    // A larger public part would run past work.dmPublic; a smaller one leaves the rest of it zero.
    if (dm == nullptr || dm->dmSize > PDM_PUBLIC_SIZE)
        return FALSE;
    DriverDevmode work{};
    std::memcpy(&work.dmPublic, dm, dm->dmSize);
    if (!ReadPrivatePart(dm, &work.dmPrivate))
        return FALSE;
    SyncFormAndBin(&work, t);
    PrivateDevmode& p = work.dmPrivate;
    // 630 is lowered to 300 and the flag records it. The flag speaks for this call alone: a later
    // call on the same DEVMODE finds 300 and clears it.
    if (p.dwPrinterType == 70 && p.wResolution == 630 &&
        (work.dmPublic.dmFields & DM_PRINTQUALITY) == 0) {
        p.wResolution = 300;
        p.wPrinterDpi = 300;
        p.dwFlags |= PDM_FLAG_LOWERED_630;
    } else {
        p.dwFlags &= ~PDM_FLAG_LOWERED_630;
    }
    // The caller's DEVMODE is updated before the file is written, so it keeps the changes even
    // when the function then returns FALSE.
    WritePrivatePart(dm, p);

    char line[160];
    std::snprintf(line, sizeof line, "[UI]dmPrintQuality=[%d], dmYResolution=[%d]\n",
                  work.dmPublic.dmPrintQuality, work.dmPublic.dmYResolution);
    DebugLine(line);
    std::snprintf(line, sizeof line,
                  "[UI]bLsOrientation=[%d], dwCopies=[%d], wScale=[%d], wCollate=[%d]\n",
                  static_cast<int>(p.bLsOrientation), p.dwCopies, p.wScale, p.wCollate);
    DebugLine(line);
    std::snprintf(line, sizeof line, "[UI]dwPrinterType=[%d], dwPrivDATA=[%ld], dwFlags=[%lx]\n",
                  p.dwPrinterType, static_cast<long>(p.dwPrivDATA),
                  static_cast<unsigned long>(p.dwFlags));
    DebugLine(line);

    // Written whole beside the file, then renamed over it.
    char target[MAX_PATH], beside[MAX_PATH + 32];
    WideToAnsi(target, t.uiDataFile, MAX_PATH);
    // Process and thread id keep two writers from sharing a temporary file, and the same directory
    // keeps the rename on one volume. The suffix takes at most 22 characters, within the 32 added
    // to the buffer.
    std::snprintf(beside, sizeof beside, "%s.%lx-%lx.new", target,
                  static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetCurrentThreadId()));
    HANDLE file = CreateFileA(beside, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written = 0;
    // WriteFile can succeed with fewer bytes than asked, so the count is checked too.
    const BOOL ok = WriteFile(file, &p, sizeof p, &written, nullptr) && written == sizeof p;
    // The handle does not share delete access, so the rename would fail while it is open.
    CloseHandle(file);
    if (!ok || !MoveFileExA(beside, target, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(beside);
        return FALSE;
    }
    return TRUE;
}

} // namespace nqgdiui
