/*
 * Moves window messages between threads over sockets and hands them to the message loop of the
 * thread that owns the queue. Drain polls the sockets, ReadFrom checks each datagram, and Route
 * sorts it into posted_, incomingSends_ or replies_. HandleSends later runs the window procedures
 * for queued sends and writes the replies, while SendTo waits for its own reply by sequence number
 * and keeps serving others. Peek and WaitForMessage use the same steps and add the quit flag,
 * pending paints and timers. There is no locking, because Current gives each thread its own queue
 * and messages from other threads arrive as packets.
 */
#include "thread_queue.h"

#include "liveness.h"
#include "local_windows.h"
#include "painting.h"
#include "text_messages.h"
#include "ts_clock.h"
#include "ts_root.h"
#include "window_table.h"
#include "user_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tsuser::detail {
namespace {

using Clock = std::chrono::steady_clock;

// How long a post waits for room in a peer's full queue, and how often a
// waiting sender checks that its peer still runs.
constexpr auto kPostRoomWait = std::chrono::seconds(5);
constexpr auto kPeerCheck = std::chrono::milliseconds(100);
// The longest single poll while SendTo waits, so its deadline and peer checks come round again
// even when no packet arrives.
constexpr int kSendSliceMs = 20;
// How long SendTo waits, after losing the peer, for its thread to stop being seen as alive.
constexpr auto kExitSettle = std::chrono::milliseconds(500);

// Tick counts are 32 bits and wrap, so the difference is read as signed. With due 0xFFFFFFF0 and
// now 0x10 the difference is 0x20, which counts as due although now is the smaller number. This
// holds while the two are less than 2^31 ticks apart.
bool Due(uint32_t now, uint32_t due) {
    return static_cast<int32_t>(now - due) >= 0;
}

// A range of 0 to 0 means no filter at all; otherwise both ends are included.
bool InRange(UINT msg, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return msg >= filterMin && msg <= filterMax;
}

// A null filter accepts everything, -1 accepts only messages without a window, and any other
// handle must match exactly.
bool HwndMatches(uint32_t hwnd, HWND filter) {
    if (filter == nullptr) {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
        return hwnd == 0;
    }
    return hwnd == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(filter));
}

HWND ToHwnd(uint32_t id) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
}

} // namespace

// The queue belongs to the thread_local pointer, so its destructor runs when the thread exits.
ThreadQueue& ThreadQueue::Current() {
    thread_local std::unique_ptr<ThreadQueue> queue;
    if (!queue) {
        queue = std::make_unique<ThreadQueue>();
    }
    return *queue;
}

ThreadQueue::ThreadQueue() : tid_(CurrentThreadId()) {}

ThreadQueue::~ThreadQueue() {
    // The thread ends: its windows end with it, without messages.
    std::error_code ec;
    // The records are removed only if an endpoint was opened and the root is still the one it was
    // opened for; after a change of root, desktop_ names a place under the old one. The error_code
    // overload of exists reports a file system error without throwing out of the destructor.
    if (listener_ >= 0 && tsroot::RootDir() == root_ && std::filesystem::exists(desktop_, ec)) {
        RemoveThreadRecords(::getpid(), tid_); // (a root that is gone is not made again)
    }
    for (uint32_t id : LocalWindowsOfThread(tid_)) {
        EraseLocal(id);
    }
    CloseAll();
}

// Closing a bound Unix socket leaves its file behind, hence the unlink for an address on disk.
// Setting listener_ to -1 makes the next EnsureEndpoint listen again. Queued messages and timers
// are kept.
void ThreadQueue::CloseAll() {
    if (listener_ >= 0) {
        ::close(listener_);
        if (address_.onDisk) {
            ::unlink(address_.addr.sun_path);
        }
        listener_ = -1;
    }
    for (int fd : accepted_) {
        ::close(fd);
    }
    accepted_.clear();
    for (auto& [key, fd] : connections_) {
        ::close(fd);
    }
    connections_.clear();
}

