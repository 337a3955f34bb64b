// Collated copies: the spool file's directory lists the pages once per copy,
// every copy's entries pointing at the data of the first.
#include "spool_file.h"

#include <cstring>

namespace tsgdi {

namespace {

inline constexpr ULONG kBlockPages = GDI_BLOCK_ENTRIES;

// The offset of entry j (0-based) in the mapped file; 0 when its block is
// unknown or the entry lies outside the mapping.
ULONG EntryOffset(const PDEV* pdev, ULONG j) {
    const ULONG block = pdev->pageIndex.blockOffset[j / kBlockPages];
    const ULONGLONG at = static_cast<ULONGLONG>(block) + (j % kBlockPages) * GDI_DIR_ENTRY_SIZE;
    if (block == 0 || at + GDI_DIR_ENTRY_SIZE > pdev->cjSpoolMapped) {
        return 0;
    }
    return static_cast<ULONG>(at);
}

} // namespace

BOOL TransferHeaderForCollateFunc(PDEV* pdev) {
    GdiPageHeader& h = pdev->pageHeader;
    const ULONG n = h.pageCount;
    const ULONG c = h.copies;
    if (c <= 1) {
        return TRUE;
    }
    const ULONG total = n * c;
    if (n == 0 || total > GDI_MAX_PAGES) {
        return FALSE;
    }
    if (pdev->pjSpoolView == nullptr && !GDIDrvOpenSpoolFile(pdev, 0)) {
        return FALSE;
    }
    const ULONG blocks = (n + kBlockPages - 1) / kBlockPages;
    const ULONG added = (total + kBlockPages - 1) / kBlockPages - blocks;
    if (added > 0) {
        // The new blocks follow the last page's data.
        const ULONG used = pdev->cjSpoolUsed;
        GDIDrvCloseSpoolFile(pdev);
        pdev->cjSpoolUsed = 0;
        const BOOL grown = GDIDrvOpenSpoolFile(pdev, used + added * GDI_DIR_BLOCK_SIZE);
        pdev->cjSpoolUsed = used;
        if (!grown) {
            pdev->bSpoolFailed = TRUE;
            return FALSE;
        }
        std::memset(pdev->pjSpoolView + used, 0, added * GDI_DIR_BLOCK_SIZE);
        for (ULONG i = 0; i < added; ++i) {
            pdev->pageIndex.blockOffset[blocks + i] = used + i * GDI_DIR_BLOCK_SIZE;
        }
    }
    for (ULONG j = n; j < total; ++j) {
        const ULONG from = EntryOffset(pdev, j % n);
        const ULONG to = EntryOffset(pdev, j);
        if (from == 0 || to == 0) {
            pdev->bSpoolFailed = TRUE;
            return FALSE;
        }
        std::memmove(pdev->pjSpoolView + to, pdev->pjSpoolView + from, GDI_DIR_ENTRY_SIZE);
    }
    pdev->cjSpoolUsed = pdev->cjSpoolMapped;
    h.pageCount = static_cast<uint16_t>(total);
    h.copies = 1;
    return TRUE;
}

} // namespace tsgdi
