// Posting, sending, reading and dispatching messages, and timers.
#include "keyboard.h"
#include "liveness.h"
#include "local_windows.h"
#include "painting.h"
#include "text_messages.h"
#include "thread_queue.h"
#include "ts_clock.h"
#include "user_internal.h"

#include <unistd.h>

using namespace tsuser::detail;

namespace {

// Queues a message and returns without waiting for it to be handled. A null window puts it on the
// calling thread's own queue with window id 0, HWND_BROADCAST fans it out, and another handle must
// have a window record or the call fails. A window of this thread is reached with PostLocal; one
// of another thread or process goes through PostTo, addressed by pid, tid and process start time.
BOOL Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& queue = ThreadQueue::Current();
    if (hwnd == nullptr) {
        queue.PostLocal(0, msg, wParam, lParam);
        return TRUE;
    }
    if (hwnd == HWND_BROADCAST) {
        for (const auto& r : AllWindowRecords()) {
            // A record with a parent is passed over, so a broadcast reaches top-level windows
            // only. The results of PostTo are dropped, and the caller gets TRUE even if one of the
            // posts failed.
            if (r.parent != 0) {
                continue;
            }
            if (OwnedByThisThread(r)) {
                queue.PostLocal(r.id, msg, wParam, lParam);
            } else {
                queue.PostTo(r.pid, r.tid, r.pidStart, r.id, msg, wParam, lParam);
            }
        }
        return TRUE;
    }
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        return FALSE;
    }
    if (OwnedByThisThread(*r)) {
        queue.PostLocal(r->id, msg, wParam, lParam);
        return TRUE;
    }
    return queue.PostTo(r->pid, r->tid, r->pidStart, r->id, msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThread(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& queue = ThreadQueue::Current();
    if (threadId == CurrentThreadId()) {
        queue.PostLocal(0, msg, wParam, lParam);
        return TRUE;
    }
    int32_t pid = ProcessOfThread(threadId);
    if (pid <= 0) {
        return FALSE;
    }
    // The system can give a pid out again after a process ends, so the start time goes along to
    // name the process meant. With a start time of 0 nothing is posted.
    uint64_t start = pid == ::getpid() ? SelfStartTime() : ProcessStartTime(pid);
    if (start == 0) {
        return FALSE;
    }
    // Window id 0 marks a message for the thread itself, as in the null window case of Post.
    return queue.PostTo(pid, threadId, start, 0, msg, wParam, lParam) ? TRUE : FALSE;
}

// Delivers a message and waits for its answer. An empty result means that the window has no record
// or that SendTo brought no answer, which keeps failure apart from a window procedure that
// answered 0.
std::optional<LRESULT> Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                            std::optional<std::chrono::milliseconds> timeout) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        return std::nullopt;
    }
    // The procedure of a window of this thread is called directly, without the queue. The timeout
    // plays no part on this path.
    if (OwnedByThisThread(*r)) {
        return CallLocalProc(r->id, msg, wParam, lParam);
    }
    const Charset charset = CurrentCharset();
    const uint32_t flags = charset == Charset::Wide     ? kPacketWide
                           : charset == Charset::Narrow ? kPacketNarrow
                                                        : 0;
    const TextKind kind = TextKindOf(msg, r->style);
    // A pointer means nothing in another process, so the text itself travels and lParam is sent as
    // 0. Between threads of one process the memory is shared, and the plain send below passes the
    // pointer on as it is.
    if (r->pid != ::getpid() && lParam != 0 && kind != TextKind::None) {
        // Text the caller gives is converted here before the send. For the other kinds the string
        // starts out empty, goes along with the send, and is then handed to TakeReplyText to fill
        // the caller's buffer.
        std::string text = kind == TextKind::Given ? TextToSend(lParam, charset) : std::string();
        auto result = ThreadQueue::Current().SendTo(r->pid, r->tid, r->pidStart, r->id, msg, wParam,
                                                    0, timeout, flags, &text);
        if (!result || kind == TextKind::Given) {
            return result;
        }
        return TakeReplyText(msg, wParam, lParam, *result, text, charset);
    }
    return ThreadQueue::Current().SendTo(r->pid, r->tid, r->pidStart, r->id, msg, wParam, lParam,
                                         timeout, flags);
}

// The return value says only whether an answer came; the answer itself goes to *result. A
// procedure that answers 0 thus gives TRUE with *result 0, while no answer gives FALSE with
// *result 0.
LRESULT SendTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs,
                    PDWORD_PTR result) {
    auto answer = Send(hwnd, msg, wParam, lParam, std::chrono::milliseconds(timeoutMs));
    if (result != nullptr) {
        *result = answer ? static_cast<DWORD_PTR>(*answer) : 0;
    }
    return answer ? TRUE : FALSE;
}

