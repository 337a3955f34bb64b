// Page and band control: the banding entry points, page preparation, the
// output buffer, and the 1-up end of the page.
#include "compress.h"
#include "setup.h"
#include "job_output.h"
#include "page_road.h"
#include "spool_nup.h"
#include "overlay.h"
#include "tsgdi.h"

#include <cstring>

namespace tsgdi {

namespace {

void ClearCompressionState(PDEV* pdev) {
    pdev->pjCompressSrc = nullptr;
    pdev->pjCompressDst = nullptr;
    pdev->squz = SquzContext{};
    pdev->cjPageData = 0;
}

// The rotation work buffer: the pool block, else the mapped TSLSXXX.RAW,
// mapped on first use and kept for the document.
BYTE* RotationBuffer(PDEV* pdev) {
    if (pdev->pjRotateBits != nullptr && !(pdev->ulFlags & PDEV_ROTATE_FILE)) {
        return pdev->pjRotateBits;
    }
    if (pdev->pjRotateFileView == nullptr) {
        ULONG size = pdev->cjPageBits;
        ULONG offset = 0;
        if (!MapFileForWrite(&pdev->hRotateFile, &pdev->pjRotateFileView, &size, &offset,
                             pdev->wchRotateFile)) {
            return nullptr;
        }
        if (size < pdev->cjPageBits) {
            CloseModule(&pdev->hRotateFile, &pdev->pjRotateFileView);
            return nullptr;
        }
        pdev->ulFlags |= PDEV_ROTATE_FILE;
    }
    return pdev->pjRotateFileView;
}

void SetOrigin(POINTL* pptl, LONG x, LONG y) {
    if (pptl != nullptr) {
        pptl->x = x;
        pptl->y = y;
    }
}

void BandOrigin(const PDEV* pdev, POINTL* pptl) {
    if (IsRotatedLayout(pdev)) {
        SetOrigin(pptl, pdev->cxPage - static_cast<LONG>(pdev->iBand + 1) * pdev->cxBandSurface, 0);
    } else {
        SetOrigin(pptl, 0, static_cast<LONG>(pdev->iBand) * pdev->cyBandSurface);
    }
}

ULONG CeilDiv(LONG a, LONG b) {
    return b > 0 && a > 0 ? static_cast<ULONG>((a + b - 1) / b) : 0;
}

} // namespace

bool IsSpooledJob(const PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    return priv.dwSpoolJob != 0 || priv.dwForceSpool != 0 || !(pdev->ulFlags & PDEV_DIRECT) ||
           (priv.wCollate != 0 && pdev->cCopies > 1);
}

bool IsRotatedLayout(const PDEV* pdev) {
    const ULONG l = pdev->iLayout;
    return l == 2 || l == 128 || l == 129 || l == 132;
}

BOOL BuffInit(PDEV* pdev) {
    ClearCompressionState(pdev);
    if (pdev->pjCompressFileView != nullptr) {
        // A buffer that lives in the file goes with it.
        if (pdev->pjOutBuffer == pdev->pjCompressFileView) {
            pdev->pjOutBuffer = nullptr;
            pdev->cjOutBuffer = 0;
        }
        CloseCompressFile(pdev);
    }
    if (pdev->pjOutBuffer != nullptr) {
        return TRUE;
    }
    pdev->pjOutBuffer = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, kOutBufferSize, kPoolTag));
    if (pdev->pjOutBuffer == nullptr) {
        if (!OpenCompressFile(pdev, kOutBufferSize)) {
            pdev->ulFlags |= PDEV_ABORT;
            return FALSE;
        }
        pdev->pjOutBuffer = pdev->pjCompressFileView;
    }
    pdev->cjOutBuffer = kOutBufferSize;
    return TRUE;
}

void FreeOutBuffer(PDEV* pdev) {
    if (pdev->ulFlags & PDEV_COMPRESS_FILE) {
        CloseCompressFile(pdev);
    } else if (pdev->pjOutBuffer != nullptr) {
        EngFreeMem(pdev->pjOutBuffer);
    }
    pdev->pjOutBuffer = nullptr;
    pdev->cjOutBuffer = 0;
    ClearCompressionState(pdev);
}

