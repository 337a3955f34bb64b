// A small pool of helper threads for the page compressor: made on first use,
// stopped and joined when the library is unloaded. An idle helper sleeps on
// its own condition variable; a round wakes only the helpers it has work for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace squz {

class WorkerPool {
  public:
    // Starts up to `helpers` threads; fewer when the system refuses more.
    explicit WorkerPool(size_t helpers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    size_t Helpers() const { return helpers_.size(); }

    // Calls task(i) once for every i in [0, count), on the calling thread and
    // on at most count - 1 helpers, and returns when every call has returned.
    // A helper that was woken but had not begun when the work ran out is
    // called off, so it never holds the round up. Rounds of different
    // callers take turns. The task must not throw, and must not wait for
    // another call of its round: that one may be left to this thread.
    // Once every index is taken, `meanwhile` (when given) runs on the
    // calling thread while the helpers finish theirs: it may use the results
    // of calls that have returned, and it waits for none longer than it can
    // bound; the round then waits for the rest asleep.
    void Run(size_t count, const std::function<void(size_t)>& task,
             const std::function<void()>& meanwhile = {});

    // Helpers woken so far, over all rounds.
    uint64_t Wakes() const { return wakes_.load(std::memory_order_relaxed); }

  private:
    enum class Call { Idle, Called, Working, Stop };
    struct Helper {
        std::condition_variable wake;
        Call call = Call::Idle;
        std::thread thread;
    };

    void Loop(Helper& self);
    void Work();

    std::mutex runLock_; // one round at a time
    std::mutex lock_;    // the helpers' calls and the round's end
    std::condition_variable done_;
    size_t working_ = 0; // helpers that began the round and have not finished it
    std::atomic<size_t> next_{0};
    const std::function<void(size_t)>* task_ = nullptr;
    size_t count_ = 0;
    std::atomic<uint64_t> wakes_{0};
    std::vector<std::unique_ptr<Helper>> helpers_;
};

// The processors this process may run on (at least 1).
size_t UsableCores();

// The process's pool, made on first call with one helper fewer than the
// threads wanted and than the usable cores; nullptr when none could start.
WorkerPool* SharedPool(size_t threads);

} // namespace squz
