// Appending the pages of a spooled job to TSXXX.SPL.
#include "spool_file.h"

#include "file_layer.h"
#include "job_output.h"
#include "page_road.h"

#include <cstring>

namespace tsgdi {

namespace {

// Appends a finished page to the spool file. GDISpoolPage first advances the header, index and
// directory records in the PDEV, then maps the file and copies the records and the page's data
// into it. The steps share pageHeader.pageCount: SpoolSetPrintingInfo raises it, so the later
// steps take it as the one-based number of the page being added. pageDir holds just the current
// block of entries, which is why entries are found modulo the block size. If a step fails, the
// saved records are put back.
inline constexpr ULONG kBlockPages = GDI_BLOCK_ENTRIES;

// Where the data of the last counted page end.
ULONGLONG LastPageEnd(const PDEV* pdev) {
    const ULONG n = pdev->pageHeader.pageCount;
    if (n == 0) {
        return 0;
    }
    const GdiPageDirEntry& e = pdev->pageDir.entry[(n - 1) % kBlockPages];
    return static_cast<ULONGLONG>(e.dataOffset) + e.dataLength;
}

} // namespace

BOOL SpoolSetPrintingInfo(PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    GdiPageHeader& h = pdev->pageHeader;
    if (h.pageCount >= GDI_MAX_PAGES) {
        return FALSE;
    }
    ++h.pageCount;
    FillPageHeader(pdev);
    uint16_t options = priv.wOptions;
    if (!(pdev->ulFlags & PDEV_DIRECT)) {
        options |= (priv.dwForceSpool != 0 ? 0x8000 : 0) | (priv.dwSpoolJob != 0 ? 0x4000 : 0);
    }
    options |= (priv.wNup > 1 ? GDI_OPT_NUP : 0) | (priv.dwDuplexGuide != 0 ? 0x8 : 0);
    h.options = options;
    // The swap for two pages a sheet has to come before the landscape offset, because it compares
    // with the bare values 1 and 2. With wTwoSided 1, wNup 2 and landscape the layout goes 1, 2,
    // 6, and a duplex guide makes it 0xFF06.
    uint16_t layout = priv.wTwoSided & 0xFF;
    if (priv.wNup == 2 && priv.wTwoSided != 0) {
        layout = layout == 1 ? 2 : layout == 2 ? 1 : layout;
    }
    if (priv.bLsOrientation && priv.wTwoSided != 0) {
        layout = static_cast<uint16_t>(layout + 4);
    }
    if (priv.dwDuplexGuide != 0) {
        layout |= 0xFF00;
    }
    h.twoSidedLayout = layout;
    h.sideOrder = priv.dwDuplexOrder != 0 ? 1 : 0;
    return TRUE;
}

BOOL SpoolPageDirIndexSetting(PDEV* pdev) {
    const ULONG n = pdev->pageHeader.pageCount;
    if (n == 0) {
        return FALSE;
    }
    ULONGLONG offset = GDI_FIRST_PAGE_DATA_OFFSET;
    if (n == 1) {
        pdev->pageIndex.blockOffset[0] = GDI_FIRST_BLOCK_OFFSET;
    } else {
        // For page 101 this is entry 99, the last of the full block, so it has to be read before
        // that block is cleared below.
        const GdiPageDirEntry& prev = pdev->pageDir.entry[(n - 2) % kBlockPages];
        offset = static_cast<ULONGLONG>(prev.dataOffset) + prev.dataLength;
        if (n % kBlockPages == 1) {
            // Page 100k+1 opens block k where its data would have started.
            if (offset > 0xFFFFFFFFull) {
                return FALSE;
            }
            pdev->pageIndex.blockOffset[n / kBlockPages] = static_cast<ULONG>(offset);
            offset += GDI_DIR_BLOCK_SIZE;
            // These two values outlive the clearing: bytesPerLine is derived below only when it is
            // zero, and lineCount is not set again in this function.
            const GdiPageDirEntry first = pdev->pageDir.entry[0];
            pdev->pageDir = GdiPageDirBlock{};
            pdev->pageDir.entry[0].bytesPerLine = first.bytesPerLine;
            pdev->pageDir.entry[0].lineCount = first.lineCount;
        }
    }
    // The end of the data must fit 32 bits as well as its start, since the writer stores that end
    // in cjSpoolUsed.
    if (offset + pdev->cjPageData > 0xFFFFFFFFull) {
        return FALSE;
    }
    GdiPageDirEntry& e = pdev->pageDir.entry[(n - 1) % kBlockPages];
    if (e.bytesPerLine == 0) {
        e.bytesPerLine = static_cast<uint16_t>(pdev->cyBandSurface / 8);
    }
    e.dataLength = pdev->cjPageData;
    e.dataOffset = static_cast<ULONG>(offset);
    FillPageMedia(pdev, e);
    return TRUE;
}

BOOL GDIDrvOpenSpoolFile(PDEV* pdev, ULONG extra) {
    GDIDrvCloseSpoolFile(pdev);
    const ULONGLONG want =
        extra != 0 ? static_cast<ULONGLONG>(pdev->cjSpoolUsed) + extra : LastPageEnd(pdev);
    ULONG mapped = static_cast<ULONG>(want);
    ULONG offset = 0;
    // A size of zero is stopped here because MapFileForWrite would take it as the file's present
    // size.
    if (want == 0 || want > 0xFFFFFFFFull ||
        !MapFileForWrite(&pdev->hSpoolFile, &pdev->pjSpoolView, &mapped, &offset,
                         pdev->wchSpoolFile)) {
        pdev->cjSpoolMapped = pdev->cjSpoolUsed;
        return FALSE;
    }
    // The call returns the size it really mapped; a shorter view would let the later copies run
    // past its end.
    if (mapped < want) {
        GDIDrvCloseSpoolFile(pdev);
        pdev->cjSpoolMapped = pdev->cjSpoolUsed;
        return FALSE;
    }
    // A longer file left by another document does not count: only the
    // driver's own counters say how much of it is in use.
    pdev->cjSpoolMapped = static_cast<ULONG>(want);
    return TRUE;
}

void GDIDrvCloseSpoolFile(PDEV* pdev) {
    CloseModule(&pdev->hSpoolFile, &pdev->pjSpoolView);
    pdev->cjSpoolMapped = 0;
}

BOOL GDIDrvWriteToSpoolFile(PDEV* pdev) {
    SpoolSemaphore lock;
    const ULONG n = pdev->pageHeader.pageCount;
    if (n == 1) {
        // Every document starts a fresh file.
        EngDeleteFile(pdev->wchSpoolFile);
        pdev->cjSpoolUsed = 0;
    }
    BOOL result = FALSE;
    const GdiPageDirEntry& e = pdev->pageDir.entry[(n - 1) % kBlockPages];
    const ULONGLONG head = static_cast<ULONGLONG>(kHeadArea) + pdev->cjPageData;
    // The last test runs after the mapping has set cjSpoolMapped and requires the page to end
    // beyond the bytes already in use.
    if (pdev->pjOutBuffer != nullptr && head <= pdev->cjOutBuffer && GDIDrvOpenSpoolFile(pdev, 0) &&
        pdev->cjSpoolUsed < pdev->cjSpoolMapped) {
        BYTE* view = pdev->pjSpoolView;
        std::memcpy(view, &pdev->pageHeader, GDI_HEADER_SIZE);
        std::memcpy(view + GDI_INDEX_OFFSET, &pdev->pageIndex, GDI_INDEX_SIZE);
        // A later block lies directly before the data of its first page, so entry 0 locates it for
        // each page of that block: page 150 finds its block through page 101.
        const ULONG block = n <= kBlockPages ? GDI_FIRST_BLOCK_OFFSET
                                             : pdev->pageDir.entry[0].dataOffset -
                                                   static_cast<ULONG>(GDI_DIR_BLOCK_SIZE);
        std::memcpy(view + block, &pdev->pageDir, GDI_DIR_BLOCK_SIZE);
        std::memcpy(view + e.dataOffset, pdev->pjOutBuffer + kHeadArea, pdev->cjPageData);
        pdev->cjSpoolUsed = e.dataOffset + pdev->cjPageData;
        result = TRUE;
    }
    GDIDrvCloseSpoolFile(pdev);
    return result;
}

LONG GDISpoolPage(PDEV* pdev) {
    if (pdev->bSpoolFailed) {
        return 0;
    }
    // Full copies are needed because page 101 clears the entries of the first hundred pages before
    // the write can fail.
    const GdiPageHeader header = pdev->pageHeader;
    const GdiPageIndex index = pdev->pageIndex;
    const GdiPageDirBlock dir = pdev->pageDir;
    if (SpoolSetPrintingInfo(pdev) && SpoolPageDirIndexSetting(pdev) &&
        GDIDrvWriteToSpoolFile(pdev)) {
        ++pdev->cPagesEmitted;
        return 1;
    }
    // The records keep describing the pages that are in the file.
    pdev->pageHeader = header;
    pdev->pageIndex = index;
    pdev->pageDir = dir;
    pdev->bSpoolFailed = TRUE;
    pdev->ulFlags |= PDEV_ABORT;
    return 0;
}

} // namespace tsgdi