ULONG PageDirSlot(const PDEV* pdev, bool oneUp) {
    const ULONG nup = pdev->dmPrivate.wNup != 0 ? pdev->dmPrivate.wNup : 1;
    if (IsSpooledJob(pdev)) {
        ULONG s = (pdev->pageHeader.pageCount + 1u) % 100u;
        return s == 0 ? 100 : s;
    }
    if (oneUp || nup == 1) {
        return 1;
    }
    ULONG s = (pdev->iPageNumber / nup) % 100u + (pdev->iPageNumber % nup != 0 ? 1 : 0);
    return s == 0 ? 100 : s;
}

BOOL Drv1stBandInit(PDEV* pdev) {
    GdiPageDirEntry& entry = pdev->pageDir.entry[PageDirSlot(pdev, false) - 1];
    entry.lineCount = 0;
    if (IsRotatedLayout(pdev)) {
        entry.bytesPerLine = static_cast<uint16_t>(pdev->cyBandSurface / 8);
        pdev->cxLine = pdev->cyBandSurface;
        pdev->cLines = pdev->cxBandSurface;
        pdev->cjLine = pdev->cyBandSurface / 8;
    } else {
        LONG line = (pdev->lDelta < 0 ? -pdev->lDelta : pdev->lDelta) / pdev->cBitsPerPel;
        entry.bytesPerLine = static_cast<uint16_t>(line);
        pdev->cxLine = pdev->cxBandSurface;
        pdev->cLines = pdev->cyBandSurface;
        pdev->cjLine = line;
    }
    if (pdev->dmPrivate.wNup > 1 && pdev->pjNupView == nullptr && !PrepareNupSheet(pdev)) {
        pdev->ulFlags |= PDEV_ABORT;
        return FALSE;
    }
    pdev->pjCompressSrc = pdev->pjBand;
    pdev->pjCompressDst = pdev->pjOutBuffer != nullptr ? pdev->pjOutBuffer + kHeadArea : nullptr;
    pdev->squz.cjCompressIn =
        static_cast<ULONG>(pdev->cxLine / 8) * static_cast<ULONG>(pdev->cLines);
    pdev->squz.cjCompressRoom = kOutBufferSize;
    if (pdev->dmPrivate.wCompression == 2) {
        pdev->squz.ulSquzMode = 2;
    }
    return TRUE;
}

namespace {

// Turns the page into the rotation work buffer and answers it; nullptr (and
// PDEV_ABORT) without one. With `invert` the page is taken inverted, as
// ReverseIt would leave it.
BYTE* TurnedPageBits(PDEV* pdev, bool invert) {
    BYTE* work = RotationBuffer(pdev);
    if (work == nullptr) {
        pdev->ulFlags |= PDEV_ABORT;
        return nullptr;
    }
    // The turn writes every byte of the work buffer, so it needs no clearing.
    if (invert) {
        BandSurfaceTransformInverted(work, pdev->pjPageBits, pdev->cxBandSurface,
                                     pdev->cyBandSurface, pdev->bRotate270 != FALSE);
    } else if (pdev->bRotate270) {
        BandSurfaceTransform270(work, pdev->pjPageBits, pdev->cxBandSurface, pdev->cyBandSurface,
                                0);
    } else {
        BandSurfaceTransform(work, pdev->pjPageBits, pdev->cxBandSurface, pdev->cyBandSurface);
    }
    return work;
}

} // namespace

BOOL TurnPage(PDEV* pdev) {
    BYTE* work = TurnedPageBits(pdev, false);
    if (work == nullptr) {
        return FALSE;
    }
    std::memcpy(pdev->pjPageBits, work, pdev->cjPageBits);
    return TRUE;
}

