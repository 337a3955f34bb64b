// The output of an N-up sheet: read back from the sheet file in page-sized
// chunks, each merged with the overlay and compressed, then emitted as one
// page of the job.
#include "nup_sheet.h"

#include "compress.h"
#include "job_output.h"
#include "overlay_merge.h"
#include "page_road.h"

#include <algorithm>
#include <cstring>

namespace tsgdi {

namespace {

ULONG CeilDiv(ULONG a, ULONG b) {
    return b == 0 ? 0 : (a + b - 1) / b;
}

// Bytes of the page bitmap as allocated (4-up doubles one side).
ULONGLONG BitmapBytes(const PDEV* pdev) {
    return static_cast<ULONGLONG>(pdev->cxBitmap) * pdev->cBitsPerPel / 8 *
           static_cast<ULONGLONG>(pdev->cyBitmap);
}

// Sets the line geometry of the sheet; the sheet's length in lines.
ULONG SheetGeometry(PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    ULONG length = 0;
    if (priv.wNup == 4) {
        Drv1stBandInit(pdev);
        pdev->cxLine *= 2; // two cells per line
        length = static_cast<ULONG>(priv.bLsOrientation ? pdev->cxSheet : pdev->cySheet);
    } else {
        // Taken as not rotated for the compression set-up; the geometry is the sheet's.
        const ULONG layout = pdev->iLayout;
        pdev->iLayout |= 0x80;
        Drv1stBandInit(pdev);
        pdev->iLayout = layout;
        if (!priv.bLsOrientation) {
            pdev->cLines = pdev->cxPage;
            pdev->cxLine = pdev->cyBandSurface;
            length = static_cast<ULONG>(pdev->cxSheet);
        } else {
            pdev->cLines = pdev->cyPage;
            pdev->cxLine = pdev->cxBandSurface;
            length = static_cast<ULONG>(pdev->cySheet);
        }
    }
    pdev->cjLine = pdev->cxLine / 8;
    return length;
}

} // namespace

LONG GDILayoutStartPrint(PDEV* pdev) {
    if (pdev->ulFlags & PDEV_ABORT) {
        return 1;
    }
    if (!NupSheetPending(pdev)) {
        return 0; // no sheet to emit
    }
    const ULONG slot = IsSpooledJob(pdev) ? pdev->pageHeader.pageCount % 100u + 1 : 1;
    pdev->ulNupOffset = 0;
    const ULONG length = SheetGeometry(pdev);
    GdiPageDirEntry& entry = pdev->pageDir.entry[slot - 1];
    entry.lineCount = 0;
    const ULONG cjLine = pdev->cjLine > 0 ? static_cast<ULONG>(pdev->cjLine) : 0;
    // A chunk never passes the page bitmap: at most as many whole lines as it holds.
    const ULONG bitmapLines =
        cjLine == 0 ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(BitmapBytes(pdev) / cjLine,
                                                                 0x7FFFFFFF));
    ULONG chunkLines = std::min(static_cast<ULONG>(std::max<LONG>(pdev->cLines, 0)), bitmapLines);
    if (cjLine == 0 || cjLine > 0xFFFF || chunkLines == 0 || length == 0) {
        CloseNupSheetFile(pdev);
        return 0;
    }
    entry.bytesPerLine = static_cast<uint16_t>(cjLine);
    pdev->pjBand = pdev->pjPageBits;
    pdev->pjCompressSrc = pdev->pjPageBits;
    pdev->pjCompressDst = pdev->pjOutBuffer != nullptr ? pdev->pjOutBuffer + kHeadArea : nullptr;
    pdev->squz.cjCompressOut = 0;
    pdev->cjPageData = 0;

    const ULONG chunks = CeilDiv(length, chunkLines);
    const BYTE* seed = nullptr;
    std::memset(pdev->pjPageBits, 0, pdev->cjPageBits);
    for (ULONG k = 0; k < chunks; ++k) {
        ULONG lines = chunkLines;
        if (k + 1 == chunks) {
            std::memset(pdev->pjPageBits, 0, pdev->cjPageBits);
            lines = length - k * chunkLines;
        }
        // Cut so as not to pass the end of the sheet file.
        const ULONG room = pdev->cjNupFile > pdev->ulNupOffset ? pdev->cjNupFile - pdev->ulNupOffset
                                                               : 0;
        lines = std::min(lines, room / cjLine);
        if (lines == 0) {
            break;
        }
        const ULONG size = lines * cjLine;
        std::memcpy(pdev->pjPageBits, pdev->pjNupView + pdev->ulNupOffset, size);
        pdev->cLines = static_cast<LONG>(lines);
        pdev->squz.cjCompressIn = size;
        Overlay1Band(pdev);
        if (CompressData(pdev, seed) != 1) {
            CloseNupSheetFile(pdev);
            return 0;
        }
        entry.lineCount = static_cast<uint16_t>(entry.lineCount + lines);
        pdev->ulNupOffset += size;
        // The next chunk's rows are coded against this chunk's last row, as it
        // stands in the sheet.
        seed = pdev->pjNupView + pdev->ulNupOffset - cjLine;
    }
    LONG r = seed != nullptr ? CompressTrailer(pdev, entry, seed) : 0;
    CloseNupSheetFile(pdev);
    if (r != 1) {
        return 0;
    }
    return GDIStartPrint(pdev);
}

} // namespace tsgdi
