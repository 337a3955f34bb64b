// Job output: the page header and directory entry of a direct page, the job
// header, and the GDI job stream handed to the spooler.
#pragma once

#include "pdev.h"

namespace tsgdi {

// Emits a finished page or sheet: 1 done (also when aborted: nothing is
// written), 0 failure.
LONG GDIStartPrint(PDEV* pdev);
// The direct road of one page: records, then the write.
LONG GDIDirectPage(PDEV* pdev);
void GDISetPrintingInfo(PDEV* pdev);
void GDIPageDirIndexSetting(PDEV* pdev);
// The page header's fields that a one-page file and the spool file share
// (all but pageCount, options, twoSidedLayout and sideOrder).
void FillPageHeader(PDEV* pdev);
// Paper code, source code and placement values of a directory entry.
void FillPageMedia(const PDEV* pdev, GdiPageDirEntry& e);
// The placement values of the page's directory entry.
void PagePlacement(const PDEV* pdev, USHORT* placementA, USHORT* placementB);
// Writes the job header (once) and the one-page file in the output buffer;
// FALSE after a failed or short write (PDEV_ABORT is then set).
BOOL CallEngWritePrinter(PDEV* pdev);
void SetGDIJobHeader(GdiJobHeader* jobHeader, const PDEV* pdev);
// One write to the spooler: TRUE only when every byte was taken.
BOOL WriteToPrinter(PDEV* pdev, const void* bytes, ULONG size);

} // namespace tsgdi
