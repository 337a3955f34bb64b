/*
 * Keeps two bounded queues of notices in shared memory, through which one process leaves notices
 * for another. A sender enqueues a notice and keeps its sequence number, with which it can later
 * ask whether the notice is still unread or take it back; a reader takes from the front. One lock
 * covers both queues and is held for the whole of each such operation. When a notice is added or
 * removed, the front entry is shown again in the mailbox.
 */
#include "notice_queue.h"

#include "process_context.h"
#include "process_stamp.h"
#include "shared_flags.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace tslib {
namespace {

// Exclusive use of the queues between processes. The hold is a few copies
// long; a holder that died is replaced.
class QueueLock {
  public:
    // The lock word holds a process id, not a thread id: a second thread of the same process waits
    // like any other, and a thread that already holds the lock must not take it again, since it
    // would wait for itself.
    explicit QueueLock(CoordinationState& state) : word_(state.queueLock) {
        const auto self = static_cast<uint32_t>(getpid());
        for (unsigned spins = 0;; ++spins) {
            uint32_t expected = 0;
            if (word_.compare_exchange_weak(expected, self, std::memory_order_acquire)) {
                return;
            }
            // Looking up the holder reads a file, so it is done only on every 64th pass (63, 127
            // and so on). The exchange expects the dead holder's id, so only one of several
            // waiters can take over. An expected value of 0 means the weak exchange failed
            // although the lock was free.
            if (expected != 0 && expected != self && spins % 64 == 63 && !ProcessRuns(expected) &&
                word_.compare_exchange_strong(expected, self, std::memory_order_acquire)) {
                return;
            }
            timespec pause{0, 100000};
            nanosleep(&pause, nullptr);
        }
    }
    ~QueueLock() { word_.store(0, std::memory_order_release); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

  private:
    std::atomic_ref<uint32_t> word_;
};

int BoxIndex(int box) {
    return box == MAILBOX_CONTROL ? 0 : 1;
}

bool WindowAlive(uint32_t id) {
    return id != 0 && IsWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(id)));
}

// The index must be below count, or count would wrap. With 3 entries and index 0, entries 1 and 2
// move to 0 and 1 and count becomes 2.
void RemoveAt(NoticeQueue& queue, size_t index) {
    for (size_t i = index; i + 1 < queue.count; ++i) {
        queue.entries[i] = queue.entries[i + 1];
    }
    --queue.count;
}

// Shows the oldest unread notice in the documented mailbox.
void Mirror(SharedContext& ctx, int index) {
    NoticeQueue& queue = ctx.coordination.queue[index];
    if (queue.count > 0) {
        ctx.mailbox[index] = queue.entries[0].notice;
    }
    // The flag is raised only after the notice is copied. When the queue is empty the mailbox
    // keeps its old content, and only the flag tells that it is stale.
    StoreFlag(ctx.mailboxBusy[index], queue.count > 0 ? 1 : 0);
}

void DropNoticesOfGoneWindows(NoticeQueue& queue) {
    for (size_t i = 0; i < queue.count;) {
        if (WindowAlive(queue.entries[i].target)) {
            ++i;
        } else {
            // The next entry has moved into this index, so the index stays where it is.
            RemoveAt(queue, i);
        }
    }
}

// Repairs a count that a process killed in the middle may have left.
void Check(NoticeQueue& queue) {
    if (queue.count > NOTICE_QUEUE_DEPTH) {
        queue.count = 0;
    }
}

} // namespace

uint32_t EnqueueNotice(int box, uint32_t targetWindow, const LibMessage& notice) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    int index = BoxIndex(box);
    CoordinationState& state = ctx->coordination;
    QueueLock lock(state);
    NoticeQueue& queue = state.queue[index];
    Check(queue);
    DropNoticesOfGoneWindows(queue);
    if (queue.count >= NOTICE_QUEUE_DEPTH) {
        // Dropping notices may have changed which one is oldest, so the mailbox is refreshed even
        // though nothing was added.
        Mirror(*ctx, index);
        return 0;
    }
    uint32_t sequence = ++state.nextSequence;
    // Zero means failure to the callers, so the counter skips it: 0xFFFFFFFF is followed by 1.
    if (sequence == 0) {
        sequence = ++state.nextSequence;
    }
    QueuedNotice& entry = queue.entries[queue.count];
    entry.sequence = sequence;
    entry.target = targetWindow;
    entry.notice = notice;
    ++queue.count;
    Mirror(*ctx, index);
    return sequence;
}

bool TakeNotice(int box, LibMessage& out) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return false;
    }
    int index = BoxIndex(box);
    CoordinationState& state = ctx->coordination;
    QueueLock lock(state);
    NoticeQueue& queue = state.queue[index];
    Check(queue);
    DropNoticesOfGoneWindows(queue);
    if (queue.count == 0) {
        Mirror(*ctx, index);
        return false;
    }
    out = queue.entries[0].notice;
    RemoveAt(queue, 0);
    Mirror(*ctx, index);
    return true;
}

// Searching and removing under the same lock that TakeNotice holds means a notice is either taken
// or withdrawn, not both.
bool WithdrawNotice(int box, uint32_t sequence) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || sequence == 0) {
        return false;
    }
    int index = BoxIndex(box);
    CoordinationState& state = ctx->coordination;
    QueueLock lock(state);
    NoticeQueue& queue = state.queue[index];
    Check(queue);
    for (size_t i = 0; i < queue.count; ++i) {
        if (queue.entries[i].sequence == sequence) {
            RemoveAt(queue, i);
            Mirror(*ctx, index);
            return true;
        }
    }
    return false;
}

bool NoticePending(int box, uint32_t sequence) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || sequence == 0) {
        return false;
    }
    int index = BoxIndex(box);
    CoordinationState& state = ctx->coordination;
    QueueLock lock(state);
    NoticeQueue& queue = state.queue[index];
    Check(queue);
    for (size_t i = 0; i < queue.count; ++i) {
        if (queue.entries[i].sequence == sequence) {
            return true;
        }
    }
    return false;
}

} // namespace tslib
