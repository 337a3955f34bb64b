/*
 * Exercises the message queue of a thread: the order in which sent, posted, quit and timer
 * messages come out, the filters, and sends between threads. The tests pump by hand with
 * PeekMessage or GetMessage, and a message sent from another thread is handled inside those calls.
 * QueueProc answers with simple arithmetic, so a result shows which request it belongs to. Timer
 * tests switch to a virtual clock, and TearDown must put the real one back and empty the queue,
 * since the main thread and its queue serve every test.
 */
#include "temp_root.h"
#include "ts_clock.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr UINT kSent = WM_USER + 10;
constexpr UINT kPosted = WM_USER + 11;
constexpr UINT kAskBack = WM_USER + 12;

// Filled on whichever thread owns the receiving window and not locked, so a test may read it only
// when no other thread can be handling kSent.
std::vector<UINT> g_handled;

LRESULT CALLBACK QueueProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kSent:
        g_handled.push_back(msg);
        // Tripling the argument ties the answer to its request: 7 gives 21, and an answer of 3
        // could only belong to a request of 1.
        return static_cast<LRESULT>(wParam * 3);
    case kAskBack: // asks the window lParam while its thread waits for us
        // The added 1 shows that the result passed through this window as well as the one asked.
        return SendMessageA(reinterpret_cast<HWND>(lParam), kSent, wParam, 0) + 1;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

class MessageTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        g_handled.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = QueueProc;
        wc.lpszClassName = "QueueTest";
        RegisterClassA(&wc);
        hwnd_ = Make();
    }
    void TearDown() override {
        // The window goes first so that its timers and messages go with it. The loop then takes
        // what is left, such as a thread message or WM_QUIT, which the next test would otherwise
        // receive.
        DestroyWindow(hwnd_);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        tsclock::UseReal();
        TempRootTest::TearDown();
    }
    // A window belongs to the thread that creates it, so the worker threads call this themselves
    // to get a window of their own. The style is 0, so it stays hidden and brings no paint
    // messages into the queue.
    static HWND Make() {
        return CreateWindowA("QueueTest", "q", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    HWND hwnd_ = nullptr;
};

TEST_F(MessageTest, SentBeforePostedBeforeTimers) {
    tsclock::UseVirtual(0);
    ASSERT_NE(SetTimer(hwnd_, 5, 100, nullptr), 0u);
    // The timer falls due first, then the message is posted, and the send comes last. The expected
    // order is the reverse, so it cannot come from mere arrival order.
    tsclock::Advance(100);
    ASSERT_TRUE(PostMessageA(hwnd_, kPosted, 1, 0));

    std::atomic<bool> sending{false};
    LRESULT sentResult = 0;
    std::thread sender([&] {
        // The flag is set before the send, so it proves only that the thread is running. The sleep
        // after the wait gives the send time to arrive.
        sending = true;
        sentResult = SendMessageA(hwnd_, kSent, 7, 0);
    });
    while (!sending) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the send reaches our endpoint

    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(g_handled, std::vector<UINT>{kSent}); // handled inside PeekMessage, not returned
    EXPECT_EQ(m.message, kPosted);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // The result is a plain variable written by the other thread, so it is read only after the
    // join.
    sender.join();
    EXPECT_EQ(sentResult, 21);
}

TEST_F(MessageTest, QuitSurvivesAOneAtATimePeekPump) {
    PostMessageA(hwnd_, kPosted, 1, 0);
    PostQuitMessage(3);
    PostMessageA(hwnd_, kPosted, 2, 0);

    MSG m;
    // Looking without removing must leave the message queued, and the loop below expects to take
    // it again.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kPosted);
    std::vector<std::pair<UINT, WPARAM>> taken;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        taken.emplace_back(m.message, m.wParam);
        DispatchMessageA(&m);
    }
    // Posted messages come first; WM_QUIT is handed out once, like any message.
    EXPECT_EQ(taken,
              (std::vector<std::pair<UINT, WPARAM>>{{kPosted, 1}, {kPosted, 2}, {WM_QUIT, 3}}));

    PostMessageA(hwnd_, kPosted, 4, 0);
    PostQuitMessage(5);
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.wParam, 4u);
    // Filtering for WM_QUIT alone finds it, and PM_NOREMOVE keeps it for GetMessage, which returns
    // FALSE and takes it out.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, FiltersLeaveOtherMessagesQueued) {
    PostMessageA(hwnd_, kPosted, 1, 0);
    PostMessageA(nullptr, kSent, 2, 0); // a thread message
    MSG m;
    // The window value -1 selects only messages that have no window, so the older message for
    // hwnd_ is passed over.
    ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.wParam, 2u);
    // The message left has the id kPosted, outside this filter, and must still be there for the
    // next call.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, kSent, kSent, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&m, hwnd_, kPosted, kPosted, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    // A window that does not exist gives -1, which a loop testing only for nonzero would take for
    // a message.
    EXPECT_EQ(GetMessageA(&m, tsuser::FromId(0x6666666), 0, 0), -1);
}

int g_timerCalls = 0;
void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD) {
    ++g_timerCalls;
}