BOOL Peek(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (msg == nullptr) {
        return FALSE;
    }
    bool remove = (removeMsg & PM_REMOVE) != 0;
    for (;;) {
        if (!ThreadQueue::Current().Peek(msg, hwnd, filterMin, filterMax, remove, false)) {
            return FALSE;
        }
        // With PM_REMOVE the message has already left the queue, so when TakeInput turns it down
        // the loop looks for the next one. Without PM_REMOVE the message stays queued and is
        // returned without asking TakeInput.
        if (!remove || TakeInput(*msg)) {
            return TRUE;
        }
    }
}

// Returns -1 for a null msg or a window that is not this thread's, FALSE for WM_QUIT and TRUE
// otherwise. A caller that loops while the result is not 0 would therefore also go on after -1.
BOOL Get(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        return -1;
    }
    // Null and -1 are filter values and not windows, so there is no record to check for them.
    if (hwnd != nullptr && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
        auto r = FindWindowRecord(Id(hwnd));
        if (!r || !OwnedByThisThread(*r)) {
            return -1; // it would wait for ever
        }
    }
    do {
        // The last argument is true here and false in Peek above: this call waits until a message
        // comes.
        ThreadQueue::Current().Peek(msg, hwnd, filterMin, filterMax, true, true);
    } while (!TakeInput(*msg));
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT Dispatch(const MSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // Only a timer procedure this thread set for that timer is called.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // lParam is a plain number that a poster can fill in freely, and calling one that is no
        // procedure would crash. If the timer is not known to this thread's queue, the message is
        // dropped. A WM_TIMER with lParam 0 goes to the window procedure like other messages.
        if (ThreadQueue::Current().HasTimer(Id(msg->hwnd), msg->wParam, proc)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, tsclock::TickCount());
        }
        return 0;
    }
    if (msg->hwnd == nullptr) {
        return 0;
    }
    LRESULT result = CallLocalProc(Id(msg->hwnd), msg->message, msg->wParam, msg->lParam);
    // A procedure may handle WM_PAINT without calling BeginPaint, which leaves the update
    // rectangle set. PendingPaint would then report the same window again and again, so it is
    // emptied here.
    if (msg->message == WM_PAINT) {
        ValidateAfterPaint(Id(msg->hwnd));
    }
    return result;
}

} // namespace

BOOL WINAPI PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Post(hwnd, msg, wParam, lParam);
}
BOOL WINAPI PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Post(hwnd, msg, wParam, lParam);
}
BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostThread(threadId, msg, wParam, lParam);
}
BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostThread(threadId, msg, wParam, lParam);
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The character set holds until this function returns, and Send reads it to mark the packet
    // and convert text. A send that fails gives 0, the same as a real answer of 0.
    CallerCharset charset(Charset::Narrow);
    return Send(hwnd, msg, wParam, lParam, std::nullopt).value_or(0);
}
LRESULT WINAPI SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CallerCharset charset(Charset::Wide);
    return Send(hwnd, msg, wParam, lParam, std::nullopt).value_or(0);
}
LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT,
                                   UINT timeoutMs, PDWORD_PTR result) {
    return SendTimeout(hwnd, msg, wParam, lParam, timeoutMs, result);
}
LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT,
                                   UINT timeoutMs, PDWORD_PTR result) {
    return SendTimeout(hwnd, msg, wParam, lParam, timeoutMs, result);
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    return Peek(msg, hwnd, filterMin, filterMax, removeMsg);
}
BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    return Peek(msg, hwnd, filterMin, filterMax, removeMsg);
}
BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    return Get(msg, hwnd, filterMin, filterMax);
}
BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    return Get(msg, hwnd, filterMin, filterMax);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    return Dispatch(msg);
}
LRESULT WINAPI DispatchMessageW(const MSG* msg) {
    return Dispatch(msg);
}

BOOL WINAPI WaitMessage() {
    ThreadQueue::Current().WaitForMessage();
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    ThreadQueue::Current().PostQuit(exitCode);
}

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd != nullptr) {
        auto r = FindWindowRecord(Id(hwnd));
        if (!r || !OwnedByThisThread(*r)) {
            return 0; // timers belong to the thread that owns the window
        }
    }
    // A null window skips the check above and sets the timer on the calling thread's queue.
    // KillTimer looks only in the current thread's queue, so it must be called on the same thread
    // with the same window and id.
    return ThreadQueue::Current().SetTimer(Id(hwnd), id, elapseMs, proc);
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
    return ThreadQueue::Current().KillTimer(Id(hwnd), id) ? TRUE : FALSE;
}
