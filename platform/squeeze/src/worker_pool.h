// A small pool of helper threads for the page compressor: made on first use,
// stopped and joined when the library is unloaded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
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

    size_t Helpers() const { return threads_.size(); }

    // Calls task(i) once for every i in [0, count), on the helpers and the
    // calling thread, and returns when every call has returned. Rounds of
    // different callers take turns. The task must not throw.
    void Run(size_t count, const std::function<void(size_t)>& task);

  private:
    void Loop();
    void Work();

    std::mutex runLock_; // one round at a time
    std::mutex lock_;
    std::condition_variable wake_;
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> stop_{false};
    std::atomic<size_t> next_{0};
    std::atomic<size_t> busy_{0}; // helpers not yet done with the round
    const std::function<void(size_t)>* task_ = nullptr;
    size_t count_ = 0;
    std::vector<std::thread> threads_;
};

// The process's pool, made on first call with one helper fewer than the
// threads wanted (and than the machine has); nullptr when none could start.
WorkerPool* SharedPool(size_t threads);

} // namespace squz