LONG CompressTrailer(PDEV* pdev, GdiPageDirEntry& entry, const BYTE* lastRow) {
    // The blank trailer: as many bytes as the lines it adds, taken from the
    // (already compressed) start of the page. M9 rows are coded against the
    // page's last row, which a reader of the stream holds as their seed.
    const ULONG trailerBytes = static_cast<ULONG>(kTrailerLines) * static_cast<ULONG>(pdev->cjLine);
    if (trailerBytes > pdev->cjPageBits) {
        return 0;
    }
    std::memset(pdev->pjBand, 0, trailerBytes);
    pdev->cLines = kTrailerLines;
    pdev->pjCompressSrc = pdev->pjBand;
    pdev->squz.cjCompressIn = trailerBytes;
    LONG r = CompressData(pdev, lastRow);
    if (r == 1) {
        entry.lineCount = static_cast<uint16_t>(entry.lineCount + kTrailerLines);
    }
    return r;
}

namespace {

// The overlay, the frame, the page's compression and its trailer, on the
// page where pjPageBits, pjBand and pjCompressSrc point.
LONG EndOnePage(PDEV* pdev) {
    GdiPageDirEntry& entry = pdev->pageDir.entry[PageDirSlot(pdev, true) - 1];
    Overlay1Band(pdev);
    if (pdev->dmPrivate.wNupFrame != 0) {
        DrawFrameBorder(pdev);
    }
    LONG r = CompressData(pdev);
    if (r != 1) {
        return r;
    }
    const LONG pageLines = pdev->cLines;
    entry.lineCount = static_cast<uint16_t>(entry.lineCount + pageLines);
    if (pageLines <= kTrailerLines ||
        static_cast<ULONGLONG>(pageLines) * static_cast<ULONG>(pdev->cjLine) > pdev->cjPageBits) {
        return 0;
    }
    // The last row lies past the trailer's bytes, so it survives their clearing.
    const BYTE* lastRow = pdev->pjBand + static_cast<size_t>(pageLines - 1) * pdev->cjLine;
    return CompressTrailer(pdev, entry, lastRow);
}

// A page of a rotated layout: turned (and inverted with `invert`), then
// drawn on and compressed where the turn put it, without a copy back into
// the page bitmap: meanwhile the page's pointers lead there.
LONG EndTurnedPage(PDEV* pdev, bool invert) {
    BYTE* turned = TurnedPageBits(pdev, invert);
    if (turned == nullptr) {
        return 0;
    }
    BYTE* const page = pdev->pjPageBits;
    BYTE* const band = pdev->pjBand;
    BYTE* const compressSrc = pdev->pjCompressSrc;
    pdev->pjPageBits = turned;
    pdev->pjBand = turned;
    pdev->pjCompressSrc = turned;
    const LONG r = EndOnePage(pdev);
    pdev->pjPageBits = page;
    pdev->pjBand = band;
    pdev->pjCompressSrc = compressSrc;
    if (pdev->iBand < pdev->cBands) {
        // A band follows: it is drawn on the page as this band left it.
        std::memcpy(page, turned, pdev->cjPageBits);
    }
    return r;
}

// Whether the page's inversion can be left to its turn: a 1-bit page that
// is exactly the turned bitmap, in whole 32-bit words as ReverseIt takes it.
bool InvertsInTheTurn(const PDEV* pdev) {
    const LONG w = pdev->cxBandSurface;
    const LONG h = pdev->cyBandSurface;
    return IsRotatedLayout(pdev) && pdev->cBitsPerPel == 1 && w > 0 && h > 0 &&
           static_cast<ULONGLONG>(w / 8) * static_cast<ULONGLONG>(h) == pdev->cjPageBits &&
           pdev->cjPageBits % 4 == 0;
}

} // namespace

LONG Drv1UpNextBand(PDEV* pdev) {
    return IsRotatedLayout(pdev) ? EndTurnedPage(pdev, false) : EndOnePage(pdev);
}

LONG DrvxUpNextBand(PDEV* pdev) {
    const USHORT nup = pdev->dmPrivate.wNup;
    if (nup != 2 && nup != 4 && InvertsInTheTurn(pdev)) {
        // One pass over the page instead of two.
        return EndTurnedPage(pdev, true);
    }
    ReverseIt(pdev->pjPageBits, pdev->cjPageBits * pdev->cBitsPerPel / 4);
    switch (nup) {
    case 2:
        return Drv2UpNextBand(pdev);
    case 4:
        return Drv4UpNextBand(pdev);
    default:
        return Drv1UpNextBand(pdev);
    }
}

