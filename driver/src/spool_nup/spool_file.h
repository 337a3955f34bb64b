// The spool file TSXXX.SPL of a spooled job: a multi-page GDI file that grows
// page by page through a mapping, collated at the end of the document and
// sent whole after the job header.
#pragma once

#include "pdev.h"

namespace tsgdi {

// The spool-file semaphore, held for a scope; every mapping of the file is
// made under it.
struct SpoolSemaphore {
    HSEMAPHORE sem = Driver().hSpoolSemaphore;
    SpoolSemaphore() { EngAcquireSemaphore(sem); }
    ~SpoolSemaphore() { EngReleaseSemaphore(sem); }
    SpoolSemaphore(const SpoolSemaphore&) = delete;
    SpoolSemaphore& operator=(const SpoolSemaphore&) = delete;
};

// Appends a finished page: 1 done, 0 failure (the failure is remembered in
// bSpoolFailed and sets PDEV_ABORT; later pages are not tried and fail too).
LONG GDISpoolPage(PDEV* pdev);

// The page header of the spool file for one more page; FALSE when the file
// holds as many pages as a GDI file can (GDI_MAX_PAGES).
BOOL SpoolSetPrintingInfo(PDEV* pdev);
// The index and the directory entry of the page just counted; FALSE when its
// data would lie beyond what 32-bit offsets reach.
BOOL SpoolPageDirIndexSetting(PDEV* pdev);
// Writes the records and the page's data into the file (spool semaphore).
BOOL GDIDrvWriteToSpoolFile(PDEV* pdev);

// Maps the spool file with cjSpoolUsed + extra bytes or, with extra 0, up to
// the end of the last page's data; cjSpoolMapped is the size asked for.
BOOL GDIDrvOpenSpoolFile(PDEV* pdev, ULONG extra);
void GDIDrvCloseSpoolFile(PDEV* pdev);

// The end of a spooled job (DrvEndDoc): 1 sent, or nothing to send (capture
// mode, a document without pages); 0 when the job was not sent whole.
LONG GDISpoolFilePrint(PDEV* pdev);
// Repeats the directory once per copy so the library prints collated
// copies; FALSE when the file cannot grow (bSpoolFailed is then set).
BOOL TransferHeaderForCollateFunc(PDEV* pdev);
// Marks the spool file consumed: "Delete" over its first six bytes.
void MarkSpoolFileConsumed(PDEV* pdev);

} // namespace tsgdi
