// Words of the program coordination that the documented layout of the
// SharedContext has no room for; they sit at the end of its reserved tail.
// Plain 32-bit words and notices only, zero when the context is new.
#pragma once

#include "job_record.h"

#include <cstddef>
#include <cstdint>

namespace tslib {

// A process as the shared record names it: its id and the low 32 bits of its
// start time, so that a reused id is not taken for the process that left.
struct ProcessStamp {
    uint32_t pid;
    uint32_t start;
};
static_assert(sizeof(ProcessStamp) == 8);

inline constexpr size_t NOTICE_QUEUE_DEPTH = 8;

struct QueuedNotice {
    uint32_t sequence; // nonzero, unique per context
    uint32_t target;   // window the notice was written for
    LibMessage notice;
};
static_assert(sizeof(QueuedNotice) == 392);

// The unread notices of one mailbox, oldest first.
struct NoticeQueue {
    uint32_t count;
    uint32_t spare;
    QueuedNotice entries[NOTICE_QUEUE_DEPTH];
};

struct CoordinationState {
    uint32_t queueLock;    // pid of the process that holds the notice queues, 0 free
    uint32_t nextSequence; // last notice sequence handed out
    ProcessStamp jobStateOwner;
    ProcessStamp jobLockOwner;
    ProcessStamp portBusyOwner;
    uint32_t spare[4];
    NoticeQueue queue[2];
};
static_assert(sizeof(CoordinationState) % 4 == 0);
static_assert(sizeof(CoordinationState) == 6336);

} // namespace tslib
