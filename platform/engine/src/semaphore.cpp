// Engine semaphores: re-entrant for the owning thread, and exclusive across
// processes through an flock on a lock file named by the creation number.
#include "handle_table.h"
#include "ts_engine.h"
#include "ts_root.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

struct Semaphore {
    unsigned number = 0;
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    unsigned depth = 0;
    int lockFd = -1;
};

tsengine::detail::HandleTable<Semaphore>& Semaphores() {
    static tsengine::detail::HandleTable<Semaphore> table;
    return table;
}

// The lock file is opened at each outermost acquire, so it always lies in the
// current root even when a test moves the root after the semaphore was made.
int LockAcrossProcesses(unsigned number) {
    std::filesystem::path file =
        tsroot::StateDir("locks") / ("engine-semaphore-" + std::to_string(number) + ".lock");
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

} // namespace

extern "C" HSEMAPHORE APIENTRY EngCreateSemaphore() {
    static std::atomic<unsigned> created{0};
    auto sem = std::make_unique<Semaphore>();
    sem->number = created.fetch_add(1);
    return tsengine::detail::FromValue<HSEMAPHORE>(Semaphores().Add(std::move(sem)));
}

extern "C" VOID APIENTRY EngAcquireSemaphore(HSEMAPHORE hsem) {
    Semaphore* sem = Semaphores().Find(tsengine::detail::ToValue(hsem));
    if (sem == nullptr) {
        return;
    }
    std::unique_lock lock(sem->mutex);
    auto me = std::this_thread::get_id();
    if (sem->depth > 0 && sem->owner == me) {
        ++sem->depth;
        return;
    }
    sem->released.wait(lock, [&] { return sem->depth == 0; });
    sem->owner = me;
    sem->depth = 1;
    lock.unlock();
    // Other threads of this process now wait on depth; only this one takes the file.
    int fd = LockAcrossProcesses(sem->number);
    lock.lock();
    sem->lockFd = fd;
}

extern "C" VOID APIENTRY EngReleaseSemaphore(HSEMAPHORE hsem) {
    Semaphore* sem = Semaphores().Find(tsengine::detail::ToValue(hsem));
    if (sem == nullptr) {
        return;
    }
    std::lock_guard lock(sem->mutex);
    if (sem->depth == 0 || sem->owner != std::this_thread::get_id()) {
        return;
    }
    if (--sem->depth == 0) {
        if (sem->lockFd >= 0) {
            ::flock(sem->lockFd, LOCK_UN);
            ::close(sem->lockFd);
            sem->lockFd = -1;
        }
        sem->owner = {};
        sem->released.notify_one();
    }
}

extern "C" VOID APIENTRY EngDeleteSemaphore(HSEMAPHORE hsem) {
    auto sem = Semaphores().Remove(tsengine::detail::ToValue(hsem));
    if (sem && sem->lockFd >= 0) {
        ::close(sem->lockFd);
    }
}
