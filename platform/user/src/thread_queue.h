// The message queue of one thread: messages posted to it, messages sent to it
// by other threads and processes (through its endpoint), its timers and its
// quit flag. Sent messages are handled first, then posted ones, then WM_QUIT,
// then timers.
#pragma once

#include "endpoint.h"
#include "winuser.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tsuser::detail {

class ThreadQueue {
  public:
    // The calling thread's queue, created on first use.
    static ThreadQueue& Current();

    ThreadQueue();
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // Makes sure the endpoint exists for the current root; false when it cannot be made.
    bool EnsureEndpoint();

    void PostLocal(uint32_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Queues a message for a thread of this or another process without waiting
    // for it to be handled (a full queue is waited on for a few seconds).
    bool PostTo(int32_t pid, uint32_t tid, uint64_t start, uint32_t hwnd, UINT msg, WPARAM wParam,
                LPARAM lParam);
    // Sends to a window of another thread and waits for the result, serving
    // messages sent to this thread meanwhile. nullopt: the peer is gone, or
    // the timeout passed.
    // text, when given, is the message's text as UTF-8: it travels beside
    // the packet and is replaced by the text the reply brings back.
    std::optional<LRESULT> SendTo(int32_t pid, uint32_t tid, uint64_t start, uint32_t hwnd,
                                  UINT msg, WPARAM wParam, LPARAM lParam,
                                  std::optional<std::chrono::milliseconds> timeout,
                                  uint32_t charsetFlags = 0, std::string* text = nullptr);

    bool Peek(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool wait);
    // Waits until a message is there to be taken (sent ones are handled on the way).
    void WaitForMessage();
    void PostQuit(int exitCode);

    UINT_PTR SetTimer(uint32_t hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
    bool KillTimer(uint32_t hwnd, UINT_PTR id);
    bool HasTimer(uint32_t hwnd, UINT_PTR id, TIMERPROC proc) const;

    // Drops the timers and the queued messages of a destroyed window.
    void ForgetWindow(uint32_t hwnd);

  private:
    struct Timer {
        uint32_t hwnd = 0;
        UINT_PTR id = 0;
        UINT elapse = 0;
        uint32_t due = 0;
        TIMERPROC proc = nullptr;
    };

    void CloseAll();
    void Drain(int timeoutMs);
    struct Datagram {
        Packet packet;
        std::string text;
    };
    void ReadFrom(int fd, bool& closed);
    void Route(Datagram d);
    void HandleSends();
    bool Write(int32_t pid, uint32_t tid, uint64_t start, const Packet& p,
               std::chrono::steady_clock::time_point deadline, std::string_view text = {});
    int Connection(int32_t pid, uint32_t tid);
    bool TakePosted(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove);
    bool TakeTimer(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove);
    bool HasWork() const;
    void WaitForWork();

    uint32_t tid_;
    std::filesystem::path root_;
    std::filesystem::path desktop_;
    EndpointAddress address_{};
    int listener_ = -1;
    std::vector<int> accepted_;
    std::map<std::pair<int32_t, uint32_t>, int> connections_;

    std::deque<MSG> posted_;
    std::deque<Datagram> incomingSends_;
    std::set<uint64_t> waiting_;
    std::map<uint64_t, Datagram> replies_;
    uint64_t nextSeq_ = 0;
    bool quit_ = false;
    int quitCode_ = 0;
    std::vector<Timer> timers_;
    UINT_PTR nextThreadTimer_ = 0x7FF0;
};

} // namespace tsuser::detail
