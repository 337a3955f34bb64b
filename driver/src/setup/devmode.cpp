/*
 * Builds the device's settings from fixed defaults, the caller's DEVMODE and a paper table read
 * from a resource module. FillDevData is the main path: it writes the public defaults, merges the
 * caller's fields through ValidateSetDevMode, derives resolutions, orientation and copies from the
 * result, and ends with the paper lookup. SetDefaultPrivDevMode supplies private values from which
 * the public defaults are derived, so it belongs before FillDevData. The paper table lives in the
 * shared Driver() state and is loaded under a mutex by the first caller that needs it.
 */
#include "devmode.h"

#include "data_files.h"
#include "file_layer.h"
#include "string_utils.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tsgdi {

namespace {

// Colour and duplex get default values in SetDefaultDevMode but no bit here; their bits appear
// only when a caller's DEVMODE supplies them.
constexpr DWORD kDefaultFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES |
                                 DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_TTOPTION | DM_FORMNAME;
static_assert(kDefaultFields == 0x14713);

} // namespace

DEVMODEW PublicPart(const DEVMODEW* pdm) {
    DEVMODEW dm{};
    if (pdm != nullptr) {
        // A shorter, older DEVMODE leaves the tail zero, and a longer one is cut to the structure
        // known here, so neither side is overrun.
        size_t n = std::min<size_t>(pdm->dmSize, sizeof(DEVMODEW));
        std::memcpy(&dm, pdm, n);
    }
    return dm;
}

// The three known sizes decide the version whatever dmSpecVersion says; other sizes fall back on
// that field. The result is 0 for a null pointer, or for an unknown size whose dmSpecVersion is 0,
// and ConvertDevmode takes 0 as a refusal.
USHORT CheckDevmodeVersion(const DEVMODEW* pdm) {
    if (pdm == nullptr) {
        return 0;
    }
    switch (pdm->dmSize) {
    case 188:
        return 0x320;
    case 212:
        return 0x400;
    case 220:
        return 0x401;
    default:
        return pdm->dmSpecVersion;
    }
}

// Derives quality, scale and copies from the private part, so that part must already hold its
// values. The rest of the public part is erased first, and nothing set there earlier survives.
void SetDefaultDevMode(PDEV* pdev) {
    DEVMODEW& dm = pdev->dmPublic;
    const PrivateDevmode& priv = pdev->dmPrivate;
    std::memset(&dm, 0, sizeof dm);
    dm.dmSpecVersion = PDM_SPEC_VERSION;
    dm.dmDriverVersion = PDM_DRIVER_VERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmDriverExtra = sizeof(PrivateDevmode);
    dm.dmFields = kDefaultFields;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_LETTER;
    CopyStringW(dm.dmFormName, u"Letter", CCHFORMNAME);
    dm.dmColor = DMCOLOR_MONOCHROME;
    dm.dmDuplex = DMDUP_SIMPLEX;
    dm.dmTTOption = DMTT_BITMAP;
    // 1260 and 630 are mode codes rather than plain resolutions: they give a public quality of 600
    // and 300, the same rendering values FillDevData assigns to them. An unset 0 counts as 600,
    // and other values pass through unchanged.
    switch (priv.wResolution) {
    case 0:
    case 1260:
    case 600:
        dm.dmPrintQuality = 600;
        break;
    case 630:
    case 300:
        dm.dmPrintQuality = 300;
        break;
    default:
        dm.dmPrintQuality = static_cast<SHORT>(priv.wResolution);
        break;
    }
    // A scale or copy count of 0 would give a device without resolution.
    dm.dmScale = (priv.wScale >= 10 && priv.wScale <= 500) ? static_cast<SHORT>(priv.wScale) : 100;
    dm.dmCopies =
        (priv.dwCopies >= 1 && priv.dwCopies <= 99) ? static_cast<SHORT>(priv.dwCopies) : 1;
}

