/*
 * Shares indexed tasks between the calling thread and sleeping helpers. Run publishes the task and
 * its count under lock_, marks helpers as called and wakes them; then caller and helpers alike
 * draw indices from next_ in Work. lock_ also guards each helper's call state and working_, whose
 * return to zero ends the round.
 */
#include "worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace squz {

WorkerPool::WorkerPool(size_t helpers) {
    helpers_.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) {
        auto h = std::make_unique<Helper>();
        Helper& self = *h;
        try {
            // The thread holds a reference to the heap-allocated Helper, whose address stays the
            // same when the unique_ptr moves into helpers_.
            h->thread = std::thread([this, &self] { Loop(self); });
        } catch (const std::system_error&) {
            break; // go on with the helpers there are
        }
        helpers_.push_back(std::move(h));
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(lock_);
        for (auto& h : helpers_) {
            h->call = Call::Stop;
            h->wake.notify_one();
        }
    }
    for (auto& h : helpers_) {
        h->thread.join();
    }
}

void WorkerPool::Work() {
    // With count_ 3, the draws 0, 1 and 2 go out once each, and a thread that draws 3 or more
    // stops.
    for (size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        (*task_)(i);
    }
}

void WorkerPool::Loop(Helper& self) {
    std::unique_lock lock(lock_);
    while (true) {
        self.wake.wait(lock, [&] { return self.call != Call::Idle; });
        if (self.call == Call::Stop) {
            return;
        }
        // Changed together with working_ under the lock, so Run sees this helper either as Called
        // and can cancel it, or as counted and waits.
        self.call = Call::Working;
        ++working_;
        lock.unlock();
        Work();
        lock.lock();
        // A Stop set while the lock was released must survive, or the destructor's join would
        // never return.
        self.call = self.call == Call::Stop ? Call::Stop : Call::Idle;
        if (--working_ == 0) {
            done_.notify_one();
        }
    }
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& task,
                     const std::function<void()>& meanwhile) {
    if (count == 0) {
        return;
    }
    std::lock_guard round(runLock_);
    // The caller takes a share itself: 4 tasks with 7 helpers call 3.
    const size_t called = std::min(count - 1, helpers_.size());
    {
        std::lock_guard lock(lock_);
        task_ = &task;
        count_ = count;
        next_.store(0);
        for (size_t i = 0; i < called; ++i) {
            helpers_[i]->call = Call::Called;
        }
    }
    // Woken outside the lock, so that a helper does not wake into a held lock.
    for (size_t i = 0; i < called; ++i) {
        helpers_[i]->wake.notify_one();
    }
    wakes_.fetch_add(called, std::memory_order_relaxed);
    Work();
    // Every index has been taken: a helper that has not begun gets nothing,
    // and only those at work are waited for.
    std::unique_lock lock(lock_);
    for (size_t i = 0; i < called; ++i) {
        if (helpers_[i]->call == Call::Called) {
            helpers_[i]->call = Call::Idle;
        }
    }
    if (meanwhile && working_ != 0) {
        lock.unlock();
        meanwhile();
        lock.lock();
    }
    done_.wait(lock, [&] { return working_ == 0; });
    task_ = nullptr;
}

size_t UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max<size_t>(1, std::thread::hardware_concurrency());
}

WorkerPool* SharedPool(size_t threads) {
    // Built once, so only the first call's threads counts: 12 on 8 usable cores asks for 7
    // helpers.
    static const std::unique_ptr<WorkerPool> pool = [threads]() -> std::unique_ptr<WorkerPool> {
        const size_t wanted = std::min(threads, UsableCores());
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