LONG flushpage(PDEV* pdev) {
    // Sheets still to emit: ceil(iPageNumber / wNup) - cSheetsWritten. Whole
    // sheets and 1-up pages went out as they ended, so only the sheet in the
    // sheet file can be one of them; a page is never emitted twice.
    const ULONG nup = pdev->dmPrivate.wNup > 1 ? pdev->dmPrivate.wNup : 1;
    const ULONG sheets = (pdev->iPageNumber + nup - 1) / nup;
    if (nup == 1 || sheets <= pdev->cSheetsWritten || !NupSheetPending(pdev)) {
        return 1;
    }
    return GDILayoutStartPrint(pdev);
}

void ClosePortraitFile(PDEV* pdev) {
    CloseModule(&pdev->hPageFile, &pdev->pjPageFileView);
    pdev->ulFlags &= ~PDEV_PAGEFILE;
}

} // namespace tsgdi

using namespace tsgdi;

extern "C" BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
    PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!bValidatePDEV(pdev) || pdev->pjPageBits == nullptr) {
        return FALSE;
    }
    pdev->cxBandSurface = pso->sizlBitmap.cx;
    pdev->cyBandSurface = pso->sizlBitmap.cy;
    pdev->pjBand = pdev->pjPageBits;
    pdev->iBand = 0;
    if (IsRotatedLayout(pdev)) {
        pdev->cBands = CeilDiv(pdev->cxPage, pdev->cxBandSurface);
    } else {
        pdev->cBands = CeilDiv(pdev->cyPage, pdev->cyBandSurface);
    }
    BandOrigin(pdev, pptl);
    pdev->ulFlags |= PDEV_OVERLAY_PENDING;
    ++pdev->iPageNumber;
    std::memset(pdev->pjPageBits, 0xFF, static_cast<size_t>(pdev->cjPageBits) * pdev->cBitsPerPel);
    return Drv1stBandInit(pdev);
}

extern "C" BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
    PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!bValidatePDEV(pdev)) {
        return FALSE;
    }
    ++pdev->iBand;
    if (EngCheckAbort(pso)) {
        pdev->ulFlags |= PDEV_ABORT;
    }
    if ((pdev->ulFlags & PDEV_ABORT) || pdev->pjOutBuffer == nullptr ||
        pdev->pjPageBits == nullptr) {
        SetOrigin(pptl, -1, -1);
        return FALSE;
    }
    if (pdev->iCaptureMode != 0 && pdev->dmPrivate.wNup == 1) {
        WriteRawDataToFile(pdev->hModule, pdev->wchSpoolDir, pdev->cjPageBits, pdev->pjPageBits,
                           static_cast<ULONG>(pdev->lDelta < 0 ? -pdev->lDelta : pdev->lDelta),
                           static_cast<ULONG>(pdev->cyPage), pdev->iCaptureMode);
    }
    if (DrvxUpNextBand(pdev) != 1) {
        SetOrigin(pptl, -1, -1);
        return FALSE;
    }
    if (pdev->iBand < pdev->cBands) {
        BandOrigin(pdev, pptl);
        return TRUE;
    }
    SetOrigin(pptl, -1, -1);
    pdev->pjCompressDst = pdev->pjOutBuffer + kHeadArea;
    pdev->squz.ulSquzMode = 0;
    pdev->squz.cjCompressOut = 0;
    const ULONG nup = pdev->dmPrivate.wNup;
    LONG result = 1;
    if (nup != 2 && nup != 4) {
        result = GDIStartPrint(pdev);
    } else if ((pdev->ulFlags & PDEV_NUP_SINGLE) || pdev->iPageNumber % nup == 0) {
        result = GDILayoutStartPrint(pdev);
    }
    return result == 1 ? TRUE : FALSE;
}

extern "C" BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
    PDEV* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!bValidatePDEV(pdev) || (pdev->ulFlags & PDEV_ABORT)) {
        return FALSE;
    }
    POINTL ptl{};
    return DrvNextBand(pso, &ptl);
}