// Cheap to call again while the root stays the same. When the root changes, every old socket is
// closed first, because cached connections lead to peers under the old desktop. After a failed
// listen listener_ stays negative, so the next call tries again.
bool ThreadQueue::EnsureEndpoint() {
    auto root = tsroot::RootDir();
    if (listener_ >= 0 && root == root_) {
        return true;
    }
    CloseAll();
    root_ = root;
    desktop_ = DesktopPath();
    address_ = AddressOf(desktop_, ::getpid(), tid_);
    listener_ = ListenAt(address_);
    return listener_ >= 0;
}

// The time is stamped when the message enters this queue, also for posts that Route brings in from
// a peer.
void ThreadQueue::PostLocal(uint32_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = ToHwnd(hwnd);
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = tsclock::TickCount();
    posted_.push_back(m);
}

// Keeps one socket per peer thread in connections_, which owns it; callers must not keep the
// descriptor across a Drain. A failed connect is not stored, so the next call tries again. The
// address is built from desktop_, so EnsureEndpoint has to come first.
int ThreadQueue::Connection(int32_t pid, uint32_t tid) {
    auto key = std::make_pair(pid, tid);
    if (auto it = connections_.find(key); it != connections_.end()) {
        return it->second;
    }
    int fd = ConnectTo(AddressOf(desktop_, pid, tid));
    if (fd >= 0) {
        connections_[key] = fd;
    }
    return fd;
}

// Sends the packet and its text as one datagram and retries until the deadline. True means the
// socket took it, not that the peer has read it. Text beyond kMaxPacketText is cut off, and
// textBytes is set from the cut text because ReadFrom drops a datagram whose length does not match
// it.
bool ThreadQueue::Write(int32_t pid, uint32_t tid, uint64_t start, const Packet& packet,
                        Clock::time_point deadline, std::string_view text) {
    Packet p = packet;
    text = text.substr(0, kMaxPacketText);
    p.textBytes = static_cast<uint32_t>(text.size());
    std::string wire(reinterpret_cast<const char*>(&p), sizeof p);
    wire.append(text);
    bool reconnected = false;
    auto lastCheck = Clock::now();
    for (;;) {
        // Looked up again on each pass, because the Drain below may have closed and erased the
        // connection.
        int fd = Connection(pid, tid);
        if (fd < 0) {
            return false;
        }
        ssize_t n = ::send(fd, wire.data(), wire.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n == static_cast<ssize_t>(wire.size())) {
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // The peer's queue is full: keep our own flowing while we wait for room.
            auto now = Clock::now();
            if (now >= deadline) {
                return false;
            }
            if (now - lastCheck >= kPeerCheck) {
                lastCheck = now;
                // A start of 0 means the caller has no start time to check against; then only the
                // deadline or a broken connection ends the wait.
                if (start != 0 && !ThreadAlive(pid, tid, start)) {
                    return false;
                }
            }
            // Drain only queues what it reads, so no window procedure runs in the middle of a
            // write. Reading here also lets a peer that is itself blocked on our full queue go on.
            Drain(2);
            continue;
        }
        // A broken connection: the peer went away, or this is an old connection to a
        // thread that has gone since; try one fresh connection.
        ::close(fd);
        connections_.erase(std::make_pair(pid, tid));
        // The first failure may come from a stale socket, but a second one on a fresh connection
        // ends the attempt.
        if (reconnected) {
            return false;
        }
        reconnected = true;
    }
}

// Success means the packet was handed over; the receiver may still drop it in Route if the window
// is no longer there.
bool ThreadQueue::PostTo(int32_t pid, uint32_t tid, uint64_t start, uint32_t hwnd, UINT msg,
                         WPARAM wParam, LPARAM lParam) {
    if (!EnsureEndpoint()) {
        return false;
    }
    Packet p;
    p.magic = kPacketMagic;
    p.kind = PacketKind::Post;
    p.hwnd = hwnd;
    p.message = msg;
    p.wParam = wParam;
    p.lParam = lParam;
    p.senderPid = ::getpid();
    p.senderTid = tid_;
    return Write(pid, tid, start, p, Clock::now() + kPostRoomWait);
}

