/*
 * Answers capability queries from a DEVMODE and paper tables that are built afresh for each call.
 * The helpers fill the caller's array and return the number of entries; with a null array they
 * only count, so a caller can ask for the count, allocate and ask again. No helper is told the
 * array's size, so the caller must provide room for the full count.
 */
#include "device_caps.h"

#include "query_devmode.h"
#include "text_copy.h"

#include <algorithm>
#include <cstring>

namespace nqgdiui {
namespace {

// Distance in characters between two names in the caller's buffer, so the name with index 2 starts
// at character 128.
constexpr size_t PAPER_NAME_SLOT = 64;
constexpr DWORD DCTT_DOWNLOAD = 0x2;
constexpr DWORD DCTT_SUBDEV = 0x4;

// A hundred microns make a tenth of a millimetre. The division drops the remainder: 215900 and
// 215990 microns both give 2159.
LONG TenthsOfMm(LONG tableUnits) {
    return TableUnitsToMicrons(tableUnits) / 100;
}

} // namespace

// The three arrays are independent and each may be null. Entry k describes table row k in all of
// them, so separate queries for ids, names and sizes line up.
WORD GetPaperCaps(const DriverDevmode& dm, const PaperTables& t, WORD* ids, WCHAR* names,
                  POINT* sizes) {
    for (WORD k = 0; k < t.paperCount(); ++k) {
        const PaperRecord& row = t.papers[k];
        if (ids != nullptr)
            ids[k] = static_cast<WORD>(row.paperId);
        if (names != nullptr)
            CopyWidePadded(names + k * PAPER_NAME_SLOT, t.paperNames[k].text, PAPER_NAME_CHARS);
        if (sizes != nullptr) {
            // The user-defined paper takes its size from the DEVMODE, where both fields are copied
            // without conversion, instead of from its table row.
            if (row.paperId == DMPAPER_USER)
                sizes[k] = {dm.dmPublic.dmPaperWidth, dm.dmPublic.dmPaperLength};
            else
                sizes[k] = {TenthsOfMm(row.width), TenthsOfMm(row.length)};
        }
    }
    return t.paperCount();
}

// Width and length are compared separately, so the result need not be a real paper: 2100 x 2970
// and 2159 x 2794 give 2100 x 2794 as smallest and 2159 x 2970 as largest. An empty table leaves
// the output untouched.
WORD GetPaperExtent(POINT* out, const PaperTables& t, bool largest) {
    if (out != nullptr && t.paperCount() > 0) {
        LONG w = TenthsOfMm(t.papers[0].width), l = TenthsOfMm(t.papers[0].length);
        for (const PaperRecord& row : t.papers) {
            w = largest ? std::max(w, TenthsOfMm(row.width)) : std::min(w, TenthsOfMm(row.width));
            l = largest ? std::max(l, TenthsOfMm(row.length)) : std::min(l, TenthsOfMm(row.length));
        }
        *out = {w, l};
    }
    return t.paperCount();
}

WORD GetBinNames(WCHAR* out, const PaperTables& t) {
    for (WORD k = 0; out != nullptr && k < t.binCount(); ++k)
        CopyWidePadded(out + k * BIN_NAME_CHARS, t.binNames[k].text, BIN_NAME_CHARS);
    return t.binCount();
}

WORD GetBins(WORD* out, const PaperTables& t) {
    for (WORD k = 0; out != nullptr && k < t.binCount(); ++k)
        out[k] = static_cast<WORD>(t.bins[k].binId);
    return t.binCount();
}

WORD GetResolutions(LONG* out, const PaperTables& t) {
    // An empty table still reports one resolution, 600 by 600, so the caller's array needs two
    // LONGs even then.
    if (t.resolutionCount() == 0) {
        if (out != nullptr)
            out[0] = out[1] = 600;
        return 1;
    }
    for (WORD k = 0; out != nullptr && k < t.resolutionCount(); ++k) {
        out[2 * k] = t.resolutions[k].x;
        out[2 * k + 1] = t.resolutions[k].y;
    }
    return t.resolutionCount();
}

} // namespace nqgdiui

using namespace nqgdiui;

extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap,
                                              PVOID pOutput, DEVMODEW* pdm) {
    // As a DWORD this is 0xFFFFFFFF, which a caller sees as -1; it marks both a failed query and
    // an unknown capability.
    constexpr DWORD kError = static_cast<DWORD>(-1);
    QueryDevmode q;
    if (!BuildQueryDevmode(hPrinter, pDeviceName, pdm, &q))
        return kError;
    const DriverDevmode& dm = *q.dm;
    const PaperTables& t = *q.tables;
    switch (iDevCap) {
    case DC_FIELDS:
        return dm.dmPublic.dmFields;
    case DC_PAPERS:
        return GetPaperCaps(dm, t, static_cast<WORD*>(pOutput), nullptr, nullptr);
    case DC_PAPERSIZE:
        return GetPaperCaps(dm, t, nullptr, nullptr, static_cast<POINT*>(pOutput));
    case DC_MINEXTENT:
        return GetPaperExtent(static_cast<POINT*>(pOutput), t, false);
    case DC_MAXEXTENT:
        return GetPaperExtent(static_cast<POINT*>(pOutput), t, true);
    case DC_BINS:
        return GetBins(static_cast<WORD*>(pOutput), t);
    case DC_DUPLEX:
        return 1;
    case DC_SIZE:
        return dm.dmPublic.dmSize;
    case DC_EXTRA:
        return dm.dmPublic.dmDriverExtra;
    case DC_VERSION:
        return dm.dmPublic.dmSpecVersion;
    case DC_DRIVER:
        return dm.dmPublic.dmDriverVersion;
    case DC_BINNAMES:
        return GetBinNames(static_cast<WCHAR*>(pOutput), t);
    case DC_ENUMRESOLUTIONS:
        return GetResolutions(static_cast<LONG*>(pOutput), t);
    case DC_FILEDEPENDENCIES:
        if (pOutput != nullptr)
            *static_cast<WCHAR*>(pOutput) = 0;
        return 0;
    case DC_TRUETYPE:
        return (dm.dmPublic.dmFields & DM_TTOPTION) ? (DCTT_DOWNLOAD | DCTT_SUBDEV) : 0;
    case DC_PAPERNAMES:
        return GetPaperCaps(dm, t, nullptr, static_cast<WCHAR*>(pOutput), nullptr);
    case DC_ORIENTATION:
        return dm.dmPrivate.bLsOrientation != 0 ? 270 : 90;
    case DC_COPIES:
        return 99;
    default:
        return kError;
    }
}
