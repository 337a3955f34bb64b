// Document control: the document's start and end, and the start of a page.
#include "data_files.h"
#include "page_road.h"
#include "nup_sheet.h"
#include "overlay_merge.h"
#include "spool_file.h"
#include "settings_file.h"
#include "squz.h"
#include "string_utils.h"
#include "doc_name.h"
#include "tsgdi.h"

#include <cstring>

namespace tsgdi {

namespace {

inline constexpr size_t kDocNameChars = 64;

// Reads the bytes low end first and needs no alignment: 78 56 34 12 in hex gives 0x12345678. The
// top byte is cast before its shift so that it cannot run into the sign bit of an int.
ULONG ReadU32(const BYTE* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<ULONG>(p[3]) << 24;
}

// The rules of printer 67 for N-up on other papers and for two-sided printing.
void ApplyPrinter67Rules(PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    if (priv.dwPrinterType != 67) {
        return;
    }
    const int32_t paper = priv.CurrentPaper.paperId;
    // The N-up rule wins when both could apply: paper 5 with wNup 2 sets PDEV_NUP_SINGLE even for
    // a two-sided job. SetGDIJobHeader later passes both flags on in the job header.
    if (paper != 1 && paper != 9 && priv.wNup != 1) {
        pdev->ulFlags |= PDEV_NUP_SINGLE;
    } else if (priv.wTwoSided != 0 && priv.CurrentBin.binId != 4) {
        pdev->ulFlags |= PDEV_DUPLEX_BIN;
    }
}

} // namespace

void TakeDocumentName(WCHAR* out, const WCHAR* name) {
    const ULONG len = GetStringLenW(name);
    ULONG n = 0;
    if (len <= kDocNameChars) {
        for (; n < len; ++n) {
            out[n] = name[n];
        }
    } else {
        // A slash equal to len means that no backslash was found; the loop runs to the end so that
        // the last one counts.
        ULONG slash = len;
        for (ULONG i = 0; i < len; ++i) {
            if (name[i] == u'\\') {
                slash = i;
            }
        }
        if (slash < len) {
            for (; n < 3; ++n) {
                out[n] = u'.';
            }
            // In a 70-character name with its last backslash at index 50, the dots and 20
            // characters give 23. With the backslash at index 2, only 61 of the 68 characters fit.
            for (ULONG i = slash; i < len && n < kDocNameChars; ++i) {
                out[n++] = name[i];
            }
        } else {
            for (; n < kDocNameChars - 4; ++n) {
                out[n] = name[n];
            }
            for (int i = 0; i < 3; ++i) {
                out[n++] = u'.';
            }
        }
    }
    out[n] = 0;
}

BOOL DocInfoInitial(PDEV* pdev) {
    if (!(pdev->ulFlags & PDEV_RESET)) {
        pdev->pageHeader = GdiPageHeader{};
        pdev->pageDir = GdiPageDirBlock{};
        pdev->pageIndex = GdiPageIndex{};
    }
    return BuffInit(pdev);
}

} // namespace tsgdi

using namespace tsgdi;

extern "C" BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD) {
    PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!bValidatePDEV(pdev)) {
        return FALSE;
    }
    pdev->psoCurrent = pso;
    // Decided once per PDEV, because PDEV_NOJOBHEADER is also set after a job header has been
    // written and would then no longer tell a remote printer.
    if (!pdev->bJobRoadKnown) {
        // Only a remote printer starts without the direct road and with the
        // job header already ruled out.
        pdev->bRemotePrinter =
            !(pdev->ulFlags & PDEV_DIRECT) && (pdev->ulFlags & PDEV_NOJOBHEADER) ? TRUE : FALSE;
        pdev->bJobRoadKnown = TRUE;
    }
    PrivateDevmode& priv = pdev->dmPrivate;
    if (!(pdev->ulFlags & PDEV_RESETDONE) && pwszDocName != nullptr && pwszDocName[0] != 0) {
        TakeDocumentName(pdev->wchDocName, pwszDocName);
        CopyStringWA(priv.szDocName, pdev->wchDocName, 64);
        // Ends the narrow name after at most 63 characters and clears the rest, since the page and
        // job headers copy the field by size and not up to its zero.
        std::memset(priv.szDocName + 63, 0, sizeof priv.szDocName - 63);
    }
    if (!(pdev->ulFlags & PDEV_INDOC)) {
        // Whatever the call changes in dmPrivate is undone afterwards, so the document keeps the
        // settings it started with. The semaphore is held only around the data file work.
        const PrivateDevmode saved = priv;
        HSEMAPHORE sem = Driver().hDatSemaphore;
        EngAcquireSemaphore(sem);
        SetPrivateDataFile(pdev);
        EngReleaseSemaphore(sem);
        priv = saved;
    }
    if (pdev->hSquz == nullptr) {
        LoadSquz(pdev);
    }
    // CallEngWritePrinter adds the first of these lengths to its write, so a value left from an
    // earlier document would make it too long.
    std::memset(pdev->aulAttachedPage, 0, sizeof pdev->aulAttachedPage);
    if (!DocInfoInitial(pdev)) {
        return FALSE;
    }
    pdev->ulFlags |= PDEV_INDOC;
    return TRUE;
}

