// Notices from the library to the programs: the mailboxes, WM_TSJOBNOTIFY,
// the status display's job notice, and the library's message pump.
#include "coordination.h"
#include "notice_queue.h"
#include "nqtslib.h"
#include "process_context.h"
#include "shared_flags.h"

#include <cstring>

namespace tslib {
namespace {

constexpr DWORD kRoomWaitMs = 1500; // a full mailbox is waited on this long
constexpr DWORD kRoomStepMs = 100;
constexpr DWORD kTakeWaitMs = 1500; // a notice queued behind others is given this long
constexpr DWORD kTakeStepMs = 10;
constexpr int16_t kShowNoLaunch = -1;
constexpr int16_t kShowMinimised = SW_SHOWMINNOACTIVE; // 7
constexpr int16_t kShowRestored = SW_RESTORE;          // 9

uint32_t WindowId(HWND window) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

// Serves messages that other threads send to this one, nothing else: posted
// messages stay queued for the caller's own loop.
void ServeSentMessages() {
    // PeekMessageA delivers waiting sent messages before it looks at the queue. Without this, a
    // program that sends to this thread while it waits here would be blocked until the wait ends.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// A window that is in no slot still gets a mailbox, the one for the others.
int MailboxOf(const SharedContext& ctx, uint32_t window) {
    for (int slot = 0; slot < PROGRAM_SLOT_COUNT; ++slot) {
        if (ctx.slotWindow[slot] == window) {
            return slot == PROGRAM_SLOT_CONTROL ? MAILBOX_CONTROL : MAILBOX_OTHERS;
        }
    }
    return MAILBOX_OTHERS;
}

// With a record, the value argument is ignored and LIBMSG_VALUE_RECORD tells the reader to look at
// the record; without one, the record part stays zero.
LibMessage MakeNotice(uint16_t code, uint32_t value, const JobRecord* record) {
    LibMessage notice{};
    std::memcpy(notice.magic, LIBMSG_MAGIC, sizeof notice.magic);
    notice.version = LIBMSG_VERSION;
    notice.code = code;
    notice.value = record != nullptr ? LIBMSG_VALUE_RECORD : value;
    if (record != nullptr) {
        notice.record = *record;
    }
    notice.sender = PROGRAM_SLOT_LIBRARY;
    notice.extraLength = 0;
    notice.noticeSize = LIBMSG_SIZE;
    return notice;
}

// Queues the notice, waiting a while for room. Its sequence, or 0.
uint32_t Queue(int box, uint32_t window, const LibMessage& notice) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (uint32_t sequence = EnqueueNotice(box, window, notice)) {
            return sequence;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 gives 0x200, or 512 ms. The time is checked after a try, so a notice is
        // offered at least once.
        if (GetTickCount() - start >= kRoomWaitMs) {
            return 0;
        }
        ServeSentMessages();
        Sleep(kRoomStepMs);
    }
}

// After the send returned: the notice was taken by its reader. One that waits
// behind older notices gets a little time; one that nobody takes is withdrawn.
bool Taken(int box, uint32_t sequence, HWND window) {
    const DWORD start = GetTickCount();
    while (NoticePending(box, sequence)) {
        if (!IsWindow(window) || GetTickCount() - start >= kTakeWaitMs) {
            // If the withdrawal finds nothing, the notice left the queue between the poll and this
            // call, and it counts as taken.
            return !WithdrawNotice(box, sequence);
        }
        ServeSentMessages();
        Sleep(kTakeStepMs);
    }
    return true;
}

} // namespace

// WM_TSJOBNOTIFY carries no data, so the notice must be queued before the message goes out; the
// receiver then fetches it with TSLibGetMsg. A notice that could not be queued sends no message at
// all.
NoticeResult DeliverNotice(HWND window, uint16_t code, uint32_t value, const JobRecord* record,
                           bool post) {
    SharedContext* ctx = Shared();
    auto id = WindowId(window);
    if (ctx == nullptr || static_cast<int32_t>(id) <= 0) {
        return {};
    }
    int box = MailboxOf(*ctx, id);
    uint32_t sequence = Queue(box, id, MakeNotice(code, value, record));
    if (sequence == 0) {
        return {};
    }
    if (post) {
        if (PostMessageA(window, WM_TSJOBNOTIFY, 0, 0) ||
            PostMessageA(window, WM_TSJOBNOTIFY, 0, 0)) {
            return {1, true};
        }
        // Both posts failed, so the notice is taken back. If it is no longer in the queue, it
        // counts as delivered although the result is 0.
        return {0, !WithdrawNotice(box, sequence)};
    }
    // This returns only when the window procedure has finished. A receiver that fetches the notice
    // while handling the message leaves Taken nothing to wait for.
    LRESULT result = SendMessageA(window, WM_TSJOBNOTIFY, 0, 0);
    return {result, Taken(box, sequence, window)};
}

LRESULT SendLibMessage(HWND window, uint16_t code, uint32_t value) {
    return DeliverNotice(window, code, value, nullptr, false).result;
}

LRESULT SendLibMessage(HWND window, uint16_t code, const JobRecord& record) {
    return DeliverNotice(window, code, 0, &record, false).result;
}

BOOL PostLibMessage(HWND window, uint16_t code, uint32_t value) {
    return DeliverNotice(window, code, value, nullptr, true).result != 0 ? TRUE : FALSE;
}

BOOL PostLibMessage(HWND window, uint16_t code, const JobRecord& record) {
    return DeliverNotice(window, code, 0, &record, true).result != 0 ? TRUE : FALSE;
}

int NotifyStatusDisplay(uint16_t status, uint8_t raise, int launch) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    int16_t show = kShowNoLaunch;
    if (launch != 0) {
        show = (ctx->prtJobAckSettings & PRTJOBACK_DISPLAY_MINIMISED) != 0 ? kShowMinimised
                                                                           : kShowRestored;
    }
    // The shared job record is updated before the display is looked up, so it holds the new status
    // even when there is no display and 0 is returned.
    JobRecord& job = ctx->currentJob;
    std::memset(job.noticeReserved, 0, sizeof job.noticeReserved);
    job.pageDataKind = ctx->configuredModel == 66 ? 0 : ctx->pagePaperCode;
    ctx->statusNumber = status;
    job.status = status;
    job.raiseWindow = raise;
    HWND display = GetHandle(PROGRAM_SLOT_STATUS_DISPLAY, show, "ByDLL");
    if (display == nullptr) {
        return 0;
    }
    // Set only once a display was found, so that it does not record a status that had no one to go
    // to.
    ctx->notifiedStatus = ctx->statusNumber;
    JobRecord snapshot = job;
    PostLibMessage(display, LIBMSG_JOBSTATUS, snapshot);
    return 1;
}

