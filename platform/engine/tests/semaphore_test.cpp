#include "engine_fixture.h"
#include "ts_engine.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using EngineSemaphore = EngineRoot;

bool ReadableWithin(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

TEST_F(EngineSemaphore, OwnerMayTakeItAgain) {
    HSEMAPHORE sem = EngCreateSemaphore();
    ASSERT_NE(sem, nullptr);
    EngAcquireSemaphore(sem);
    EngAcquireSemaphore(sem);
    EngReleaseSemaphore(sem);
    EngReleaseSemaphore(sem);
    EngReleaseSemaphore(sem); // one release too many is ignored
    EngAcquireSemaphore(sem);
    EngReleaseSemaphore(sem);
    EngDeleteSemaphore(sem);
}

// The same semaphore in another process waits until this one releases it.
TEST_F(EngineSemaphore, ExcludesOtherProcesses) {
    HSEMAPHORE sem = EngCreateSemaphore();
    int go[2];
    int got[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(got), 0);
    pid_t child = ::fork(); // before any acquire: the child's copy is free
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        bool ok = ::read(go[0], &c, 1) == 1;
        EngAcquireSemaphore(sem); // the same creation number as the parent's
        ok = ok && ::write(got[1], &c, 1) == 1;
        EngReleaseSemaphore(sem);
        ::_exit(ok ? 0 : 1);
    }
    EngAcquireSemaphore(sem);
    char c = 'x';
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    EXPECT_FALSE(ReadableWithin(got[0], 300)); // the child still waits
    EngReleaseSemaphore(sem);
    EXPECT_TRUE(ReadableWithin(got[0], 5000));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {go[0], go[1], got[0], got[1]}) {
        ::close(fd);
    }
    EngDeleteSemaphore(sem);
}

TEST_F(EngineSemaphore, UnknownHandleIsHarmless) {
    HSEMAPHORE bogus = reinterpret_cast<HSEMAPHORE>(static_cast<uintptr_t>(0x1234));
    EngAcquireSemaphore(bogus);
    EngReleaseSemaphore(bogus);
    EngDeleteSemaphore(bogus);
    EngAcquireSemaphore(nullptr);
}

} // namespace