// Input of another size is brought into this driver's layout: bytes the input lacks keep what
// pdmOut held before, so the caller seeds it with useful values. The result is the number of bytes
// copied, public and private together.
int ConvertDevmode(const DEVMODEW* pdmIn, DriverDevmode* pdmOut) {
    if (CheckDevmodeVersion(pdmIn) == 0 || CheckDevmodeVersion(&pdmOut->dmPublic) == 0) {
        return -1;
    }
    DEVMODEW& out = pdmOut->dmPublic;
    // These three describe the output buffer, and the copy below overwrites them with the input's
    // values, so they are saved here and put back afterwards.
    WORD driverVersion = out.dmDriverVersion;
    WORD size = out.dmSize;
    WORD extra = out.dmDriverExtra;
    size_t publicBytes = std::min<size_t>({pdmIn->dmSize, size, sizeof(DEVMODEW)});
    std::memcpy(&out, pdmIn, publicBytes);
    out.dmDriverVersion = driverVersion;
    out.dmSize = size;
    out.dmDriverExtra = extra;
    // Runs after dmSize is restored, so the version matches the output's layout: a 212-byte input
    // copied into a 220-byte output is marked 0x401, not 0x400.
    out.dmSpecVersion = CheckDevmodeVersion(&out);
    size_t privateBytes = std::min<size_t>({pdmIn->dmDriverExtra, extra, sizeof(PrivateDevmode)});
    // The private part starts right after the caller's own public part, so the offset is the
    // caller's dmSize and not sizeof(DEVMODEW).
    const BYTE* inPrivate = reinterpret_cast<const BYTE*>(pdmIn) + pdmIn->dmSize;
    std::memcpy(&pdmOut->dmPrivate, inPrivate, privateBytes);
    return static_cast<int>(publicBytes + privateBytes);
}

