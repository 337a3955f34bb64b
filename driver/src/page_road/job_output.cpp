/*
 * Sends finished pages to the spooler as one-page GDI files, with a job header ahead of the first
 * one, or passes them to the spool file. GDIStartPrint chooses the road. On the direct road the
 * page header, index and directory are filled in the PDEV first, then CallEngWritePrinter copies
 * them into the head of the output buffer, in front of the compressed data, and writes the whole
 * in one call. The job header takes its page and copy counts from the page header, so that must be
 * filled before. A failed write sets PDEV_ABORT, and later pages are then skipped.
 */
#include "job_output.h"

#include "page_road.h"
#include "nup_sheet.h"
#include "spool_file.h"

#include <cstring>
#include <span>

namespace tsgdi {

namespace {

// Stops at the source's zero, at maxChars or at N, whichever comes first. The clearing beforehand
// pads the field, and supplies the closing zero when maxChars is below N.
template <size_t N> void CopyText(char (&dst)[N], const char* src, size_t maxChars) {
    std::memset(dst, 0, N);
    size_t n = 0;
    while (n < maxChars && n < N && src[n] != 0) {
        ++n;
    }
    std::memcpy(dst, src, n);
}

// The next page relies on this: GDIPageDirIndexSetting fills bytesPerLine only when it finds 0
// there.
void ClearPageRecords(PDEV* pdev) {
    pdev->pageHeader = GdiPageHeader{};
    pdev->pageIndex = GdiPageIndex{};
    pdev->pageDir = GdiPageDirBlock{};
}

} // namespace

BOOL WriteToPrinter(PDEV* pdev, const void* bytes, ULONG size) {
    DWORD written = 0;
    BOOL ok = EngWritePrinter(pdev->hPrinter, const_cast<void*>(bytes), size, &written);
    // The call can succeed after taking only part of the data, so the count is compared as well.
    return ok && written == size ? TRUE : FALSE;
}

void FillPageHeader(PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    GdiPageHeader& h = pdev->pageHeader;
    std::memcpy(h.magic, GDI_MAGIC_NT, 4);
    h.copies = static_cast<uint16_t>(pdev->cCopies);
    h.method = priv.wCompression;
    h.headerForm = GDI_HEADER_FORM_NT;
    h.indexOffset = GDI_INDEX_OFFSET;
    h.reserved14[0] = h.reserved14[1] = h.reserved14[2] = 0;
    h.fixedWord44 = GDI_FIXED_WORD_44;
    h.fixedWord46 = GDI_FIXED_WORD_46;
    // The size is that of the header field, so szDocName must be at least as long.
    std::memcpy(h.docName, priv.szDocName, sizeof h.docName);
    CopyText(h.coverPath, priv.szCoverFile, 127);
    CopyText(h.trailerPath, priv.szTrailerFile, 127);
    CopyText(h.overlayPath, priv.szOverlayFile, 127);
    // Every resolution other than 600 is coded as 300.
    h.resolutionCode = priv.wResolution == 600 ? GDI_RES_600 : GDI_RES_300;
    h.coverOffset = 0;
    h.trailerOffset = 0;
}

void GDISetPrintingInfo(PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    GdiPageHeader& h = pdev->pageHeader;
    FillPageHeader(pdev);
    h.pageCount = 1;
    // The N-up bit is derived from wNup and added to the user options: wNup 4 sets it, wNup 1
    // leaves wOptions as it is.
    h.options = static_cast<uint16_t>(priv.wOptions | (priv.wNup > 1 ? GDI_OPT_NUP : 0));
    h.twoSidedLayout = 0;
    h.sideOrder = 0;
}

// Printers 65 and 71 take fixed offsets from their printer row, whatever the paper or resolution.
// The others look up the paper, in the table held by the driver if there is one and otherwise in
// Paper95RLQ.
void PagePlacement(const PDEV* pdev, USHORT* placementA, USHORT* placementB) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    const ULONG printer = priv.dwPrinterType;
    if (printer == 65 || printer == 71) {
        // An index past the table falls back to row 0.
        const TsPrinterRow& row =
            TsPrinterInfo[pdev->iPrinterInfo < kPrinterRows ? pdev->iPrinterInfo : 0];
        *placementA = row.usFirstOffset;
        *placementB = row.usSecondOffset;
        return;
    }
    const Paper95Row* table =
        Driver().PaperInfo.pPaper95 ? Driver().PaperInfo.pPaper95 : Paper95RLQ;
    const bool twoUp = priv.wNup == 2;
    LONG a = 0, b = 0;
    // A paper outside the table leaves both values at 0.
    if (pdev->iPaper < kPaperRows) {
        const Paper95Row& row = table[pdev->iPaper];
        a = twoUp ? row[12] : row[8];
        b = twoUp ? row[11] : row[7];
    }
    // Table values are doubled at 600, so 50 becomes 100; at other resolutions they are used as
    // they stand.
    if (priv.wResolution == 600) {
        a *= 2;
        b *= 2;
    }
    *placementA = static_cast<USHORT>(a);
    *placementB = static_cast<USHORT>(b);
    // Comes last because it replaces whatever the table gave.
    if (twoUp && printer == 70) {
        *placementA = *placementB = 0xFFFF;
    }
}

