// Notices through the mailboxes, the job notice of the status display, the
// pump, the cancel check and the turn flags of processes that ended.
#include "coord_fixture.h"
#include "coordination.h"
#include "ts_clock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using tslib::OwnedFlag;

// Runs each test with the library attached to the test process itself, so the tests can read and
// write the shared words through Ctx() and look at the notices that the receiver windows put into
// Got().
class Notices : public CoordRoot {
  protected:
    void SetUp() override {
        CoordRoot::SetUp();
        AttachInProcess();
    }
    void TearDown() override {
        // Some tests switch to the virtual clock and leave it on. It is put back here, for tests
        // that never touched it as well, so that no later test runs on a clock that another one
        // chose.
        tsclock::UseReal();
        CoordRoot::TearDown();
    }
};

TEST_F(Notices, ANoticeIsReadOnceWithItsLayout) {
    HWND control = Receiver(0);
    SetHandle(control, 0);
    // Sent to a window of this thread: its procedure fetches inside the send.
    EXPECT_EQ(tslib::SendLibMessage(control, LIBMSG_PAGENUMBER, 6000), 0);
    // One entry shows that the window procedure ran inside the send and fetched the notice. No
    // message loop runs here, so a notice that was only posted would still be missing.
    ASSERT_EQ(Got().size(), 1u);
    const LibMessage& n = Got()[0].notice;
    EXPECT_EQ(std::memcmp(n.magic, "TSNT", 4), 0);
    EXPECT_EQ(n.version, 2);
    EXPECT_EQ(n.code, LIBMSG_PAGENUMBER);
    EXPECT_EQ(n.value, 6000u);
    EXPECT_EQ(n.sender, 9u);
    EXPECT_EQ(n.extraLength, 0u);
    EXPECT_EQ(n.noticeSize, 384);

    LibMessage again{};
    // The fetch inside the send emptied the mailbox, so a second read returns 0 and the busy word
    // is clear. A null buffer also gives 0.
    EXPECT_EQ(TSLibGetMsg(&again, 0), 0u);
    EXPECT_EQ(TSLibGetMsg(nullptr, 0), 0u);
    EXPECT_EQ(Ctx().mailboxBusy[0], 0u);

    JobRecord record{};
    record.jobId = 77;
    std::strcpy(record.title, "report");
    EXPECT_EQ(tslib::SendLibMessage(control, LIBMSG_NEWJOB, record), 0);
    ASSERT_EQ(Got().size(), 2u);
    // A notice with a record has no number of its own: the value field holds LIBMSG_VALUE_RECORD,
    // which tells the receiver to look in the record part.
    EXPECT_EQ(Got()[1].notice.value, LIBMSG_VALUE_RECORD);
    EXPECT_EQ(Got()[1].notice.record.jobId, 77);
    EXPECT_STREQ(Got()[1].notice.record.title, "report");
}

TEST_F(Notices, NoWindowNoNotice) {
    EXPECT_EQ(tslib::SendLibMessage(nullptr, LIBMSG_PAGENUMBER, 1), 0);
    // This handle is not null but belongs to no window, so it gets past a plain null check and the
    // post itself has to fail.
    EXPECT_FALSE(tslib::PostLibMessage(reinterpret_cast<HWND>(uintptr_t{0xFFFFFFFF}),
                                       LIBMSG_DIRECTSTART, 0));
    // The OR of the two busy words is 0 only if both are 0: a notice that could not be delivered
    // must not leave a mailbox occupied for the next sender.
    EXPECT_EQ(Ctx().mailboxBusy[0] | Ctx().mailboxBusy[1], 0u);
}

TEST_F(Notices, UnreadNoticesWaitInOrderAndAFullMailboxRefusesTheNext) {
    tsclock::UseVirtual();
    HWND display = Receiver(3);
    // Slot 3 is served by mailbox 1, while the notices to slot 0 above went through mailbox 0. The
    // checks on index 1 below depend on that.
    SetHandle(display, 3);
    // The receiver is busy: nothing is pumped while the notices arrive.
    for (uint32_t i = 0; i < tslib::NOTICE_QUEUE_DEPTH; ++i) {
        EXPECT_TRUE(tslib::PostLibMessage(display, LIBMSG_JOBSTATUS, i)) << i;
    }
    EXPECT_EQ(Ctx().mailboxBusy[1], 1u);
    // The values sent are the loop counters, so 0 is the first notice. Later ones wait behind it
    // and must not overwrite it.
    EXPECT_EQ(Ctx().mailbox[1].value, 0u) << "the mailbox shows the oldest";
    const uint32_t before = tsclock::TickCount();
    EXPECT_FALSE(tslib::PostLibMessage(display, LIBMSG_JOBSTATUS, 99));
    // The refused post first waits at least 1500 ms for room. Time is taken from the virtual
    // clock, and the unsigned difference stays right even if the tick count wraps.
    EXPECT_GE(tsclock::TickCount() - before, 1500u);

    // Only now does the receiver handle its messages. Every accepted notice must come out in the
    // order sent, and the refused value 99 must not appear among them.
    Drain();
    ASSERT_EQ(Got().size(), tslib::NOTICE_QUEUE_DEPTH);
    for (uint32_t i = 0; i < tslib::NOTICE_QUEUE_DEPTH; ++i) {
        EXPECT_EQ(Got()[i].notice.value, i);
    }
    EXPECT_EQ(Ctx().mailboxBusy[1], 0u);
}