// Writes a Send packet, then alternates between serving incoming sends and polling until the reply
// with its own seq turns up. Window procedures of this thread can therefore run inside this call
// and may themselves call SendTo.
std::optional<LRESULT> ThreadQueue::SendTo(int32_t pid, uint32_t tid, uint64_t start, uint32_t hwnd,
                                           UINT msg, WPARAM wParam, LPARAM lParam,
                                           std::optional<std::chrono::milliseconds> timeout,
                                           uint32_t charsetFlags, std::string* text) {
    if (!EnsureEndpoint()) {
        return std::nullopt;
    }
    Packet p;
    p.magic = kPacketMagic;
    p.kind = PacketKind::Send;
    p.hwnd = hwnd;
    p.message = msg;
    p.wParam = wParam;
    p.lParam = lParam;
    // The reply brings this number back, so nested sends on this thread each find their own
    // answer.
    p.seq = ++nextSeq_;
    p.senderPid = ::getpid();
    p.senderTid = tid_;
    p.flags = charsetFlags | (text != nullptr ? kPacketText : 0);
    const uint64_t seq = p.seq;
    const auto begin = Clock::now();
    const auto deadline = timeout ? begin + *timeout : Clock::time_point::max();

    // Must come before Write, which may drain the sockets: Route drops a reply whose seq is not in
    // waiting_.
    waiting_.insert(seq);
    // Cleans up on every way out, so a reply that comes after the timeout is dropped by Route
    // instead of staying in replies_.
    struct Done {
        ThreadQueue* q;
        uint64_t seq;
        ~Done() {
            q->waiting_.erase(seq);
            q->replies_.erase(seq);
        }
    } done{this, seq};

    // The write gets the shorter of the two limits: with a timeout of 200 ms it may wait 200 ms
    // for room, with no timeout five seconds.
    if (!Write(pid, tid, start, p, std::min(deadline, begin + kPostRoomWait),
               text != nullptr ? std::string_view(*text) : std::string_view())) {
        return std::nullopt;
    }
    auto answered = [&]() -> std::optional<LRESULT> {
        if (auto it = replies_.find(seq); it != replies_.end()) {
            if (text != nullptr) {
                *text = it->second.text;
            }
            return static_cast<LRESULT>(it->second.packet.result);
        }
        return std::nullopt;
    };
    auto lastCheck = Clock::now();
    for (;;) {
        if (auto r = answered()) {
            return r;
        }
        // Serve what others send us meanwhile, so that two threads that send to
        // each other at once both get their answers.
        HandleSends();
        // HandleSends writes replies and runs procedures, and either may have drained our answer
        // in. Looking before the deadline check lets an answer that is already here win over the
        // timeout.
        if (auto r = answered()) {
            return r;
        }
        auto now = Clock::now();
        if (now >= deadline) {
            return std::nullopt;
        }
        // The cast rounds down, so 1 is added: with 0.4 ms left the poll lasts 1 ms instead of
        // returning at once in a tight loop. With 50 ms left the slice is min(20, 51) = 20.
        auto slice = std::min<int64_t>(
            kSendSliceMs,
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1);
        Drain(static_cast<int>(slice));
        if (auto r = answered()) {
            return r;
        }
        // Drain erases a connection whose other end has closed, so a missing entry hints that the
        // peer is gone. The timed check covers a peer whose connection still looks open.
        bool peerGone = !connections_.contains(std::make_pair(pid, tid));
        if (!peerGone && Clock::now() - lastCheck >= kPeerCheck) {
            lastCheck = Clock::now();
            peerGone = !ThreadAlive(pid, tid, start);
        }
        if (peerGone) {
            // The reply comes in over the peer's own connection to our listener, not over the one
            // that was lost, so it may still be waiting unread.
            Drain(0);
            if (auto r = answered()) {
                return r;
            }
            // The endpoint closes a moment before the process is seen to end; wait
            // for that, so that the caller finds the window gone once we return.
            auto until = Clock::now() + kExitSettle;
            while (Clock::now() < until && ThreadAlive(pid, tid, start)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return std::nullopt;
        }
    }
}

// Polls all sockets once and reads those that are ready. A timeout of 0 only looks, and -1 waits
// without limit. Sends are queued and not run, which lets Write call this at any point.
void ThreadQueue::Drain(int timeoutMs) {
    std::vector<pollfd> fds;
    if (listener_ >= 0) {
        fds.push_back({listener_, POLLIN, 0});
    }
    for (int fd : accepted_) {
        fds.push_back({fd, POLLIN, 0});
    }
    for (auto& [key, fd] : connections_) {
        fds.push_back({fd, POLLIN, 0});
    }
    int rc = ::poll(fds.data(), fds.size(), timeoutMs);
    if (rc <= 0) {
        return;
    }
    // The loop goes over a copy of the descriptors, so accepted_ and connections_ may change
    // inside it.
    for (const auto& pfd : fds) {
        if (pfd.revents == 0) {
            continue;
        }
        if (pfd.fd == listener_) {
            // Takes every waiting connection. The listener has to be non-blocking, since the loop
            // ends when accept4 finds none left.
            for (;;) {
                int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) {
                    break;
                }
                accepted_.push_back(fd);
                bool closed = false;
                // The new socket was not part of this poll, so it is read now; otherwise a packet
                // already in it would wait for the next Drain.
                ReadFrom(fd, closed);
                if (closed) {
                    ::close(fd);
                    std::erase(accepted_, fd);
                }
            }
            continue;
        }
        bool closed = false;
        ReadFrom(pfd.fd, closed);
        if (!closed) {
            continue;
        }
        ::close(pfd.fd);
        // A descriptor is in one of the two containers; if accepted_ did not hold it, it is one of
        // our outgoing connections.
        if (std::erase(accepted_, pfd.fd) == 0) {
            std::erase_if(connections_, [&](const auto& kv) { return kv.second == pfd.fd; });
        }
    }
}