// Merges only those public fields whose dmFields bit the caller set; the others keep the defaults
// already in pdev. A null DEVMODE is valid and changes nothing. FALSE means the work copy could
// not be allocated or converted, and pdev is then untouched.
BOOL ValidateSetDevMode(PDEV* pdev, const DEVMODEW* pdmIn) {
    if (pdmIn == nullptr) {
        return TRUE;
    }
    auto* work =
        static_cast<DriverDevmode*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(DriverDevmode), kPoolTag));
    if (work == nullptr) {
        return FALSE;
    }
    // Seeding the work copy with the current settings makes fields beyond a short caller's dmSize
    // read as those settings instead of zeros.
    work->dmPublic = pdev->dmPublic;
    work->dmPrivate = pdev->dmPrivate;
    if (ConvertDevmode(pdmIn, work) <= 0) {
        EngFreeMem(work);
        return FALSE;
    }
    const DEVMODEW& in = work->dmPublic;
    DEVMODEW& out = pdev->dmPublic;
    DWORD f = in.dmFields;

    if (f & DM_DEFAULTSOURCE) {
        out.dmDefaultSource = in.dmDefaultSource;
        out.dmFields |= DM_DEFAULTSOURCE;
    }
    if (f & DM_ORIENTATION) {
        out.dmFields |= DM_ORIENTATION;
        out.dmOrientation =
            (in.dmOrientation == 1 || in.dmOrientation == 2) ? in.dmOrientation : DMORIENT_PORTRAIT;
    }
    // The paper can be given in three ways, tried in the order explicit size, paper number, form
    // name. The winning branch clears the bits of the other two, because FillDevCapsFix chooses
    // its geometry by these bits. An explicit size counts only when both lengths are present and
    // positive.
    if ((f & DM_PAPERLENGTH) && (f & DM_PAPERWIDTH) && in.dmPaperLength > 0 &&
        in.dmPaperWidth > 0) {
        out.dmPaperLength = in.dmPaperLength;
        out.dmPaperWidth = in.dmPaperWidth;
        out.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
        out.dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME);
    } else if (f & DM_PAPERSIZE) {
        out.dmPaperSize = in.dmPaperSize;
        out.dmFields |= DM_PAPERSIZE;
        out.dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
        // The two lengths are stored without their bits, so FillDevCapsFix still goes through its
        // paper-number branch for a user size.
        if (in.dmPaperSize == DMPAPER_USER) {
            out.dmPaperLength = in.dmPaperLength;
            out.dmPaperWidth = in.dmPaperWidth;
        }
    } else if (f & DM_FORMNAME) {
        CopyStringW(out.dmFormName, in.dmFormName, CCHFORMNAME);
        out.dmFields |= DM_FORMNAME;
        out.dmFields &= ~(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    if (f & DM_SCALE) {
        out.dmFields |= DM_SCALE;
        // A scale out of range becomes 100 rather than the nearest limit: 5 gives 100, not 10.
        // Copies below are clamped instead, so 250 gives 99.
        out.dmScale = (in.dmScale >= 10 && in.dmScale <= 500) ? in.dmScale : 100;
    }
    if (f & DM_COPIES) {
        out.dmFields |= DM_COPIES;
        out.dmCopies = std::clamp<SHORT>(in.dmCopies, 1, 99);
    }
    if (f & DM_PRINTQUALITY) {
        out.dmFields |= DM_PRINTQUALITY;
        // Zero and the negative, device-independent qualities name no resolution, so the rendering
        // resolution stands in. That may still be 0 at this point; FillDevData replaces a result
        // that is not positive.
        out.dmPrintQuality = static_cast<SHORT>(pdev->dmPrivate.wRenderDpi);
        if (in.dmPrintQuality > 0) {
            out.dmPrintQuality = in.dmPrintQuality;
            pdev->dmPrivate.wResolution = static_cast<USHORT>(in.dmPrintQuality);
        }
    }
    if (f & DM_COLOR) {
        out.dmFields |= DM_COLOR;
        out.dmColor = in.dmColor == DMCOLOR_COLOR ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    }
    // An invalid duplex or, further down, collate value resets the setting but leaves its dmFields
    // bit as it was.
    if (f & DM_DUPLEX) {
        if (in.dmDuplex >= 1 && in.dmDuplex <= 3) {
            out.dmDuplex = in.dmDuplex;
            out.dmFields |= DM_DUPLEX;
        } else {
            out.dmDuplex = DMDUP_SIMPLEX;
        }
    }
    if (f & DM_COLLATE) {
        if (in.dmCollate == 0 || in.dmCollate == 1) {
            out.dmCollate = in.dmCollate;
            out.dmFields |= DM_COLLATE;
        } else {
            out.dmCollate = 0;
        }
    }
    // A DEVMODE this driver validated before keeps all its private settings.
    if (pdmIn->dmDriverExtra >= sizeof(PrivateDevmode)) {
        const BYTE* inPrivate = reinterpret_cast<const BYTE*>(pdmIn) + pdmIn->dmSize;
        PrivateDevmode incoming;
        std::memcpy(&incoming, inPrivate, sizeof incoming);
        // FillDevData writes this mark after a merge. Without it the caller's private bytes are
        // ignored here, and with it they replace the whole private part, including a wResolution
        // set from dmPrintQuality above.
        if (incoming.dwPrivDATA == PDM_PRIVDATA_VALIDATED) {
            // The strings come from the caller's bytes and may lack a NUL, so they are terminated
            // before the block is stored.
            TerminatePrivateStrings(&incoming);
            pdev->dmPrivate = incoming;
        }
    }
    CopyStringW(out.dmDeviceName, in.dmDeviceName, CCHDEVICENAME);
    EngFreeMem(work);
    return TRUE;
}

// Contrast is applied first and brightness to its result: with contrast[10] = 20 and
// brightness[20] = 35, dst[10] becomes 35. dst may be the contrast map itself, but not the
// brightness map, whose entries are read out of order.
void MergeBrightnessContrastMap(BYTE* dst, const BYTE* brightness, const BYTE* contrast) {
    for (int i = 0; i < 256; ++i) {
        dst[i] = brightness[contrast[i]];
    }
}

void SetDefaultPrivDevMode(PDEV* pdev) {
    PrivateDevmode& priv = pdev->dmPrivate;
    priv.wResolution = 600;
    priv.dwCopies = 1;
    priv.wNup = 1;
    priv.wScale = 100; // without it the device had a scale, and a resolution, of 0
    CopyStringA(priv.szDocName, "Unknow", PDM_TEXT_CHARS);
    auto empty = [](const BYTE* map) {
        return std::all_of(map, map + 256, [](BYTE b) { return b == 0; });
    };
    // Two all-zero maps count as not set: brightness and contrast go to the middle value and the
    // tone map to identity. If either map has content, all three stay as they are.
    if (empty(priv.BrightnessMap) && empty(priv.ContrastMap)) {
        priv.wBrightness = 50;
        priv.wContrast = 50;
        for (int i = 0; i < 256; ++i) {
            pdev->ajToneMap[i] = static_cast<BYTE>(i);
        }
    }
}

namespace {

// A function-local static is constructed on the first call, and the language makes that
// construction thread-safe.
std::mutex& PaperLoadMutex() {
    static std::mutex m;
    return m;
}

// Parses up to 13 non-negative decimal integers separated by commas; the
// columns a short row lacks keep the values in row.
void ParsePaperRow(const WCHAR* s, PaperRecord& row) {
    auto columns = PaperRecordColumns(row);
    size_t col = 0;
    const WCHAR* p = s;
    while (col < PAPER_RECORD_COLUMNS && *p != 0) {
        LONGLONG v = 0;
        bool digits = false;
        while (*p >= u'0' && *p <= u'9') {
            // Capping at each digit keeps the value within int32_t and stops a long run of digits
            // from overflowing v.
            v = std::min<LONGLONG>(v * 10 + (*p - u'0'), 0x7FFFFFFF);
            digits = true;
            ++p;
        }
        // A column is used up only by digits, so "7,,9" fills the first two columns with 7 and 9
        // and leaves the third as it was.
        if (digits) {
            columns[col++] = static_cast<int32_t>(v);
        }
        if (*p == 0) {
            break;
        }
        ++p; // the comma (or any other separator)
    }
    row = PaperRecordFromColumns(columns);
}

// Reads the table from the module named in the driver's string table, first by its bare name, then
// in the data directory. String 8009 holds the row count and the rows follow from 8010. The caller
// must hold PaperLoadMutex, as the shared table is rewritten in place.
BOOL LoadPaperTable(PDEV* pdev) {
    PAPERINFO& info = Driver().PaperInfo;
    WCHAR name[256];
    if (LoadStringFromResourceFile(pdev->hModule, IDS_GDIRC_DLL, name, 256) == 0) {
        return FALSE;
    }
    HANDLE lib = EngLoadModule(name);
    if (lib == nullptr) {
        WCHAR path[kPathChars];
        IncludeTsSpoolPath(path, kPathChars, pdev->wchDataDir, name);
        lib = EngLoadModule(path);
    }
    if (lib == nullptr) {
        return FALSE;
    }
    WCHAR text[128];
    if (LoadStringFromResourceFile(lib, 8009, text, 128) == 0) {
        EngFreeModule(lib);
        return FALSE;
    }
    ULONG count = 0;
    // Stops as soon as the count exceeds kPaperRows, so many digits cannot overflow it; the min
    // below then brings it down to the array size.
    for (const WCHAR* p = text; *p >= u'0' && *p <= u'9' && count <= kPaperRows; ++p) {
        count = count * 10 + static_cast<ULONG>(*p - u'0');
    }
    count = std::min<ULONG>(count, kPaperRows);
    std::memset(info.aPapers, 0, sizeof info.aPapers);
    PaperRecord previous{};
    for (ULONG i = 0; i < count; ++i) {
        if (LoadStringFromResourceFile(lib, 8010 + i, text, 128) == 0) {
            break;
        }
        // Each row starts as a copy of the one before, so a short row inherits its missing
        // trailing columns from there.
        PaperRecord row = previous;
        ParsePaperRow(text, row);
        info.aPapers[i] = row;
        previous = row;
    }
    info.cPapers = count;
    EngFreeModule(lib);
    // Set only after the rows are in place; a failed attempt leaves it clear and the next call
    // tries again.
    info.bLoaded = TRUE;
    return TRUE;
}

} // namespace

BOOL LoadGdircPaperInfo(PDEV* pdev) {
    PAPERINFO& info = Driver().PaperInfo;
    {
        // The lock covers both the test and the load, so of several first callers one fills the
        // table and the others wait for it.
        std::lock_guard lock(PaperLoadMutex());
        if (!info.bLoaded && !LoadPaperTable(pdev)) {
            return FALSE;
        }
    }
    // The first row with the merged paper number wins; without a match CurrentPaper keeps its
    // value and the call still succeeds.
    for (ULONG i = 0; i < info.cPapers; ++i) {
        if (info.aPapers[i].paperId == pdev->dmPublic.dmPaperSize) {
            pdev->dmPrivate.CurrentPaper = info.aPapers[i];
            break;
        }
    }
    return TRUE;
}

// The order matters: the merge needs the defaults in place, and the derived values below need the
// merged result. On FALSE pdev may be partly filled; a paper table that cannot be loaded also sets
// PDEV_ABORT.
BOOL FillDevData(PDEV* pdev, const DEVMODEW* pdm) {
    pdev->dwSignature = kPdevSignature;
    pdev->dwSignatureEnd = kPdevSignature;
    SetDefaultDevMode(pdev);
    if (!ValidateSetDevMode(pdev, pdm)) {
        return FALSE;
    }
    PrivateDevmode& priv = pdev->dmPrivate;
    priv.dwPrivDATA = PDM_PRIVDATA_VALIDATED;
    // Splits the mode code into the printer's resolution and the one pages are rendered at: 1260
    // prints at 1200 from a 600 rendering, 630 at 600 from 300. Elsewhere both are equal.
    switch (priv.wResolution) {
    case 1260:
        priv.wPrinterDpi = 1200;
        priv.wRenderDpi = 600;
        break;
    case 630:
        priv.wPrinterDpi = 600;
        priv.wRenderDpi = 300;
        break;
    default:
        priv.wPrinterDpi = priv.wResolution;
        priv.wRenderDpi = priv.wResolution;
        break;
    }
    priv.dwFlags &= PDM_FLAG_THROUGH_UI;
    if (pdm != nullptr) {
        DEVMODEW in = PublicPart(pdm);
        // The merged orientation, so that an orientation the merge refused (or
        // one the caller did not give) cannot turn the page.
        priv.bLsOrientation = pdev->dmPublic.dmOrientation == DMORIENT_PORTRAIT ? 0 : 1;
        const PAPERINFO& info = Driver().PaperInfo;
        // Searches by the caller's own paper number; LoadGdircPaperInfo below searches again by
        // the merged one, and its match takes precedence.
        for (ULONG i = 0; i < info.cPapers; ++i) {
            if (info.aPapers[i].paperId == in.dmPaperSize) {
                priv.CurrentPaper = info.aPapers[i];
                break;
            }
        }
    }
    DEVMODEW& dm = pdev->dmPublic;
    if (dm.dmPrintQuality <= 0) {
        // A device-independent quality with no rendering resolution behind it.
        dm.dmPrintQuality = priv.wRenderDpi != 0 ? static_cast<SHORT>(priv.wRenderDpi) : 600;
    }
    priv.wCollate = static_cast<USHORT>(dm.dmCollate);
    priv.dwCopies = static_cast<USHORT>(dm.dmCopies);
    pdev->cCopies = static_cast<ULONG>(dm.dmCopies);
    // The scale is carried by the logical resolution: quality 600 at scale 50 gives 300.
    // FillDevCapsFix reports this value as the device's pixels per inch.
    pdev->ulScaledQuality =
        static_cast<ULONG>(static_cast<LONG>(dm.dmPrintQuality) * dm.dmScale / 100);
    if (!LoadGdircPaperInfo(pdev)) {
        pdev->ulFlags |= PDEV_ABORT;
        return FALSE;
    }
    return TRUE;
}

} // namespace tsgdi