TEST_F(Notices, NoticesOfAGoneWindowAreNotHandedToItsSuccessor) {
    HWND old = Receiver(3);
    SetHandle(old, 3);
    // This notice is accepted but never fetched, because its window is destroyed before any
    // message is handled. It is what the successor must not receive.
    EXPECT_TRUE(tslib::PostLibMessage(old, LIBMSG_JOBSTATUS, 1));
    DestroyWindow(old);
    EXPECT_FALSE(tslib::PostLibMessage(old, LIBMSG_JOBSTATUS, 2))
        << "a post to a gone window fails";

    HWND successor = Receiver(3);
    SetHandle(successor, 3);
    LibMessage notice{};
    // The successor has the same slot number, so the slot alone cannot tell the two windows apart.
    // The read returns 0 and also frees the mailbox, which would otherwise stay busy with a notice
    // nobody can fetch.
    EXPECT_EQ(TSLibGetMsg(&notice, 3), 0u);
    EXPECT_EQ(Ctx().mailboxBusy[1], 0u);
}

TEST_F(Notices, ASendToAnotherThreadWaitsForItsReceiver) {
    std::atomic<HWND> remote{nullptr};
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        HWND w = Receiver(0);
        // The window must be created on this thread, because Windows runs a window's procedure on
        // the thread that created it. The atomic hands the finished handle to the test thread,
        // which waits until it is no longer null.
        remote = w;
        while (!stop) {
            MSG msg;
            // A message sent from another thread is delivered while this thread looks into its
            // queue, so the loop has to keep peeking even when no posted message ever arrives.
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&msg);
            }
            Sleep(1);
        }
        // Only the thread that created a window can destroy it, so this cannot be left to the test
        // thread.
        DestroyWindow(w);
    });
    while (remote.load() == nullptr) {
        Sleep(1);
    }
    SetHandle(remote, 0);
    // The send returns after the other thread's procedure has run, so stopping the receiver right
    // afterwards cannot lose the notice.
    EXPECT_EQ(tslib::SendLibMessage(remote, LIBMSG_PRINTERSTATE, 2), 0);
    stop = true;
    receiver.join();
    // The receiver thread has already destroyed this window, so its handle is taken from the
    // fixture's list. That is done after the join, when no other thread is running in the test,
    // and the same holds for reading Got().
    windows_.erase(std::remove(windows_.begin(), windows_.end(), remote.load()), windows_.end());
    ASSERT_EQ(Got().size(), 1u);
    EXPECT_EQ(Got()[0].notice.code, LIBMSG_PRINTERSTATE);
    EXPECT_EQ(Got()[0].notice.value, 2u);
}

TEST_F(Notices, StatusDisplayNoticeCarriesTheCurrentJob) {
    EXPECT_EQ(tslib::NotifyStatusDisplay(215, 1, 0), 0) << "no display, none started";
    EXPECT_FALSE(std::filesystem::exists(root_ / "coord-peer.log"));

    HWND display = Receiver(3);
    SetHandle(display, 3);
    // The paper code of the page is passed on for model 68 and replaced by 0 for model 66. Both
    // cases set it to 7, so the two expected kinds can differ only because of the model.
    struct Case {
        uint16_t model;
        uint16_t expectedKind;
    };
    for (Case c : {Case{68, 7}, Case{66, 0}}) {
        Got().clear();
        Ctx().configuredModel = c.model;
        Ctx().pagePaperCode = 7;
        // A value left over in the job record. The notice must carry 0 here, which proves that the
        // field is cleared and not copied along with the rest of the job.
        Ctx().currentJob.noticeReserved[0] = 0xEE;
        EXPECT_EQ(tslib::NotifyStatusDisplay(215, 1, 0), 1);
        Drain();
        ASSERT_EQ(Got().size(), 1u);
        const LibMessage& n = Got()[0].notice;
        EXPECT_EQ(n.code, LIBMSG_JOBSTATUS);
        EXPECT_EQ(n.value, LIBMSG_VALUE_RECORD);
        EXPECT_EQ(n.record.status, 215);
        EXPECT_EQ(n.record.raiseWindow, 1);
        EXPECT_EQ(n.record.noticeReserved[0], 0);
        EXPECT_EQ(n.record.pageDataKind, c.expectedKind);
        // The status is also kept in shared memory, once as the current number and once as the
        // last one the display was told.
        EXPECT_EQ(Ctx().statusNumber, 215);
        EXPECT_EQ(Ctx().notifiedStatus, 215);
    }
}

