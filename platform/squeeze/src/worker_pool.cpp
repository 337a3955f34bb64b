#include "worker_pool.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>

namespace squz {

namespace {

// How long a helper keeps looking for the next round before it sleeps: the
// rounds of one page, the driver's further calls for it and its trailer
// follow each other closely, and waking a sleeping thread takes a good part
// of a page's compression time.
constexpr auto kLinger = std::chrono::microseconds(1000);
constexpr int kSpinRounds = 20000; // how long the caller spins for its helpers

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

WorkerPool::WorkerPool(size_t helpers) {
    threads_.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads_.emplace_back([this] { Loop(); });
        } catch (const std::system_error&) {
            break; // go on with the helpers there are
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(lock_);
        stop_.store(true);
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void WorkerPool::Work() {
    for (size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        (*task_)(i);
    }
}

void WorkerPool::Loop() {
    uint64_t seen = 0;
    while (true) {
        const auto idle = std::chrono::steady_clock::now();
        for (unsigned spins = 1;
             generation_.load(std::memory_order_acquire) == seen && !stop_.load(); ++spins) {
            Pause();
            if (spins % 256 == 0 && std::chrono::steady_clock::now() - idle > kLinger) {
                break;
            }
        }
        if (generation_.load(std::memory_order_acquire) == seen) {
            std::unique_lock lock(lock_);
            wake_.wait(lock, [&] { return stop_.load() || generation_.load() != seen; });
        }
        if (stop_.load()) {
            return;
        }
        seen = generation_.load(std::memory_order_acquire);
        Work();
        busy_.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& task) {
    std::lock_guard round(runLock_);
    {
        std::lock_guard lock(lock_);
        task_ = &task;
        count_ = count;
        next_.store(0);
        busy_.store(threads_.size());
        generation_.fetch_add(1, std::memory_order_acq_rel);
    }
    wake_.notify_all();
    Work();
    // Every helper must be done with this round before the next may begin.
    int spins = 0;
    while (busy_.load(std::memory_order_acquire) != 0) {
        if (++spins < kSpinRounds) {
            Pause();
        } else {
            std::this_thread::yield();
        }
    }
}

WorkerPool* SharedPool(size_t threads) {
    static const std::unique_ptr<WorkerPool> pool = [threads]() -> std::unique_ptr<WorkerPool> {
        const size_t machine = std::max<size_t>(1, std::thread::hardware_concurrency());
        const size_t wanted = std::min(threads, machine);
        if (wanted < 2) {
            return nullptr;
        }
        try {
            auto p = std::make_unique<WorkerPool>(wanted - 1);
            return p->Helpers() == 0 ? nullptr : std::move(p);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }();
    return pool.get();
}

} // namespace squz
