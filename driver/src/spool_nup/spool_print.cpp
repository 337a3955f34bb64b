// The end of a spooled job: the job header and the whole spool file go to
// the spooler, and the file is marked consumed.
#include "spool_file.h"

#include "file_layer.h"
#include "job_output.h"

#include <cstring>
#include <span>

namespace tsgdi {

namespace {

inline constexpr char kConsumedMark[6] = {'D', 'e', 'l', 'e', 't', 'e'};

// Maps the file over its used length.
BOOL MapUsed(PDEV* pdev) {
    const ULONG used = pdev->cjSpoolUsed;
    pdev->cjSpoolUsed = 0;
    const BOOL ok = GDIDrvOpenSpoolFile(pdev, used);
    pdev->cjSpoolUsed = used;
    return ok;
}

LONG SendMapped(PDEV* pdev) {
    const GdiPageHeader& h = pdev->pageHeader;
    // The job header counts the pages and copies as they were drawn.
    GdiJobHeader jh;
    SetGDIJobHeader(&jh, pdev);
    // Collated copies the file cannot hold print uncollated: the library
    // prints each page copies times instead.
    bool collated = false;
    if (pdev->dmPrivate.wCollate != 0 && h.copies >= 2 &&
        static_cast<ULONG>(h.pageCount) * h.copies <= GDI_MAX_PAGES) {
        if (!TransferHeaderForCollateFunc(pdev)) {
            return 0; // nothing has been sent
        }
        collated = true;
    }
    if (!(pdev->ulFlags & PDEV_NOJOBHEADER)) {
        if (!WriteToPrinter(pdev, &jh, sizeof jh)) {
            pdev->ulFlags |= PDEV_ABORT;
            return 0;
        }
        pdev->ulFlags |= PDEV_NOJOBHEADER;
    }
    BYTE* view = pdev->pjSpoolView;
    std::memcpy(view, &pdev->pageHeader, GDI_HEADER_SIZE);
    ConvertToWin95Header(
        std::span<std::byte, GDI_HEADER_SIZE>(reinterpret_cast<std::byte*>(view), GDI_HEADER_SIZE));
    std::memcpy(view + GDI_INDEX_OFFSET, &pdev->pageIndex, GDI_INDEX_SIZE);
    if (h.pageCount <= GDI_BLOCK_ENTRIES && !collated) {
        std::memcpy(view + GDI_FIRST_BLOCK_OFFSET, &pdev->pageDir, GDI_DIR_BLOCK_SIZE);
    }
    if (!WriteToPrinter(pdev, view, pdev->cjSpoolUsed)) {
        pdev->ulFlags |= PDEV_ABORT;
        return 0;
    }
    return 1;
}

} // namespace

LONG GDISpoolFilePrint(PDEV* pdev) {
    if (pdev->iCaptureMode == 1 || pdev->iCaptureMode == 2) {
        pdev->cjSpoolUsed = 0;
        return 1;
    }
    // Cover and trailer pages travel as paths: the library prints them from
    // their files, so nothing is embedded (coverOffset and trailerOffset stay 0).
    if (pdev->bSpoolFailed) {
        pdev->cjSpoolUsed = 0;
        return 0;
    }
    if (pdev->pageHeader.pageCount == 0 || pdev->cjSpoolUsed < GDI_FIRST_PAGE_DATA_OFFSET) {
        pdev->cjSpoolUsed = 0;
        return 1; // a document without pages sends nothing
    }
    SpoolSemaphore lock;
    LONG result = 0;
    if (MapUsed(pdev)) {
        result = SendMapped(pdev);
    }
    if (result != 1) {
        pdev->bSpoolFailed = TRUE;
    }
    GDIDrvCloseSpoolFile(pdev);
    pdev->cjSpoolUsed = 0;
    return result;
}

void MarkSpoolFileConsumed(PDEV* pdev) {
    SpoolSemaphore lock;
    HANDLE module = nullptr;
    BYTE* view = nullptr;
    ULONG size = 0; // the file as it stands; none is created
    ULONG offset = 0;
    if (MapFileForWrite(&module, &view, &size, &offset, pdev->wchSpoolFile)) {
        if (size >= sizeof kConsumedMark) {
            std::memcpy(view, kConsumedMark, sizeof kConsumedMark);
        }
        CloseModule(&module, &view);
    }
}

} // namespace tsgdi