TEST_F(MessageTest, TimersRunOnTheVirtualClock) {
    tsclock::UseVirtual(1000);
    ASSERT_EQ(SetTimer(hwnd_, 7, 500, nullptr), 7u);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // The timer set at 1000 is due at 1500. The clock now stands at 1499, so nothing may come
    // until the next step of 1.
    tsclock::Advance(499);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    tsclock::Advance(1);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(m.hwnd, hwnd_);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));

    // A timer that is late fires once, not once per missed period.
    tsclock::Advance(5000);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));

    // Waiting for a timer takes no time: GetMessage moves the clock to its due time.
    uint32_t due = tsclock::TickCount() + 500;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(tsclock::TickCount(), due);

    EXPECT_TRUE(KillTimer(hwnd_, 7));
    tsclock::Advance(10000);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));

    // A thread timer with a procedure: DispatchMessage calls it.
    g_timerCalls = 0;
    // Without a window the requested id is ignored and the call chooses one. The returned value is
    // what KillTimer needs later.
    UINT_PTR id = SetTimer(nullptr, 0, 50, CountTimer);
    ASSERT_NE(id, 0u);
    tsclock::Advance(50);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&m);
    EXPECT_EQ(g_timerCalls, 1);
    // The copy still carries the procedure in lParam, so only the check of the timer id keeps
    // DispatchMessage from calling it.
    MSG forged = m;
    forged.wParam = id + 1; // no such timer: its procedure is not called
    DispatchMessageA(&forged);
    EXPECT_EQ(g_timerCalls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(SetTimer(tsuser::FromId(0x5555555), 1, 10, nullptr));
}

TEST_F(MessageTest, DestroyedWindowDropsItsTimersAndMessages) {
    HWND other = Make();
    SetTimer(other, 1, 10, nullptr);
    PostMessageA(other, kPosted, 0, 0);
    DestroyWindow(other);
    // This test runs on the real clock, and 20 ms is past the 10 ms period, so a timer that had
    // survived its window would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, CrossThreadSendServesTheWaitingSender) {
    // The other thread's window asks ours back while this thread waits in SendMessage.
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> stop{false};
    std::thread owner([&] {
        theirs = Make();
        MSG m;
        while (!stop) {
            // Sends from other threads are handled inside PeekMessage, so this loop is what lets
            // the owner's window answer at all.
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&m);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DestroyWindow(theirs);
    });
    while (theirs == nullptr) {
        std::this_thread::yield();
    }
    // The owner handles kAskBack and sends 4 back to hwnd_, which this thread must serve while it
    // waits: 4 * 3 = 12, plus 1 is 13. If the wait did not serve incoming sends, both threads
    // would block.
    EXPECT_EQ(SendMessageA(theirs, kAskBack, 4, reinterpret_cast<LPARAM>(hwnd_)), 13);
    EXPECT_EQ(g_handled, std::vector<UINT>{kSent});
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(theirs, &pid), GetWindowThreadProcessId(hwnd_, nullptr));
    EXPECT_EQ(pid, static_cast<DWORD>(::getpid()));

    // The owner thread ended: its window went with it.
    stop = true;
    owner.join();
    EXPECT_FALSE(IsWindow(theirs));
    EXPECT_FALSE(PostMessageA(theirs, kPosted, 0, 0));
}

TEST_F(MessageTest, SendTimeoutToAThreadThatDoesNotListen) {
    std::atomic<HWND> theirs{nullptr};
    // While this is false the owner never looks at its queue, so a send to its window must run
    // into the timeout.
    std::atomic<bool> pump{false};
    std::atomic<bool> stop{false};
    std::thread owner([&] {
        theirs = Make();
        MSG m;
        while (!stop) {
            while (pump && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&m);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        DestroyWindow(theirs);
    });
    while (theirs == nullptr) {
        std::this_thread::yield();
    }
    // The starting value is neither 0 nor a possible answer to this send, so the check below shows
    // that the timeout cleared it.
    DWORD_PTR result = 99;
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeoutA(theirs, kSent, 1, 0, SMTO_NORMAL, 100, &result), FALSE);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_EQ(result, 0u);
    // The owner now answers the old send too; that late answer is not taken for this one.
    pump = true;
    // The late answer to the first send would be 1 * 3 = 3, while this one must return 2 * 3 = 6.
    EXPECT_EQ(SendMessageA(theirs, kSent, 2, 0), 6);
    stop = true;
    owner.join();
}

TEST_F(MessageTest, PostThreadMessageReachesAnotherThread) {
    std::atomic<DWORD> tid{0};
    std::atomic<WPARAM> got{0};
    std::thread t([&] {
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
        // The id is published only after the queue exists, so the post from the main thread cannot
        // come too early.
        tid = GetWindowThreadProcessId(Make(), nullptr);
        // Testing for more than 0 leaves out both WM_QUIT and the error value -1.
        if (GetMessageA(&m, nullptr, 0, 0) > 0) {
            got = m.wParam;
        }
    });
    while (tid == 0) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(PostThreadMessageA(tid, kPosted, 77, 0));
    t.join();
    EXPECT_EQ(got, 77u);
    EXPECT_FALSE(PostThreadMessageA(tid, kPosted, 1, 0)); // the thread has ended
}

} // namespace
