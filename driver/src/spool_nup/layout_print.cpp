// The output of an N-up sheet: merged with the overlay in page-sized chunks,
// compressed, then emitted as one page of the job.
#include "nup_sheet.h"

#include "compress.h"
#include "job_output.h"
#include "overlay_merge.h"
#include "page_road.h"

#include <algorithm>
#include <cstring>

namespace tsgdi {

namespace {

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
    const ULONG chunkLines = static_cast<ULONG>(std::max<LONG>(pdev->cLines, 0));
    // The sheet's lines as far as the sheet file holds them.
    const ULONG lines = cjLine == 0 ? 0 : std::min(length, pdev->cjNupFile / cjLine);
    if (cjLine == 0 || cjLine > 0xFFFF || chunkLines == 0 || lines == 0 ||
        pdev->pjOutBuffer == nullptr) {
        CloseNupSheetFile(pdev);
        return 0;
    }
    entry.bytesPerLine = static_cast<uint16_t>(cjLine);

    // The overlay goes onto the sheet chunk by chunk, a page's lines at a
    // time, its lines following on from chunk to chunk.
    BYTE* const pageBits = pdev->pjPageBits;
    for (ULONG first = 0; first < lines; first += chunkLines) {
        pdev->pjPageBits = pdev->pjNupView + static_cast<size_t>(first) * cjLine;
        pdev->cLines = static_cast<LONG>(std::min(chunkLines, lines - first));
        Overlay1Band(pdev);
    }
    pdev->pjPageBits = pageBits;
    pdev->ulNupOffset = lines * cjLine;

    // The sheet lies whole in its file: it is compressed as one stream, the
    // way a page is, so the stream never restarts inside it.
    pdev->pjBand = pdev->pjNupView;
    pdev->pjCompressSrc = pdev->pjNupView;
    pdev->pjCompressDst = pdev->pjOutBuffer + kHeadArea;
    pdev->squz.cjCompressOut = 0;
    pdev->squz.cjCompressIn = lines * cjLine;
    pdev->cjPageData = 0;
    pdev->cLines = static_cast<LONG>(lines);
    LONG r = CompressData(pdev);
    if (r == 1) {
        entry.lineCount = static_cast<uint16_t>(lines);
        const BYTE* lastRow = pdev->pjNupView + static_cast<size_t>(lines - 1) * cjLine;
        r = lines > static_cast<ULONG>(kTrailerLines) ? CompressTrailer(pdev, entry, lastRow) : 0;
    }
    pdev->pjBand = pageBits;
    CloseNupSheetFile(pdev);
    if (r != 1) {
        return 0;
    }
    return GDIStartPrint(pdev);
}

} // namespace tsgdi
