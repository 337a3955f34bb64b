// Creating, completing and destroying the PDEV; the DEVINFO and the palette.
#include "pdev.h"

#include "data_files.h"
#include "devmode.h"
#include "file_layer.h"
#include "geometry.h"
#include "nup_sheet.h"
#include "overlay_merge.h"
#include "page_road.h"
#include "settings_file.h"
#include "spool_file.h"
#include "squz.h"
#include "string_utils.h"
#include "tsgdi.h"

#include <algorithm>
#include <cstring>

namespace tsgdi {

namespace {

LOGFONTW Font(const char16_t* face, LONG height, LONG width, LONG weight, BYTE clip, BYTE quality,
              BYTE pitch) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfClipPrecision = clip;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitch;
    CopyStringW(lf.lfFaceName, face, LF_FACESIZE);
    return lf;
}

// Built once by the lambda when the driver's statics are set up, and not changed after that:
// FillDevInfo edits a copy, so one device's palette handle or journaling choice doesn't leak into
// the next.
const DEVINFO gDevInfo = [] {
    DEVINFO d{};
    d.flGraphicsCaps = GCAPS_BEZIERS | GCAPS_GEOMETRICWIDE | GCAPS_ALTERNATEFILL |
                       GCAPS_WINDINGFILL | GCAPS_HALFTONE | GCAPS_COLOR_DITHER | GCAPS_OPAQUERECT |
                       GCAPS_MONO_DITHER | GCAPS_DITHERONREALIZE;
    d.lfDefaultFont =
        Font(u"System", 16, 7, FW_BOLD, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH);
    d.lfAnsiVarFont =
        Font(u"MS Sans Serif", 12, 9, FW_NORMAL, CLIP_STROKE_PRECIS, PROOF_QUALITY, VARIABLE_PITCH);
    d.lfAnsiFixFont =
        Font(u"Courier", 12, 9, FW_NORMAL, CLIP_STROKE_PRECIS, PROOF_QUALITY, FIXED_PITCH);
    // Zero device fonts are reported, so text uses fonts that GDI supplies.
    d.cFonts = 0;
    d.iDitherFormat = BMF_24BPP;
    d.cxDither = 8;
    d.cyDither = 8;
    return d;
}();
// The flags are added here although they are ORed above. The two agree only while no bit occurs
// twice, so the check catches a repeated flag as well as a changed constant.
static_assert(GCAPS_BEZIERS + GCAPS_GEOMETRICWIDE + GCAPS_ALTERNATEFILL + GCAPS_WINDINGFILL +
                  GCAPS_HALFTONE + GCAPS_COLOR_DITHER + GCAPS_OPAQUERECT + GCAPS_MONO_DITHER +
                  GCAPS_DITHERONREALIZE ==
              0x20053F);

// Also accepts a half-built PDEV, because every failure exit of DrvEnablePDEV after the allocation
// ends here. The zero-filled allocation is what makes that work: a handle that was not reached yet
// is null and is skipped. The order matters, since the files are closed before RemoveTempFiles
// deletes them, and Windows can refuse to delete a file that is still mapped. The signatures are
// wiped just before the memory goes, and pdev must not be touched after the call.
void FreePdev(PDEV* pdev) {
    // What a document that never ended still holds.
    CloseNupSheetFile(pdev);
    GDIDrvCloseSpoolFile(pdev);
    CloseOverlayFile(pdev);
    FreeOutBuffer(pdev);
    if (pdev->hUiDataFile != nullptr) {
        CloseGDIDataFile(pdev);
    }
    RemoveTempFiles(pdev);
    FreeResourceData(pdev);
    UnloadDLL(pdev);
    if (pdev->hpal != nullptr) {
        EngDeletePalette(pdev->hpal);
    }
    if (pdev->hModule != nullptr) {
        EngFreeModule(pdev->hModule);
    }
    pdev->dwSignature = 0;
    pdev->dwSignatureEnd = 0;
    EngFreeMem(pdev);
}

// The error of a device that finds no free temporary name.
inline constexpr ULONG kErrorFileExists = 80;

// The map must have 256 entries. DrvEnablePDEV uses this to tell a tone map with content from one
// left at zero.
bool AnyByte(const BYTE* map) {
    return std::any_of(map, map + 256, [](BYTE b) { return b != 0; });
}

// FALSE when a template has no free name left: the device then does not
// start rather than share a file with another.
BOOL MakeTempNames(PDEV* pdev) {
    // One clock reading serves all five names, so they start from the same number and differ
    // through their templates.
    ENG_TIME_FIELDS time{};
    EngQueryLocalTime(&time);
    const WCHAR* dir = pdev->wchTempDir;
    struct Name {
        WCHAR* out;
        ULONG templateId;
        ULONG pos;
        ULONG bit;
    };
    // These two are made only while PDEV_TEMPNAMES is clear, the other three on each call. The
    // flag is set after both succeed, so a failure halfway does not mark them as done.
    const Name chosen[] = {{pdev->wchSpoolFile, IDS_SPOOL_TEMPLATE, 2, TEMP_SPOOL},
                           {pdev->wchNupFile, IDS_NUP_TEMPLATE, 5, TEMP_NUP}};
    const Name always[] = {{pdev->wchRotateFile, IDS_ROTATE_TEMPLATE, 4, TEMP_ROTATE},
                           {pdev->wchPageFile, IDS_PAGE_TEMPLATE, 4, TEMP_PAGE},
                           {pdev->wchCompressFile, IDS_COMPRESS_TEMPLATE, 5, TEMP_COMPRESS}};
    auto make = [&](const Name& n) {
        // The three results differ in ownership. Created sets the TEMP_ bit, which makes
        // RemoveTempFiles delete the file later. Unreserved still counts as success but leaves the
        // bit clear, so that name is not deleted with the PDEV. None stops the set-up, and the
        // bits gathered so far let FreePdev remove the files already created.
        TempName r = GetTempFileName(n.out, dir, pdev->hModule, n.templateId, time, n.pos);
        if (r == TempName::Created) {
            pdev->flTempFiles |= n.bit;
        }
        return r != TempName::None;
    };
    if (!(pdev->ulFlags & PDEV_TEMPNAMES)) {
        for (const Name& n : chosen) {
            if (!make(n)) {
                return FALSE;
            }
        }
        pdev->ulFlags |= PDEV_TEMPNAMES;
    }
    for (const Name& n : always) {
        if (!make(n)) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

// The PDEV owns the palette and FreePdev deletes it; the DEVINFO only carries the same handle to
// GDI. PAL_RGB needs no color table, hence the zero count and null pointer.
BOOL InitializePalette(PDEV* pdev, DEVINFO* pdi) {
    pdi->flGraphicsCaps &= ~GCAPS_PALMANAGED;
    pdev->hpal = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    pdi->hpalDefault = pdev->hpal;
    return pdev->hpal != nullptr ? TRUE : FALSE;
}

// Can run more than once on a PDEV: the earlier palette is deleted first so that it is not leaked.
// A null pdi still renews the palette, and a cj smaller than DEVINFO receives only the leading
// bytes.
BOOL FillDevInfo(PDEV* pdev, DEVINFO* pdi, ULONG cj) {
    DEVINFO info = gDevInfo;
    if (!(pdev->dmPrivate.dwFlags & PDM_FLAG_THROUGH_UI)) {
        info.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    }
    if (pdev->hpal != nullptr) {
        EngDeletePalette(pdev->hpal);
        pdev->hpal = nullptr;
    }
    InitializePalette(pdev, &info);
    if (pdi != nullptr) {
        std::memcpy(pdi, &info, std::min<size_t>(cj, sizeof info));
    }
    return TRUE;
}

} // namespace tsgdi

using namespace tsgdi;

// The numbered steps depend on each other. The module comes first because later steps read their
// file names, section names and templates from its string table. The directories must be known
// before the temporary names, and the private settings must be complete before the flags, printer
// row and capabilities are derived from them. The result is either a finished PDEV or null with
// everything released.
extern "C" DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                                         HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                                         ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                         LPWSTR pwszDeviceName, HANDLE hDriver) {
    // 1. The record, zero-filled.
    auto* pdev = static_cast<PDEV*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(PDEV), kPoolTag));
    if (pdev == nullptr) {
        return nullptr;
    }
    pdev->cyBand = 1280;
    pdev->hPrinter = hDriver;
    pdev->hdev = hdev;
    // The tone map starts as the identity, so no image prints black for want of maps.
    for (int i = 0; i < 256; ++i) {
        pdev->ajToneMap[i] = static_cast<BYTE>(i);
    }

    // 2. The driver's own image, for its string table.
    pdev->hModule = EngLoadModule(EngGetDriverName(hdev));
    if (pdev->hModule == nullptr) {
        FreePdev(pdev);
        return nullptr;
    }

    // 3. The device name into the caller's DEVMODE, the port.
    if (pwszDeviceName != nullptr && pdm != nullptr && pdm->dmSize >= sizeof pdm->dmDeviceName) {
        // The device name is the first member of DEVMODEW, 32 characters or 64 bytes, so a dmSize
        // of at least that proves the caller's structure has room for the copy.
        CopyStringW(pdm->dmDeviceName, pwszDeviceName, CCHDEVICENAME);
    }
    if (pwszLogAddress != nullptr) {
        CopyStringW(pdev->wchPort, pwszLogAddress, 32);
    }

    // 4. The directories.
    CopyStringW(pdev->wchDataDir, EngGetPrinterDataFileName(hdev), kPathChars);
    if (pdev->wchDataDir[0] == 0) {
        // Without a printer data file name all three directories come from the settings file.
        GetGdiFileDir(pdev, IDS_SECTION_DIRECTORY, IDS_KEY_GDI_FILE_DIR);
    } else {
        // The file name has to go first: the next two calls read wchDataDir and keep the whole
        // path when it has no System32 component.
        RemoveDataFileName(pdev);
        GetGdiTempSpoolFileDir(pdev);
        ProcessGdiSpoolPath(pdev, TRUE);
    }

    // 5. The caller's private part, at most 1328 bytes of what follows dmSize.
    PrivateDevmode& priv = pdev->dmPrivate;
    if (pdm != nullptr && pdm->dmDriverExtra != 0) {
        // A shorter private part from the caller leaves the remaining fields at zero; a longer one
        // is cut to the structure.
        size_t n = std::min<size_t>(pdm->dmDriverExtra, sizeof(PrivateDevmode));
        std::memcpy(&priv, reinterpret_cast<const BYTE*>(pdm) + pdm->dmSize, n);
        // The bytes come from the caller, so their strings may lack an end.
        TerminatePrivateStrings(&priv);
    } else {
        // This mark sends step 6 to the UI data file. A copied private part holding the same value
        // takes that path too.
        priv.dwPrivDATA = PDM_PRIVDATA_NONE;
    }

    // 6. No settings in the DEVMODE: the UI data file.
    if (priv.dwPrivDATA == PDM_PRIVDATA_NONE) {
        // The semaphore belongs to the whole driver, so PDEVs being created at the same time read
        // the data file one after another.
        EngAcquireSemaphore(Driver().hDatSemaphore);
        GetUIDataFile(pdev);
        EngReleaseSemaphore(Driver().hDatSemaphore);
    }

    // 7. Two-sided printing.
    priv.wTwoSided = priv.wTwoSided == 0x8001 ? 2 : priv.wTwoSided == 0x8000 ? 1 : 0;

    // 8. The paper table and the current paper.
    if (!LoadGdircPaperInfo(pdev)) {
        pdev->ulFlags |= PDEV_ABORT;
        FreePdev(pdev);
        return nullptr;
    }

    // 9. The environment bits of dwFlags.
    ULONG env = priv.dwFlags;
    if (env & PDM_FLAG_RAW) {
        pdev->ulFlags |= PDEV_RAW;
    } else {
        pdev->ulFlags &= ~PDEV_RAW;
    }
    if (env & PDM_FLAG_REMOTE) {
        pdev->ulFlags &= ~PDEV_DIRECT;
        pdev->ulFlags |= PDEV_NOJOBHEADER;
    } else {
        pdev->ulFlags |= PDEV_DIRECT;
        pdev->ulFlags &= ~PDEV_NOJOBHEADER;
    }
    // Must follow the remote test because it overrides both of its outcomes: a remote job on a
    // listed port first gains PDEV_NOJOBHEADER, then loses it here and ends with neither flag.
    if (env & PDM_FLAG_LISTED_PORT) {
        pdev->ulFlags &= ~(PDEV_DIRECT | PDEV_NOJOBHEADER);
    }

    // 10. The tone map, for a paper row marked as the default of its id, from
    // the two maps when either holds anything. A map of zeros alone would
    // print every gray black: it counts as the identity.
    if (priv.CurrentPaper.defaultFlag != 0 &&
        (AnyByte(priv.BrightnessMap) || AnyByte(priv.ContrastMap))) {
        BYTE identity[256];
        for (int i = 0; i < 256; ++i) {
            identity[i] = static_cast<BYTE>(i);
        }
        MergeBrightnessContrastMap(pdev->ajToneMap,
                                   AnyByte(priv.BrightnessMap) ? priv.BrightnessMap : identity,
                                   AnyByte(priv.ContrastMap) ? priv.ContrastMap : identity);
    }

    // 11. A private part without settings takes the private defaults.
    if (priv.wResolution == 0 && priv.dwCopies == 0 && priv.wBrightness == 0 &&
        priv.wContrast == 0 && priv.wNup == 0 && priv.szDocName[0] == 0) {
        // Done before the checks below so that they also apply to the defaults.
        SetDefaultPrivDevMode(pdev);
    }

    // 12. - 16. Pages per sheet, printer row, halftone, overlay range.
    if (priv.wNup != 1 && priv.wNup != 2 && priv.wNup != 4) {
        // Only 1, 2 and 4 pages per sheet are kept; a 3, for example, becomes 1.
        priv.wNup = 1;
    }
    if (priv.dwPrinterType == 0) {
        GetPrinterID(pdev, IDS_SECTION_PRINTER, IDS_KEY_PRINTER_MODEL);
    }
    for (ULONG i = 0; i < kPrinterRows; ++i) {
        // The first row with the id wins. With no match, compression, rotation and row index keep
        // the values they had.
        if (TsPrinterInfo[i].ulPrinterId == priv.dwPrinterType) {
            priv.wCompression = static_cast<USHORT>(TsPrinterInfo[i].ulCompression);
            pdev->bRotate270 = TsPrinterInfo[i].bRotate270;
            pdev->iPrinterInfo = i;
            break;
        }
    }
    // Only these two pairs count, each with the printer at twice the rendering resolution.
    // Rendering at 600 for 600 dpi is standard, so iHalftone becomes 1.
    bool enhanced = (priv.wPrinterDpi == 1200 && priv.wRenderDpi == 600) ||
                    (priv.wPrinterDpi == 600 && priv.wRenderDpi == 300);
    pdev->iHalftone = enhanced ? 0 : 1;
    if (enhanced) {
        pdev->ulFlags |= PDEV_ENHANCED;
    } else {
        pdev->ulFlags &= ~PDEV_ENHANCED;
    }
    // A reversed range such as 5 to 2 is turned into 2 to 5.
    if (priv.wOverlayFirst > priv.wOverlayLast) {
        std::swap(priv.wOverlayFirst, priv.wOverlayLast);
    }

    // 17. A 1-bit surface.
    pdev->bMonochrome = 1;
    pdev->iBitmapFormat = BMF_1BPP;
    pdev->cBitsPerPel = 1;
    pdev->flHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                    HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS;

    // 18. The temporary file names.
    if (!MakeTempNames(pdev)) {
        EngSetLastError(kErrorFileExists);
        FreePdev(pdev);
        return nullptr;
    }

    // 19. DEVMODE, GDIINFO, DEVINFO.
    if (!FillDevData(pdev, pdm) || !FillDevCapsFix(pdev, pdevcaps, cjCaps) ||
        !FillDevInfo(pdev, pdi, cjDevInfo)) {
        // The calls above stop at the first failure. FreePdev then also deletes the temporary
        // files that step 18 created.
        FreePdev(pdev);
        return nullptr;
    }

    // 20. No standard patterns.
    if (phsurfPatterns != nullptr) {
        for (ULONG i = 0; i < cPat; ++i) {
            phsurfPatterns[i] = nullptr;
        }
    }
    return reinterpret_cast<DHPDEV>(pdev);
}

// GDI calls this once its own device object is complete; the handle given here replaces the one
// from DrvEnablePDEV.
extern "C" VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
    if (bValidatePDEV(pdev)) {
        pdev->hdev = hdev;
    }
}

// A record that fails validation is left alone, so nothing is freed for it.
extern "C" VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
    auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
    if (bValidatePDEV(pdev)) {
        FreePdev(pdev);
    }
}
