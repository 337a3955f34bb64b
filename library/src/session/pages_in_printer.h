// The copies of this job that the printer has taken and not yet put out, and
// those it lost (a paper out, a jam, a cover opened, a power cut), so that
// every copy comes out exactly once: a lost copy is sent again, a copy that
// came out never is.
//
// The printer's page count says how many of its copies have not come out,
// the lost ones included until the next page comes in; it comes out in
// order. So a count of c leaves the last c copies in the printer, and after
// a loss those c are the lost ones.
#pragma once

#include "page_hand_off.h"

#include <windows.h>

#include <cstdint>

namespace tslib {

enum class CopyFate { InPrinter, Printed, Lost };

// A new job: nothing sent yet.
void BeginPrinterPages();
// A copy of a page (not a resend) that the printer took: its number in the job.
uint32_t NoteCopySent(const PageCall& page);
// The printer took the copy being sent again; its number.
uint32_t NoteResentCopyTaken();
// Around the send of a copy's data: a loss seen during the send (the printer
// switched off as it took the page) meets that copy too.
void BeginCopySend();
void EndCopySend(bool taken);
// Every page count the printer gives.
void NotePagesHeld(int count);
// A status of a condition that drops the printer's pages, or the printer
// found switched off or started afresh: the next count tells the losses.
void NotePagesMayBeLost();
bool PagesMayBeLost();
CopyFate FateOf(uint32_t copy);
bool LostPagesWaiting();
// Sends the lost copies again, oldest first: PAGE_DONE when none is left,
// else the result of the send that did not go through.
DWORD SendLostPagesAgain();
// Before a copy that is sent again goes out: false when a new loss put older
// copies before it (they go first).
bool ResendStillFirst();
// Before a new copy goes out: asks the count after a possible loss and sends
// the lost copies again; false while that is not done.
bool SettleLostPages();
// Nothing in the printer and nothing lost: every copy sent came out.
bool AllPagesOut();
uint32_t CopiesSent();
uint32_t CopiesPrinted();
// Copies the printer held, never confirmed out, when it went silent for good.
uint32_t CopiesUnsure();
// Whether this job's pages go in model 68's raster language.
void NoteRasterJob(bool raster);
bool RasterJob();
// The debug log line of a job whose copies did not all come out, of
// `total` copies in all (0: as many as were sent).
void ReportCopiesNotPrinted(uint32_t total);

} // namespace tslib