// Reads until the socket is empty, with a buffer that fits the largest packet plus text. closed is
// set at the end of the connection or on a hard error; the caller then closes the descriptor and
// removes it.
void ThreadQueue::ReadFrom(int fd, bool& closed) {
    std::vector<char> buffer(sizeof(Packet) + kMaxPacketText);
    for (;;) {
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n == 0) {
            closed = true;
            return;
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                closed = true;
            }
            return;
        }
        if (static_cast<size_t>(n) < sizeof(Packet)) {
            continue; // not ours: dropped
        }
        Datagram d;
        std::memcpy(&d.packet, buffer.data(), sizeof d.packet);
        // The length must match exactly: with textBytes 10 the datagram has to be sizeof(Packet) +
        // 10 bytes long. This also keeps the assign below inside the bytes received.
        if (d.packet.magic != kPacketMagic || d.packet.textBytes > kMaxPacketText ||
            static_cast<size_t>(n) != sizeof(Packet) + d.packet.textBytes) {
            continue;
        }
        d.text.assign(buffer.data() + sizeof(Packet), d.packet.textBytes);
        Route(std::move(d));
    }
}

void ThreadQueue::Route(Datagram d) {
    const Packet& p = d.packet;
    switch (p.kind) {
    case PacketKind::Post: {
        // A message with hwnd 0 is meant for the thread and needs no window check.
        if (p.hwnd != 0) {
            auto local = GetLocal(p.hwnd);
            if (!local || local->tid != tid_) {
                return; // the window has gone meanwhile
            }
        }
        PostLocal(p.hwnd, p.message, static_cast<WPARAM>(p.wParam), static_cast<LPARAM>(p.lParam));
        return;
    }
    case PacketKind::Send:
        incomingSends_.push_back(std::move(d));
        return;
    case PacketKind::Reply:
        // Nobody waits for this seq any more once its SendTo has returned, so a late reply is
        // dropped.
        if (waiting_.contains(p.seq)) {
            replies_[p.seq] = std::move(d);
        }
        return;
    }
}

