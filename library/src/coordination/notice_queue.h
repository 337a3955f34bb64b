// The unread notices of the two mailboxes, kept in order until their reader
// takes them. mailbox[i] of the SharedContext shows the oldest unread notice
// of mailbox i and mailboxBusy[i] says whether there is one.
#pragma once

#include "job_record.h"

#include <cstdint>

namespace tslib {

// Mailbox 0 serves the window of slot 0, mailbox 1 every other window.
inline constexpr int MAILBOX_CONTROL = 0;
inline constexpr int MAILBOX_OTHERS = 1;

// Queues a notice for the window; its sequence number, or 0 when the mailbox
// is full. Notices for windows that are gone are dropped first.
uint32_t EnqueueNotice(int box, uint32_t targetWindow, const LibMessage& notice);
// Takes the oldest unread notice; false when there is none.
bool TakeNotice(int box, LibMessage& out);
// Removes a notice nobody took; false when it was taken already.
bool WithdrawNotice(int box, uint32_t sequence);
// The notice is still unread.
bool NoticePending(int box, uint32_t sequence);

} // namespace tslib