extern "C" BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
    PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!bValidatePDEV(pdev)) {
        return FALSE;
    }
    pdev->psoCurrent = pso;
    if ((pdev->ulFlags & PDEV_ABORT) || EngCheckAbort(pso)) {
        pdev->ulFlags |= PDEV_ABORT;
        return FALSE;
    }
    HSEMAPHORE sem = Driver().hDatSemaphore;
    EngAcquireSemaphore(sem);
    if (OpenBiDirDataFile(pdev, 2)) {
        // The size is checked before the control word is read from the view. A cancel found here
        // only sets the flag: this page still starts, but GDIStartPrint then writes nothing and
        // the next DrvStartPage fails.
        if (pdev->cjBiDi >= kBiDiRecordSize &&
            (ReadU32(pdev->pjBiDiView + kBiDiControlOffset) & kBiDiCancel)) {
            pdev->ulFlags |= PDEV_ABORT;
        }
        CloseBiDirDataFile(pdev);
    }
    // The rules run at each page start, ahead of the data file call, and only add flags.
    ApplyPrinter67Rules(pdev);
    SetPrivateDataFile(pdev);
    EngReleaseSemaphore(sem);
    POINTL ptl{};
    return DrvStartBanding(pso, &ptl);
}

extern "C" BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG) {
    PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!bValidatePDEV(pdev)) {
        return FALSE;
    }
    if (EngCheckAbort(pso)) {
        pdev->ulFlags |= PDEV_ABORT;
    }
    // A cancelled job emits nothing more, whatever its layout flags. A job
    // that was not sent whole is reported as failed.
    BOOL sent = pdev->bSpoolFailed ? FALSE : TRUE;
    if (!(pdev->ulFlags & PDEV_ABORT)) {
        const ULONG nup = pdev->dmPrivate.wNup;
        LONG r = 1;
        // A sheet still waiting for pages goes out first, so that a spooled job is printed only
        // after its last sheet has been dealt with.
        if (nup > 1 && NupSheetPending(pdev)) {
            r = GDILayoutStartPrint(pdev);
        }
        if (r != 1) {
            sent = FALSE;
        } else if (IsSpooledJob(pdev)) {
            if (GDISpoolFilePrint(pdev) != 1) {
                sent = FALSE;
            }
            // Done whether or not the print succeeded; only the return value records the failure.
            MarkSpoolFileConsumed(pdev);
        }
    }
    // The next document starts clean.
    CloseNupSheetFile(pdev);
    GDIDrvCloseSpoolFile(pdev);
    pdev->cjSpoolUsed = 0;
    pdev->bSpoolFailed = FALSE;
    // Clearing PDEV_NOJOBHEADER lets the next document write its own job header. For a remote
    // printer the flag is put back at once, as bJobRoadKnown keeps DrvStartDoc from working it out
    // again.
    pdev->ulFlags &= ~(PDEV_INDOC | PDEV_ABORT | PDEV_NOJOBHEADER | PDEV_TEMPNAMES |
                       PDEV_RESETDONE | PDEV_RESET);
    if (pdev->bRemotePrinter) {
        pdev->ulFlags |= PDEV_NOJOBHEADER;
    }
    pdev->iPageNumber = 0;
    pdev->cPagesEmitted = 0;
    pdev->cSheetsWritten = 0;
    FreeOutBuffer(pdev);
    FreeResourceData(pdev);
    CloseOverlayFile(pdev);
    if (pdev->hUiDataFile != nullptr) {
        CloseGDIDataFile(pdev);
    }
    UnloadDLL(pdev);
    return sent;
}