// Each request is taken off the queue before its procedure runs, because that procedure may send
// or peek and so enter this loop again. The inner call then goes on with the next request and does
// not repeat this one.
void ThreadQueue::HandleSends() {
    while (!incomingSends_.empty()) {
        Datagram incoming = std::move(incomingSends_.front());
        incomingSends_.pop_front();
        const Packet& request = incoming.packet;
        std::string text;
        LRESULT result = 0;
        if (request.flags & kPacketText) {
            // A text message of another process: run with the text in a buffer of ours.
            result = CallWithText(request.hwnd, request.message,
                                  static_cast<WPARAM>(request.wParam), incoming.text, &text);
        } else {
            // Lasts for this one call, so the procedure reads string parameters in the sender's
            // variant; without either flag the current setting stays.
            CallerCharset charset((request.flags & kPacketWide)     ? Charset::Wide
                                  : (request.flags & kPacketNarrow) ? Charset::Narrow
                                                                    : CurrentCharset());
            result =
                CallLocalProc(request.hwnd, request.message, static_cast<WPARAM>(request.wParam),
                              static_cast<LPARAM>(request.lParam));
        }
        Packet reply;
        reply.magic = kPacketMagic;
        reply.kind = PacketKind::Reply;
        reply.hwnd = request.hwnd;
        reply.message = request.message;
        reply.result = result;
        reply.seq = request.seq;
        reply.senderPid = ::getpid();
        reply.senderTid = tid_;
        // The reply is addressed by the ids in the request, and the start of 0 turns off the
        // liveness check in Write.
        Write(request.senderPid, request.senderTid, 0, reply, Clock::now() + kPostRoomWait, text);
    }
}

// Gives the oldest match and leaves earlier messages that do not match in their place.
bool ThreadQueue::TakePosted(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        uint32_t hwnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(it->hwnd));
        if (HwndMatches(hwnd, filter) && InRange(it->message, filterMin, filterMax)) {
            *out = *it;
            if (remove) {
                posted_.erase(it);
            }
            return true;
        }
    }
    return false;
}

// Timer messages are never queued but made up here when asked for. Among the due timers that pass
// the filter, the one that has been due longest wins.
bool ThreadQueue::TakeTimer(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    if (!InRange(WM_TIMER, filterMin, filterMax)) {
        return false;
    }
    uint32_t now = tsclock::TickCount();
    Timer* best = nullptr;
    for (auto& t : timers_) {
        if (HwndMatches(t.hwnd, filter) && Due(now, t.due) &&
            (best == nullptr || static_cast<int32_t>(t.due - best->due) < 0)) {
            best = &t;
        }
    }
    if (best == nullptr) {
        return false;
    }
    *out = MSG{};
    out->hwnd = ToHwnd(best->hwnd);
    out->message = WM_TIMER;
    out->wParam = best->id;
    out->lParam = reinterpret_cast<LPARAM>(best->proc);
    out->time = now;
    if (remove) {
        // With elapse 100, due 1000 and now 1350, the next due time is 1450, not 1100.
        best->due = now + best->elapse; // a late timer fires once, not once per missed period
    }
    return true;
}

// The order of the steps is the priority: PostQuit only sets a flag, so posted messages that pass
// the filter still come out before WM_QUIT. With wait set the loop ends only when something
// matches.
bool ThreadQueue::Peek(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove,
                       bool wait) {
    EnsureEndpoint();
    for (;;) {
        Drain(0);
        HandleSends();
        if (TakePosted(out, filter, filterMin, filterMax, remove)) {
            return true;
        }
        bool threadFilter =
            filter == nullptr || filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
        if (quit_ && threadFilter && InRange(WM_QUIT, filterMin, filterMax)) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(quitCode_);
            out->time = tsclock::TickCount();
            if (remove) {
                quit_ = false;
            }
            return true;
        }
        if (InRange(WM_PAINT, filterMin, filterMax)) {
            uint32_t paint = PendingPaint(tid_);
            if (paint != 0 && (threadFilter || Id(filter) == paint)) {
                *out = MSG{};
                out->hwnd = Hwnd(paint);
                out->message = WM_PAINT;
                out->time = tsclock::TickCount();
                return true; // WM_PAINT stays until the window is validated
            }
        }
        if (TakeTimer(out, filter, filterMin, filterMax, remove)) {
            return true;
        }
        if (!wait) {
            return false;
        }
        WaitForWork();
    }
}