TEST_F(Notices, PumpTakesOneMessageAndLeavesTheQuit) {
    HWND w = Receiver(3);
    PostMessageA(w, WM_TSJOBNOTIFY, 0, 0);
    PostMessageA(w, WM_TSJOBNOTIFY, 0, 0);
    // Two messages are waiting and the pump may take just one. The first peek below therefore
    // still finds a message, and the second finds an empty queue.
    tslib::PumpMessages();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TSJOBNOTIFY));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));

    PostQuitMessage(3);
    // If the pump swallowed WM_QUIT, the program's own loop would never end. The message must
    // still be there afterwards with its exit code 3.
    tslib::PumpMessages();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Notices, JobCancelledCheck) {
    struct Case {
        uint32_t state;
        uint32_t kind;
        bool control;
        int expected;
    };
    // State 2 gives 2 whatever the kind and whether or not a control window exists. In the other
    // states a missing control window gives 1, except for a job of kind 2, which goes on without
    // it: {1, 1, false} is 1 but {1, 2, false} is 0.
    const Case cases[] = {{2, 1, true, 2},  {2, 2, false, 2}, {1, 2, false, 0},
                          {1, 1, false, 1}, {1, 1, true, 0},  {0, 0, false, 1}};
    HWND control = Receiver(0);
    for (const auto& c : cases) {
        Ctx().jobState = c.state;
        Ctx().activeJobKind = c.kind;
        // A null handle empties the slot again, since the previous case may have filled it.
        SetHandle(c.control ? control : nullptr, 0);
        EXPECT_EQ(tslib::IsJobCancelled(), c.expected)
            << c.state << " " << c.kind << " " << c.control;
    }
}

// The stamp of a process that has ended.
tslib::ProcessStamp EndedProcess() {
    pid_t child = fork();
    if (child == 0) {
        // _exit ends the child without running the exit handlers and without flushing the output
        // buffers it inherited, which would otherwise happen a second time in the child.
        _exit(0);
    }
    // Until it is waited for, an ended child stays in the process table and its pid still counts
    // as existing. After this call the pid names no process.
    waitpid(child, nullptr, 0);
    return {static_cast<uint32_t>(child), 1};
}

TEST_F(Notices, FlagsOfAnEndedProcessReadAsClear) {
    struct Case {
        OwnedFlag flag;
        uint32_t* word;
        tslib::ProcessStamp* owner;
    };
    auto& co = Ctx().coordination;
    const Case cases[] = {{OwnedFlag::JobState, &Ctx().jobState, &co.jobStateOwner},
                          {OwnedFlag::JobLock, &Ctx().jobLock, &co.jobLockOwner},
                          {OwnedFlag::PortBusy, &Ctx().portBusy, &co.portBusyOwner}};
    for (const auto& c : cases) {
        tslib::WriteOwnedFlag(c.flag, 1);
        EXPECT_EQ(tslib::ReadOwnedFlag(c.flag), 1u) << "this process runs";
        // Writing the flag also records the writer's pid as owner. The later reads compare against
        // that stamp.
        EXPECT_EQ(c.owner->pid, static_cast<uint32_t>(getpid()));

        // Set to 1 in every pass to show the side effect of the read below: clearing an orphaned
        // JobState also clears the job kind, while JobLock and PortBusy leave it alone.
        Ctx().activeJobKind = 1;
        *c.owner = EndedProcess();
        EXPECT_EQ(tslib::ReadOwnedFlag(c.flag), 0u);
        // The read does not merely report 0, it resets the shared word, so code that looks at the
        // word directly sees the flag as clear too.
        EXPECT_EQ(*c.word, 0u);
        EXPECT_EQ(Ctx().activeJobKind, c.flag == OwnedFlag::JobState ? 0u : 1u);

        *c.word = 1; // set by code that records no owner: taken as it stands
        *c.owner = {};
        EXPECT_EQ(tslib::ReadOwnedFlag(c.flag), 1u);
        tslib::WriteOwnedFlag(c.flag, 0);
    }

    // A change of state by another program leaves the job with the process that prints it.
    tslib::WriteOwnedFlag(OwnedFlag::JobState, 1);
    co.jobStateOwner = EndedProcess();
    Ctx().activeJobKind = 1;
    // The state word says 1, but its owner is gone, so the pause finds state 0 and has nothing to
    // turn into 3.
    PausePrinter(9);
    EXPECT_EQ(Ctx().jobState, 0u) << "a job whose process ended is not paused";
}

} // namespace
