// The document carry-over when the engine replaces a PDEV in mid-document:
// what the new record takes over from the old, and what each then owns.
#include "compress.h"
#include "data_files.h"
#include "nup_sheet.h"
#include "overlay_merge.h"
#include "page_road.h"
#include "settings_file.h"
#include "string_utils.h"
#include "tsgdi.h"

#include <cstring>

namespace tsgdi {

namespace {

// The bits that describe the document rather than what a record owns.
inline constexpr ULONG kDocumentBits = PDEV_INDOC | PDEV_ABORT | PDEV_NUP_SINGLE | PDEV_DUPLEX_BIN;

bool IsDirectJob(const PDEV* p) {
    const PrivateDevmode& priv = p->dmPrivate;
    return (p->ulFlags & PDEV_DIRECT) && priv.dwSpoolJob == 0 && priv.dwForceSpool == 0 &&
           (priv.wCollate == 0 || p->cCopies <= 1);
}

bool LayoutChanged(const PDEV* o, const PDEV* n) {
    const PrivateDevmode& a = o->dmPrivate;
    const PrivateDevmode& b = n->dmPrivate;
    return a.CurrentBin.printerSourceCode != b.CurrentBin.printerSourceCode ||
           a.bLsOrientation != b.bLsOrientation ||
           a.CurrentPaper.paperId != b.CurrentPaper.paperId || a.wNup != b.wNup;
}

// The new record takes a temporary file of the old one over: its own file
// of that kind, never used, goes at once.
void TakeTempFile(PDEV* o, PDEV* n, ULONG bit, WCHAR* (*field)(PDEV*)) {
    if (n->flTempFiles & bit) {
        EngDeleteFile(field(n));
        n->flTempFiles &= ~bit;
    }
    CopyStringW(field(n), field(o), kPathChars);
    n->flTempFiles |= o->flTempFiles & bit;
    o->flTempFiles &= ~bit;
}

WCHAR* SpoolName(PDEV* p) {
    return p->wchSpoolFile;
}

WCHAR* NupName(PDEV* p) {
    return p->wchNupFile;
}

void MoveNupState(PDEV* o, PDEV* n) {
    CloseNupSheetFile(n);
    n->pjNupView = o->pjNupView;
    n->hNupFile = o->hNupFile;
    n->cjNupFile = o->cjNupFile;
    n->ulNupOffset = o->ulNupOffset;
    n->flNupEdges = o->flNupEdges;
    o->pjNupView = nullptr;
    o->hNupFile = nullptr;
    o->cjNupFile = 0;
    TakeTempFile(o, n, TEMP_NUP, NupName);
}

// The spool file is mapped only inside an operation: what continues is its
// name and fill state.
void MoveSpoolState(PDEV* o, PDEV* n) {
    n->cjSpoolUsed = o->cjSpoolUsed;
    n->bSpoolFailed = o->bSpoolFailed;
    n->cjSpoolMapped = 0;
    TakeTempFile(o, n, TEMP_SPOOL, SpoolName);
}

void CopyPageRecords(const PDEV* o, PDEV* n) {
    n->pageHeader = o->pageHeader;
    n->pageIndex = o->pageIndex;
    n->pageDir = o->pageDir;
}

void CopySpoolSettings(const PDEV* o, PDEV* n) {
    const PrivateDevmode& a = o->dmPrivate;
    PrivateDevmode& b = n->dmPrivate;
    b.dwSpoolJob = a.dwSpoolJob;
    b.dwForceSpool = a.dwForceSpool;
    b.wTwoSided = a.wTwoSided;
    b.dwDuplexOrder = a.dwDuplexOrder;
    b.wCollate = a.wCollate;
}

// The compression library and the output buffer go to the new record when it
// has none of its own; otherwise the old record keeps and frees them.
void MoveCompression(PDEV* o, PDEV* n) {
    if (n->hSquz == nullptr && o->hSquz != nullptr) {
        n->hSquz = o->hSquz;
        std::memcpy(n->pfnSquz, o->pfnSquz, sizeof n->pfnSquz);
        o->hSquz = nullptr;
        std::memset(o->pfnSquz, 0, sizeof o->pfnSquz);
    }
    if (n->pjOutBuffer == nullptr && o->pjOutBuffer != nullptr) {
        n->pjOutBuffer = o->pjOutBuffer;
        n->cjOutBuffer = o->cjOutBuffer;
        if (o->ulFlags & PDEV_COMPRESS_FILE) {
            CloseCompressFile(n);
            n->pjCompressFileView = o->pjCompressFileView;
            n->hCompressFile = o->hCompressFile;
            n->ulFlags |= PDEV_COMPRESS_FILE;
            o->pjCompressFileView = nullptr;
            o->hCompressFile = nullptr;
            o->ulFlags &= ~PDEV_COMPRESS_FILE;
        }
        o->pjOutBuffer = nullptr;
        o->cjOutBuffer = 0;
    }
    FreeOutBuffer(o);
}

// What the old record gives up once the new one has taken what continues.
void ReleaseOld(PDEV* o) {
    if (o->hUiDataFile != nullptr) {
        CloseGDIDataFile(o);
    }
    CloseOverlayFile(o);
    CloseLandScapeFile(o);
    CloseNupSheetFile(o);
    o->ulFlags &= ~PDEV_INDOC;
}

BOOL CarryChangedLayout(PDEV* o, PDEV* n, bool direct) {
    n->ulFlags |= PDEV_RESETDONE;
    n->dmPrivate.dwSpoolJob = o->dmPrivate.dwSpoolJob;
    if (direct) {
        // The half-filled sheet goes out with the layout it was made with.
        if (flushpage(o) != 1) {
            return FALSE;
        }
        n->dmPrivate.dwForceSpool = o->dmPrivate.dwForceSpool;
        n->cPagesEmitted = o->cPagesEmitted;
        n->iPageNumber = 0;
        n->cSheetsWritten = 0;
        n->ulFlags |= (o->ulFlags & (kDocumentBits | PDEV_NOJOBHEADER)) |
                      (o->cPagesEmitted != 0 ? PDEV_NOJOBHEADER : 0);
        return TRUE;
    }
    // A spooled job: the pending sheet is printed with the old record, into
    // the spool file and its records, before they are carried over.
    if (o->dmPrivate.wNup > 1 && NupSheetPending(o)) {
        if (GDILayoutStartPrint(o) != 1) {
            return FALSE;
        }
        n->iPageNumber = 0;
    } else if (o->dmPrivate.wNup == n->dmPrivate.wNup) {
        n->iPageNumber = o->iPageNumber;
    }
    CopySpoolSettings(o, n);
    MoveSpoolState(o, n);
    n->cPagesEmitted = o->cPagesEmitted;
    n->cSheetsWritten = o->cSheetsWritten;
    n->ulFlags |= (o->ulFlags & (kDocumentBits | PDEV_NOJOBHEADER)) | PDEV_RESET | PDEV_TEMPNAMES;
    CopyPageRecords(o, n);
    return TRUE;
}

void CarrySameLayout(PDEV* o, PDEV* n, bool direct, bool pending) {
    n->cPagesEmitted = o->cPagesEmitted;
    if (pending || !direct) {
        // The new record continues the old one's pages and files.
        n->ulFlags |= PDEV_RESET;
        n->iPageNumber = o->iPageNumber;
        n->cSheetsWritten = o->cSheetsWritten;
        MoveNupState(o, n);
        MoveSpoolState(o, n);
    }
    if (!direct) {
        CopySpoolSettings(o, n);
    }
    CopyPageRecords(o, n);
    n->ulFlags |= PDEV_TEMPNAMES | PDEV_RESETDONE | (o->ulFlags & kDocumentBits);
    // The job header went out with the first direct page; a spooled job sends
    // its header at the end, so it keeps whatever the old record had.
    if ((direct && o->cPagesEmitted != 0) || (o->ulFlags & PDEV_NOJOBHEADER)) {
        n->ulFlags |= PDEV_NOJOBHEADER;
    }
}

} // namespace

} // namespace tsgdi

using namespace tsgdi;

extern "C" BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    auto* o = reinterpret_cast<PDEV*>(dhpdevOld);
    auto* n = reinterpret_cast<PDEV*>(dhpdevNew);
    if (!bValidatePDEV(o) || !bValidatePDEV(n)) {
        return FALSE;
    }
    if (!(o->ulFlags & PDEV_INDOC)) {
        return TRUE;
    }
    const bool direct = IsDirectJob(o);
    const ULONG nup = o->dmPrivate.wNup > 1 ? o->dmPrivate.wNup : 1;
    const ULONG sheets = (o->iPageNumber + nup - 1) / nup;
    const bool pending = sheets > o->cSheetsWritten;
    CopyStringW(n->wchDocName, o->wchDocName, kPathChars);
    CopyStringWA(n->dmPrivate.szDocName, n->wchDocName, 64);
    std::memset(n->dmPrivate.szDocName + 63, 0, sizeof n->dmPrivate.szDocName - 63);
    if (pending && LayoutChanged(o, n)) {
        if (!CarryChangedLayout(o, n, direct)) {
            return FALSE;
        }
    } else {
        CarrySameLayout(o, n, direct, pending);
    }
    MoveCompression(o, n);
    ReleaseOld(o);
    return TRUE;
}
