// The compressor's pool: every index of a round once, helpers woken only for
// work, and rounds of several callers kept apart.
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPool, CallsEveryIndexOnce) {
    squz::WorkerPool pool(3);
    ASSERT_GE(pool.Helpers(), 1u);
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{4}, size_t{9}, size_t{100}}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::atomic<int>> calls(count);
            pool.Run(count, [&](size_t i) { calls[i].fetch_add(1); });
            for (size_t i = 0; i < count; ++i) {
                ASSERT_EQ(calls[i].load(), 1) << count << " " << i;
            }
        }
    }
}

// A round of one task runs on the caller alone; a round of k tasks wakes at
// most k - 1 helpers, never more than the pool has.
TEST(WorkerPool, WakesOnlyTheHelpersItHasWorkFor) {
    squz::WorkerPool pool(4);
    ASSERT_EQ(pool.Helpers(), 4u);
    const struct {
        size_t count;
        uint64_t wakes;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 4}, {40, 4}};
    for (const auto& c : cases) {
        const uint64_t before = pool.Wakes();
        std::set<std::thread::id> threads;
        std::mutex lock;
        pool.Run(c.count, [&](size_t) {
            std::lock_guard g(lock);
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(pool.Wakes() - before, c.wakes) << c.count;
        EXPECT_LE(threads.size(), c.wakes + 1) << c.count;
        if (c.count == 1) {
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
    }
}

// Rounds of two callers do not mix: no more tasks run at once than one round
// has, and every task of every round runs.
TEST(WorkerPool, RoundsOfSeveralCallersTakeTurns) {
    squz::WorkerPool pool(2);
    std::atomic<int> inRound{0};
    std::atomic<bool> overlap{false};
    std::atomic<int> total{0};
    auto caller = [&] {
        for (int r = 0; r < 200; ++r) {
            pool.Run(3, [&](size_t) {
                if (inRound.fetch_add(1) >= 3) {
                    overlap = true;
                }
                total.fetch_add(1);
                inRound.fetch_sub(1);
            });
        }
    };
    std::thread a(caller), b(caller);
    a.join();
    b.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(total.load(), 2 * 200 * 3);
}

// The caller's follow-up runs on the caller once every index is taken, and
// the round still returns only when every task has returned.
TEST(WorkerPool, FollowUpRunsOnTheCallerAndTheRoundWaitsForTheRest) {
    squz::WorkerPool pool(3);
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> finished{0};
        std::atomic<int> followUps{0};
        std::thread::id followedOn;
        pool.Run(
            4,
            [&](size_t i) {
                if (i != 0) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                finished.fetch_add(1);
            },
            [&] {
                followedOn = std::this_thread::get_id();
                followUps.fetch_add(1);
            });
        ASSERT_EQ(finished.load(), 4);
        ASSERT_LE(followUps.load(), 1);
        if (followUps.load() == 1) {
            ASSERT_EQ(followedOn, std::this_thread::get_id());
        }
    }
}

} // namespace
