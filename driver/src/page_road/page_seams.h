// The places where the page road hands over to the N-up composer, the
// overlay merge and the spool file. Until those roads are built, each seam
// keeps the plain single-page road: every page is its own sheet, no overlay
// or frame is drawn, and a spooled job's pages go out as direct pages.
#pragma once

#include "pdev.h"

namespace tsgdi {

// Pages the composer puts on one sheet (1 while N-up is not composed).
ULONG SheetPages(const PDEV* pdev);
// Prepares the N-up sheet of a page (maps TSNUPXXX.RAW); FALSE sets PDEV_ABORT.
BOOL PrepareNupSheet(PDEV* pdev);
void CloseNupSheetFile(PDEV* pdev);
LONG Drv2UpNextBand(PDEV* pdev);
LONG Drv4UpNextBand(PDEV* pdev);
// Emits a finished N-up sheet: 1 done, 0 failure.
LONG GDILayoutStartPrint(PDEV* pdev);

void Overlay1Band(PDEV* pdev);
void DrawFrameBorder(PDEV* pdev);
void CloseOverlayFile(PDEV* pdev);

// Appends a finished page of a spooled job: 1 done, 0 failure.
LONG GDISpoolPage(PDEV* pdev);
// Sends the spool file at the end of a spooled document and marks it consumed.
LONG GDISpoolFilePrint(PDEV* pdev);

} // namespace tsgdi