// Knows nothing of the caller's filter, so it can be true while Peek finds nothing to return.
bool ThreadQueue::HasWork() const {
    if (!posted_.empty() || !incomingSends_.empty() || quit_ || PendingPaint(tid_) != 0) {
        return true;
    }
    uint32_t now = tsclock::TickCount();
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return Due(now, t.due); });
}

// Waits at most once and may return without any work, so callers have to loop.
void ThreadQueue::WaitForWork() {
    if (HasWork()) {
        // What is queued does not pass the caller's filter: wait a little for more.
        Drain(5);
        return;
    }
    // With no timers only a socket can bring work, so the poll needs no time limit.
    if (timers_.empty()) {
        Drain(-1);
        return;
    }
    uint32_t now = tsclock::TickCount();
    uint32_t next = timers_.front().due;
    for (const auto& t : timers_) {
        if (static_cast<int32_t>(t.due - next) < 0) {
            next = t.due;
        }
    }
    auto remaining = static_cast<int32_t>(next - now);
    if (remaining <= 0) {
        return;
    }
    if (tsclock::IsVirtual()) {
        // A wait on the virtual clock takes no time, as a sleep does: after a
        // short look for messages, the clock moves on to the next timer.
        Drain(2);
        if (!HasWork()) {
            // Read again, since the clock may have moved during the Drain. With next 5000 and the
            // clock at 4970, it advances by 30.
            auto left = static_cast<int32_t>(next - tsclock::TickCount());
            if (left > 0) {
                tsclock::Advance(static_cast<uint32_t>(left));
            }
        }
        return;
    }
    Drain(remaining);
}

// HasWork also counts unhandled sends, so these are handled before each test; otherwise the wait
// would end with nothing to take.
void ThreadQueue::WaitForMessage() {
    EnsureEndpoint();
    Drain(0);
    HandleSends();
    while (!HasWork()) {
        WaitForWork();
        Drain(0);
        HandleSends();
    }
}

void ThreadQueue::PostQuit(int exitCode) {
    quit_ = true;
    quitCode_ = exitCode;
}

UINT_PTR ThreadQueue::SetTimer(uint32_t hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    UINT elapse = std::max<UINT>(elapseMs, USER_TIMER_MINIMUM);
    if (hwnd == 0) {
        // A thread timer gets an id of its own unless it names one of ours.
        bool known = std::any_of(timers_.begin(), timers_.end(),
                                 [&](const Timer& t) { return t.hwnd == 0 && t.id == id; });
        // A new thread timer takes the next counter value, skipping 0 and ids that are still in
        // use.
        if (!known) {
            do {
                id = ++nextThreadTimer_;
            } while (id == 0 || std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
                         return t.hwnd == 0 && t.id == id;
                     }));
        }
    }
    uint32_t due = tsclock::TickCount() + elapse;
    // The same window and id restart the existing timer with the new period and procedure instead
    // of adding a second one.
    for (auto& t : timers_) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.due = due;
            t.proc = proc;
            return hwnd == 0 ? id : (id == 0 ? 1 : id);
        }
    }
    timers_.push_back(Timer{hwnd, id, elapse, due, proc});
    // A result of 0 means failure to callers of SetTimer, so a window timer with id 0 reports 1
    // although it is stored as 0.
    return hwnd == 0 ? id : (id == 0 ? 1 : id);
}

bool ThreadQueue::KillTimer(uint32_t hwnd, UINT_PTR id) {
    return std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }) > 0;
}

bool ThreadQueue::HasTimer(uint32_t hwnd, UINT_PTR id, TIMERPROC proc) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && t.proc == proc;
    });
}

// TakePosted and TakeTimer do not check that a window still exists, so anything left here would be
// handed out for a destroyed one.
void ThreadQueue::ForgetWindow(uint32_t hwnd) {
    std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(posted_, [&](const MSG& m) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m.hwnd)) == hwnd;
    });
}

} // namespace tsuser::detail
