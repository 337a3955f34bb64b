/*
 * Copies DEVMODEs between layouts whose public and private parts differ in size. The sizes in the
 * destination's header choose the target layout, so callers fill in that header before
 * CopyConvertDevmode runs. CopyDevmodeToOutput picks the smaller layout of input and working
 * DEVMODE, while DrvConvertDevMode keeps the caller's layout, sets the 3.51 one or builds the
 * driver's defaults.
 */
#include "devmode_convert.h"

#include "devmode_defaults.h"
#include "paper_tables.h"
#include "printer_info.h"

#include <algorithm>
#include <cstring>

namespace nqgdiui {
namespace {

constexpr WORD MIN_PUBLIC_SIZE = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

// The driver's DEVMODE versions: current driver version and extra size, and
// those of the 3.51 driver.
constexpr WORD DRIVER_VERSION_351 = 0x350;
constexpr WORD DRIVER_EXTRA_351 = 112;
constexpr WORD PUBLIC_SIZE_351 = 188;
constexpr LONG SIZE_351 = PUBLIC_SIZE_351 + DRIVER_EXTRA_351;

} // namespace

// The three known public sizes decide the version whatever dmSpecVersion says; another size is
// taken at its word. Zero means unusable: a null pointer, a part too short to hold dmFields, or an
// unlisted size whose dmSpecVersion is zero.
WORD GetDevmodeVersion(const DEVMODEW* dm) {
    if (dm == nullptr)
        return 0;
    switch (dm->dmSize) {
    case 188:
        return 0x320;
    case 212:
        return 0x400;
    case 220:
        return 0x401;
    default:
        return dm->dmSize < MIN_PUBLIC_SIZE ? 0 : dm->dmSpecVersion;
    }
}

// Returns the number of bytes copied, or -1 if either header is unusable. Both parts are cut to
// the smaller side: 220 + 200 bytes into 188 + 112 copies 188 and 112, returning 300. When the
// source is smaller, the rest of the destination keeps its old bytes.
int CopyConvertDevmode(const DEVMODEW* s, DEVMODEW* d) {
    if (GetDevmodeVersion(s) == 0 || GetDevmodeVersion(d) == 0)
        return -1;
    // The public copy overwrites these header fields, so they are saved here and put back after
    // it.
    const WORD driverVersion = d->dmDriverVersion, size = d->dmSize, extra = d->dmDriverExtra;
    const WORD publicBytes = std::min(s->dmSize, d->dmSize);
    const WORD privateBytes = std::min(s->dmDriverExtra, d->dmDriverExtra);
    const WORD sourceSize = s->dmSize;
    std::memmove(d, s, publicBytes);
    d->dmDriverVersion = driverVersion;
    d->dmSize = size;
    d->dmDriverExtra = extra;
    // Needs the restored dmSize, because the version is worked out from it.
    d->dmSpecVersion = GetDevmodeVersion(d);
    // The private part starts right after the public part, at a different offset on each side when
    // the public sizes differ.
    std::memmove(reinterpret_cast<BYTE*>(d) + size, reinterpret_cast<const BYTE*>(s) + sourceSize,
                 privateBytes);
    return publicBytes + privateBytes;
}

BOOL CopyDevmodeToOutput(const DriverDevmode* working, const DEVMODEW* input, DEVMODEW* output) {
    if (output == nullptr)
        return FALSE;
    const DEVMODEW& w = working->dmPublic;
    if (input == nullptr) {
        std::memcpy(output, working, w.dmSize + w.dmDriverExtra);
        return TRUE;
    }
    // Each version goes with the size it describes, and the public and private parts are chosen
    // separately. An input of 188 public bytes with a full private part yields a short public part
    // and the working private size.
    const bool smallerPublic = input->dmSize < w.dmSize;
    output->dmSpecVersion = smallerPublic ? input->dmSpecVersion : w.dmSpecVersion;
    output->dmSize = smallerPublic ? input->dmSize : w.dmSize;
    const bool smallerPrivate = input->dmDriverExtra < w.dmDriverExtra;
    output->dmDriverVersion = smallerPrivate ? input->dmDriverVersion : w.dmDriverVersion;
    output->dmDriverExtra = smallerPrivate ? input->dmDriverExtra : w.dmDriverExtra;
    return CopyConvertDevmode(&w, output) > 0 ? TRUE : FALSE;
}

} // namespace nqgdiui

using namespace nqgdiui;

// On entry pcbNeeded holds the size of the output buffer; on success it holds the bytes used, and
// when the buffer is too small for a fixed layout, the bytes required.
extern "C" BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut,
                                         PLONG pcbNeeded, DWORD fMode) {
    if (pcbNeeded == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (fMode) {
    case CDM_CONVERT:
        // The output's header must already hold the wanted sizes, and their sum must fit the
        // buffer before anything is copied.
        if (pdmIn != nullptr && pdmOut != nullptr &&
            static_cast<LONG>(pdmOut->dmSize) + pdmOut->dmDriverExtra <= *pcbNeeded &&
            CopyConvertDevmode(pdmIn, pdmOut) >= 0) {
            *pcbNeeded = static_cast<LONG>(pdmOut->dmSize) + pdmOut->dmDriverExtra;
            return TRUE;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    case CDM_CONVERT351:
        // The 3.51 layout is fixed at 188 + 112 = 300 bytes, so a null output serves as a size
        // query.
        if (pdmOut == nullptr || *pcbNeeded < SIZE_351) {
            *pcbNeeded = SIZE_351;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        if (pdmIn == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        pdmOut->dmSpecVersion = 0x320;
        pdmOut->dmSize = PUBLIC_SIZE_351;
        pdmOut->dmDriverVersion = DRIVER_VERSION_351;
        pdmOut->dmDriverExtra = DRIVER_EXTRA_351;
        if (CopyConvertDevmode(pdmIn, pdmOut) < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *pcbNeeded = SIZE_351;
        return TRUE;
    case CDM_DRIVER_DEFAULT: {
        if (pdmOut == nullptr || *pcbNeeded < static_cast<LONG>(PDM_TOTAL_SIZE)) {
            *pcbNeeded = PDM_TOTAL_SIZE;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        *pcbNeeded = PDM_TOTAL_SIZE;
        HANDLE printer = nullptr;
        if (pPrinterName == nullptr || !OpenPrinterW(pPrinterName, &printer, nullptr))
            return FALSE;
        BOOL ok = FALSE;
        auto* out = reinterpret_cast<DriverDevmode*>(pdmOut);
        if (auto driver = GetDriverInfo(printer)) {
            if (PaperTables* tables = LoadPaperTables(printer, out, FALSE)) {
                // Paper size and source are read before InitPublicDevmode and put back after it,
                // so they survive whatever it writes there.
                const SHORT paper = out->dmPublic.dmPaperSize;
                const SHORT source = out->dmPublic.dmDefaultSource;
                InitPublicDevmode(out, driver->pName, *tables, DefaultPaperIsA4());
                out->dmPublic.dmPaperSize = paper;
                out->dmPublic.dmDefaultSource = source;
                ReleasePaperTables(tables);
                ok = TRUE;
            }
        }
        ClosePrinter(printer);
        return ok;
    }
    default:
        return FALSE;
    }
}
