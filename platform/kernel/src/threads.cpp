// Threads of this process: a host thread per CreateThread, whose handle
// becomes signalled (a pipe that turns readable) when its routine returns.
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "waitable.h"
#include "winkernel.h"

namespace tskernel {
namespace {

// Runs each created thread as a detached host thread and reports its end through a pipe. The
// handle table and the running thread share ownership of the object, so closing the handle does
// not stop the routine. When the routine returns, End stores the exit code and then writes one
// byte, which makes the descriptor used by waits readable for good. The mutex guards the exit code
// between End and GetExitCodeThread.
struct LocalThreadObject : Waitable {
    static constexpr ObjectKind kKind = ObjectKind::LocalThread;
    ObjectKind Kind() const override { return kKind; }
    int readFd = -1;
    int writeFd = -1;
    std::mutex mutex;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;

    ~LocalThreadObject() override {
        close(readFd);
        close(writeFd);
    }
    int ReadFd() const override { return readFd; }
    void End(DWORD code) {
        {
            std::lock_guard lock(mutex);
            ended = true;
            exitCode = code;
        }
        // Written after the code is stored, so a waiter woken by this byte no longer reads
        // STILL_ACTIVE.
        const char byte = 1;
        (void)!write(writeFd, &byte, 1); // never read: the handle stays signalled
    }
};

} // namespace
} // namespace tskernel

using namespace tskernel;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD, LPDWORD threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<LocalThreadObject>();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    object->readFd = fds[0];
    object->writeFd = fds[1];
    std::mutex idMutex;
    // Taken before the thread starts and released only inside the wait. The thread borrows these
    // locals by reference, so this function must not return until the id is handed over.
    std::unique_lock idLock(idMutex);
    DWORD id = 0;
    bool haveId = false;
    std::condition_variable idReady;
    // The object lives on in the thread until the routine returns, even when its handle is closed.
    std::thread([object, start, parameter, &id, &haveId, &idMutex, &idReady] {
        {
            std::lock_guard lock(idMutex);
            id = GetCurrentThreadId();
            haveId = true;
            // Notifying under the lock keeps the creator in its wait, and the condition variable
            // alive, until this call is done.
            idReady.notify_one();
        }
        object->End(start(parameter));
    }).detach();
    idReady.wait(idLock, [&] { return haveId; });
    if (threadId != nullptr) {
        *threadId = id;
    }
    return AddHandle(object);
}

// Does not block: it gives STILL_ACTIVE while the routine is running.
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto object = Lookup<LocalThreadObject>(thread);
    if (!object || exitCode == nullptr) {
        return FALSE;
    }
    std::lock_guard lock(object->mutex);
    *exitCode = object->exitCode;
    return TRUE;
}

// The priority is ignored; the result only tells whether the handle is a thread.
BOOL WINAPI SetThreadPriority(HANDLE thread, int) {
    return Lookup<LocalThreadObject>(thread) ? TRUE : FALSE;
}

namespace tskernel {

std::shared_ptr<Waitable> WaitableOf(HANDLE handle) {
    if (auto thread = Lookup<LocalThreadObject>(handle)) {
        return thread;
    }
    // Reached when the handle is no thread; a null lookup result stays null through the cast.
    return std::static_pointer_cast<Waitable>(LookupHandle(handle, ObjectKind::Event));
}

} // namespace tskernel
