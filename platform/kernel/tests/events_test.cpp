/*
 * Tests events and threads through the Windows calls that create, signal and wait on them. They
 * cover sharing an event by name within a process and across a fork, the difference between
 * auto-reset and manual-reset events, and a thread that ends when its stop event is set. The
 * fixture gives each test its own root and the virtual clock, so waits that time out need not take
 * real time.
 */
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_root.h"
#include "ts_clock.h"

namespace {

class EventsTest : public TempRoot {
  protected:
    void SetUp() override {
        TempRoot::SetUp();
        tsclock::UseVirtual();
    }
    void TearDown() override {
        // The clock is switched for the whole process, so it has to be put back before the next
        // test.
        tsclock::UseReal();
        TempRoot::TearDown();
    }
};

TEST_F(EventsTest, NamedEventIsSharedAndAutoResets) {
    HANDLE first = CreateEventA(nullptr, FALSE, FALSE, "NQTSCP");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateEventA(nullptr, FALSE, FALSE, "NQTSCP");
    ASSERT_NE(second, nullptr);
    // Creation succeeds either way; the last error is the only sign that the name was already in
    // use.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    EXPECT_EQ(WaitForSingleObject(first, 50), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(second));
    ASSERT_TRUE(SetEvent(second)); // an auto-reset event holds one signal, not two
    // The signal was set through the second handle and is seen through the first, which shows that
    // both refer to one event.
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(first, 50), WAIT_TIMEOUT);

    CloseHandle(first);
    CloseHandle(second);
    HANDLE again = CreateEventA(nullptr, FALSE, FALSE, "NQTSCP");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the last holder closed it";
    CloseHandle(again);
}

// The child holds the event until it is killed outright, so none of its own cleanup code can run.
// The pipe tells the parent when the event exists and has been signalled.
TEST_F(EventsTest, KilledHolderLeavesNoEventBehind) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HANDLE held = CreateEventA(nullptr, FALSE, FALSE, "Holder");
        SetEvent(held); // a pending signal that must not reach the next holder
        // A zero byte reports that creation failed, so the parent fails at once instead of going
        // on.
        const char byte = held != nullptr ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    HANDLE whileAlive = CreateEventA(nullptr, FALSE, FALSE, "Holder");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(whileAlive);

    kill(child, SIGKILL);
    // Waiting for the child makes sure that its hold on the event is gone before the name is
    // created again.
    waitpid(child, nullptr, 0);
    HANDLE after = CreateEventA(nullptr, FALSE, FALSE, "Holder");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(after, 0), WAIT_TIMEOUT);
    CloseHandle(after);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(EventsTest, NamesCannotLeaveTheEventsFolder) {
    // Created as manual-reset and already signalled, under a name with parent steps and both kinds
    // of slash.
    HANDLE odd = CreateEventA(nullptr, TRUE, TRUE, "..\\..\\x/y");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(WaitForSingleObject(odd, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(odd, 0), WAIT_OBJECT_0) << "manual reset stays signalled";
    ResetEvent(odd);
    EXPECT_EQ(WaitForSingleObject(odd, 0), WAIT_TIMEOUT);
    // A file whose path holds "/y." would mean that the slash in the name had been taken as a
    // folder separator.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Host(""))) {
        EXPECT_EQ(entry.path().string().find("/y."), std::string::npos) << entry.path();
    }
    CloseHandle(odd);
}

DWORD WINAPI WaitForStop(LPVOID parameter) {
    HANDLE* events = static_cast<HANDLE*>(parameter);
    DWORD got = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    // Only the first event gives 7, so the exit code shows which event ended the wait.
    return got == WAIT_OBJECT_0 ? 7 : 1;
}

TEST_F(EventsTest, ThreadEndsWhenItsStopEventIsSet) {
    HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    DWORD id = 0;
    // The thread reads this local array through a pointer, so the test waits for the thread to end
    // before it returns.
    HANDLE thread = CreateThread(nullptr, 0, WaitForStop, events, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // Certain at this point, because neither event has been set and the thread waits without a
    // limit.
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    SetEvent(events[0]);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    // The thread's wait used up the auto-reset signal of the stop event, so nothing is left for
    // this one.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    const HANDLE bogus = reinterpret_cast<HANDLE>(0x7777);
    EXPECT_EQ(WaitForMultipleObjects(1, &bogus, FALSE, 0), WAIT_FAILED);
    for (HANDLE h : {events[0], events[1], thread}) {
        CloseHandle(h);
    }
}

} // namespace