int IsJobCancelled() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 1;
    }
    // The job state is read first for two reasons: a deletion counts for direct and spooled jobs
    // alike, and the read clears activeJobKind when the job's process has ended, so the kind
    // tested next is not a leftover.
    if (ReadOwnedFlag(OwnedFlag::JobState) == 2) {
        return 2;
    }
    if (LoadFlag(ctx->activeJobKind) == 2) {
        return 0;
    }
    return RegisteredWindow(PROGRAM_SLOT_CONTROL) == nullptr ? 1 : 0;
}

void PumpMessages() {
    MSG msg;
    // Looking without removing lets WM_QUIT stay in the queue for the caller's loop.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_QUIT) {
        return;
    }
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return;
    }
    // The second look may fetch another message than the first one saw. If that is WM_QUIT, it is
    // posted again with its exit code, since removing it would keep the program's own loop from
    // ending.
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

} // namespace tslib

using namespace tslib;

// Any box number other than 0 means the mailbox of the other programs. When 0 is returned, out is
// left unchanged.
extern "C" DWORD WINAPI TSLibGetMsg(LibMessage* out, DWORD box) {
    if (out == nullptr) {
        return 0;
    }
    return TakeNotice(box == 0 ? MAILBOX_CONTROL : MAILBOX_OTHERS, *out) ? 1 : 0;
}