void FillPageMedia(const PDEV* pdev, GdiPageDirEntry& e) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    e.paperCode = pdev->bCustomPaperSize
                      ? GDI_PAPER_CODE_CUSTOM
                      : static_cast<uint16_t>(priv.CurrentPaper.printerPaperCode);
    e.sourceCode = static_cast<uint16_t>(priv.CurrentBin.printerSourceCode);
    PagePlacement(pdev, &e.placementA, &e.placementB);
}

void GDIPageDirIndexSetting(PDEV* pdev) {
    pdev->pageIndex.blockOffset[0] = GDI_FIRST_BLOCK_OFFSET;
    GdiPageDirEntry& e = pdev->pageDir.entry[0];
    // The length is the compressor's final count, so compression has to be finished before this
    // runs.
    e.dataLength = pdev->cjPageData;
    e.dataOffset = GDI_FIRST_PAGE_DATA_OFFSET;
    // A line length already set for the page is kept. Otherwise it is one bit per pixel: 4800
    // pixels give 600 bytes.
    if (e.bytesPerLine == 0) {
        e.bytesPerLine = static_cast<uint16_t>(pdev->cyBandSurface / 8);
    }
    FillPageMedia(pdev, e);
}

void SetGDIJobHeader(GdiJobHeader* jh, const PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    *jh = GdiJobHeader{};
    std::memcpy(jh->magic, GDI_JOB_MAGIC, 4);
    // Both counts come from the page header and not from the settings, so a header that is still
    // cleared would give zeros.
    jh->jobPages = pdev->pageHeader.pageCount;
    jh->jobCopies = pdev->pageHeader.copies;
    jh->jobResolution = priv.wResolution;
    jh->jobMethod = priv.wCompression;
    jh->jobNup = priv.wNup;
    jh->jobCollate = priv.wCollate;
    jh->jobSpoolOption = priv.dwSpoolJob;
    jh->jobTwoSided = priv.wTwoSided;
    jh->jobForceSpool = priv.dwForceSpool;
    std::memcpy(jh->jobText, priv.szJobText, sizeof jh->jobText);
    std::memcpy(jh->jobDocName, priv.szDocName, sizeof jh->jobDocName);
    // The two flags are those ApplyPrinter67Rules sets at the page start.
    uint32_t layoutFlags = (pdev->ulFlags & PDEV_NUP_SINGLE ? GDI_JOB_FLAG_NUP_SINGLE : 0) |
                           (pdev->ulFlags & PDEV_DUPLEX_BIN ? GDI_JOB_FLAG_DUPLEX_BIN : 0);
    if (!IsSpooledJob(pdev)) {
        jh->jobSpooled = 0;
        jh->jobFlags = GDI_JOB_FLAG_DIRECT | layoutFlags;
        return;
    }
    jh->jobSpooled = 1;
    if (pdev->wchPort[0] == u'\\') {
        bool ranThrough = true;
        for (size_t i = 1; i <= 31; ++i) {
            if (pdev->wchPort[i] == u'\\') {
                ranThrough = false;
                break;
            }
            jh->jobServer[i] = static_cast<char>(pdev->wchPort[i] & 0xFF);
        }
        if (ranThrough) {
            jh->jobFlags = layoutFlags;
        }
    }
}

