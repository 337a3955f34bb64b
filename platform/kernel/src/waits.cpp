// WaitForMultipleObjects over events and threads: a poll of their
// descriptors. A finite wait is measured on the tick clock, so on the virtual
// clock its time passes at once once nothing is signalled.
#include <poll.h>
#include <vector>

#include "ts_clock.h"
#include "waitable.h"
#include "winkernel.h"

using namespace tskernel;

DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                    DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr || waitAll) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<Waitable>> objects;
    std::vector<pollfd> fds;
    for (DWORD i = 0; i < count; ++i) {
        auto object = WaitableOf(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        fds.push_back({object->ReadFd(), POLLIN, 0});
        objects.push_back(std::move(object));
    }
    const DWORD start = tsclock::TickCount();
    for (;;) {
        int timeout = 0;
        if (milliseconds == INFINITE) {
            timeout = -1;
        } else if (!tsclock::IsVirtual()) {
            const DWORD elapsed = tsclock::TickCount() - start;
            timeout = elapsed >= milliseconds ? 0 : static_cast<int>(milliseconds - elapsed);
        }
        for (pollfd& fd : fds) {
            fd.revents = 0;
        }
        if (poll(fds.data(), fds.size(), timeout) > 0) {
            for (DWORD i = 0; i < count; ++i) {
                if ((fds[i].revents & POLLIN) != 0 && objects[i]->Consume()) {
                    return WAIT_OBJECT_0 + i;
                }
            }
            continue; // another waiter took the signal
        }
        const DWORD elapsed = tsclock::TickCount() - start;
        if (milliseconds != INFINITE && elapsed >= milliseconds) {
            return WAIT_TIMEOUT;
        }
        if (tsclock::IsVirtual()) {
            tsclock::SleepMs(std::min<DWORD>(milliseconds - elapsed, 10));
        }
    }
}
