// Program coordination inside the library: registered windows, notices to
// the programs through the two mailboxes, launching, and the turn flags that
// remember which process set them.
#pragma once

#include "job_record.h"

#include <windows.h>

#include <cstdint>

namespace tslib {

// ---- Notices ----
// Writes the notice for the window into its mailbox (slot 0's window: mailbox
// 0, any other: mailbox 1) and sends WM_TSJOBNOTIFY. Returns the receiver's
// result; 0 at once for a window 0 or negative, or when the mailbox stays
// full. A notice nobody took is withdrawn, never left for a later reader.
LRESULT SendLibMessage(HWND window, uint16_t code, uint32_t value);
LRESULT SendLibMessage(HWND window, uint16_t code, const JobRecord& record);
// What became of one notice: the receiver's result, and whether it got there
// (sent: its reader took it; posted: it waits in the reader's queue).
struct NoticeResult {
    LRESULT result = 0;
    bool delivered = false;
};
NoticeResult DeliverNotice(HWND window, uint16_t code, uint32_t value, const JobRecord* record,
                           bool post);
// As SendLibMessage, but posts WM_TSJOBNOTIFY: nonzero when posted (one retry), 0 when
// the notice could not be queued or posted (it is then withdrawn).
BOOL PostLibMessage(HWND window, uint16_t code, uint32_t value);
BOOL PostLibMessage(HWND window, uint16_t code, const JobRecord& record);

// Posts code 502 with currentJob to the status display, starting it when
// launch is nonzero. 1 posted, 0 no display.
int NotifyStatusDisplay(uint16_t status, uint8_t raise, int launch);
// 2 the job is being deleted; 0 a direct job, or a control program is
// registered; 1 a spooled job without a control program.
int IsJobCancelled();
// Takes at most one message of the calling thread and dispatches it. A
// WM_QUIT is left in the queue for the program's own loop.
void PumpMessages();

// ---- Programs ----
// The window registered in the slot, or 0 (a window found gone is removed).
HWND RegisteredWindow(uint32_t slot);
// Starts the slot's program from the program directory with the word as its
// command line: 1 started, 0 not (its failure box shown).
int LaunchProgram(uint32_t slot, int16_t show, const char* word);
// Asks the printer's status and lets a printer that waits for the operator
// go on (packet 1C 29 03 on status 16).
void ClearPendingCondition();

// ---- Turn flags with their owners ----
// jobState, jobLock and portBusy remember the process that set them. A flag
// whose process has ended reads as clear (and is cleared); a cleared
// jobState also ends activeJobKind, since the job went with its process.
enum class OwnedFlag { JobState, JobLock, PortBusy };
uint32_t ReadOwnedFlag(OwnedFlag flag);
// A nonzero value keeps a living owner (a pause does not take the job from
// the process that prints it); otherwise this process becomes the owner.
void WriteOwnedFlag(OwnedFlag flag, uint32_t value);

} // namespace tslib