BOOL CallEngWritePrinter(PDEV* pdev) {
    if (pdev->iCaptureMode == 1 || pdev->iCaptureMode == 2) {
        // Captured, not printed: the sheet still counts as done.
        ++pdev->cSheetsWritten;
        ClearPageRecords(pdev);
        return TRUE;
    }
    // The flag is set only after the header has gone out whole, which gives one header per
    // document; DrvEndDoc clears it again.
    if (!(pdev->ulFlags & PDEV_NOJOBHEADER)) {
        GdiJobHeader jh;
        SetGDIJobHeader(&jh, pdev);
        if (!WriteToPrinter(pdev, &jh, sizeof jh)) {
            pdev->ulFlags |= PDEV_ABORT;
            return FALSE;
        }
        pdev->ulFlags |= PDEV_NOJOBHEADER;
    }
    BOOL result = FALSE;
    // Added in 64 bits so that large lengths cannot wrap and pass the check against the buffer. A
    // page of 10000 bytes with nothing attached makes 12944. If the sum exceeds the buffer,
    // nothing is written and the job is aborted.
    const ULONGLONG size =
        static_cast<ULONGLONG>(kHeadArea) + pdev->cjPageData + pdev->aulAttachedPage[0];
    if (pdev->pjOutBuffer != nullptr && size <= pdev->cjOutBuffer) {
        BYTE* head = pdev->pjOutBuffer;
        std::memcpy(head, &pdev->pageHeader, GDI_HEADER_SIZE);
        // Converts the copy in the buffer, in place, so pdev->pageHeader keeps its own form. It
        // must follow the copy of the header, which would overwrite it.
        ConvertToWin95Header(std::span<std::byte, GDI_HEADER_SIZE>(
            reinterpret_cast<std::byte*>(head), GDI_HEADER_SIZE));
        std::memcpy(head + GDI_INDEX_OFFSET, &pdev->pageIndex, GDI_INDEX_SIZE);
        std::memcpy(head + GDI_FIRST_BLOCK_OFFSET, &pdev->pageDir, GDI_DIR_BLOCK_SIZE);
        result = WriteToPrinter(pdev, head, static_cast<ULONG>(size));
    }
    if (result) {
        ++pdev->cSheetsWritten;
    } else {
        pdev->ulFlags |= PDEV_ABORT;
    }
    // Runs after a failed write too, so no record of this page reaches the next one.
    ClearPageRecords(pdev);
    return result;
}

LONG GDIDirectPage(PDEV* pdev) {
    // Both record steps must come before the write, which copies their results and then clears
    // them.
    GDISetPrintingInfo(pdev);
    GDIPageDirIndexSetting(pdev);
    if (!CallEngWritePrinter(pdev)) {
        return 0;
    }
    if (!(pdev->ulFlags & PDEV_NUP_SINGLE)) {
        ++pdev->cPagesEmitted;
    }
    return 1;
}

LONG GDIStartPrint(PDEV* pdev) {
    // Answers 1 so that an aborted job runs on to its end without an error for each page.
    if (pdev->ulFlags & PDEV_ABORT) {
        return 1;
    }
    // With PDEV_NUP_SINGLE the open sheet file is given up before the page is emitted on either
    // road.
    if ((pdev->ulFlags & PDEV_NUP_SINGLE) && pdev->pjNupView != nullptr) {
        CloseNupSheetFile(pdev);
    }
    if (IsSpooledJob(pdev)) {
        return GDISpoolPage(pdev);
    }
    return GDIDirectPage(pdev);
}

} // namespace tsgdi
