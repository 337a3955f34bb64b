// The single-page road behind the seams of the N-up, overlay and spool roads.
#include "page_seams.h"

#include "file_layer.h"
#include "job_output.h"
#include "page_road.h"

namespace tsgdi {

ULONG SheetPages(const PDEV*) {
    return 1;
}

BOOL PrepareNupSheet(PDEV*) {
    return TRUE;
}

// DrvResetPDEV can reach this with the handle and view already null, once MoveNupState has given
// them to the new record.
void CloseNupSheetFile(PDEV* pdev) {
    CloseModule(&pdev->hNupFile, &pdev->pjNupView);
    pdev->cjNupFile = 0;
}

LONG Drv2UpNextBand(PDEV* pdev) {
    return Drv1UpNextBand(pdev);
}

LONG Drv4UpNextBand(PDEV* pdev) {
    return Drv1UpNextBand(pdev);
}

LONG GDILayoutStartPrint(PDEV* pdev) {
    return GDIStartPrint(pdev);
}

// Clearing the pending bit is all that happens here: the band then counts as merged and its pixels
// stay as they were.
void Overlay1Band(PDEV* pdev) {
    pdev->ulFlags &= ~PDEV_OVERLAY_PENDING;
}

void DrawFrameBorder(PDEV*) {}

void CloseOverlayFile(PDEV*) {}

LONG GDISpoolPage(PDEV* pdev) {
    return GDIDirectPage(pdev);
}

LONG GDISpoolFilePrint(PDEV*) {
    return 1;
}

} // namespace tsgdi
