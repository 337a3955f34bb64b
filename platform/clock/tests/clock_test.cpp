/*
 * Checks virtual time exactly and real time by a lower bound; the clock is process-wide, so the
 * tests that go virtual switch back.
 */
#include "ts_clock.h"

#include <gtest/gtest.h>

TEST(Clock, VirtualSleepAdvancesAtOnce) {
    tsclock::UseVirtual(1000);
    EXPECT_TRUE(tsclock::IsVirtual());
    EXPECT_EQ(tsclock::TickCount(), 1000u);
    tsclock::SleepMs(15000);
    EXPECT_EQ(tsclock::TickCount(), 16000u);
    tsclock::Advance(5);
    EXPECT_EQ(tsclock::TickCount(), 16005u);
    tsclock::UseReal();
    EXPECT_FALSE(tsclock::IsVirtual());
}

TEST(Clock, VirtualWrapsLikeTickCount) {
    tsclock::UseVirtual(0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10.
    tsclock::SleepMs(0x20);
    EXPECT_EQ(tsclock::TickCount(), 0x10u);
    tsclock::UseReal();
}

TEST(Clock, RealClockMoves) {
    tsclock::UseReal();
    uint32_t a = tsclock::TickCount();
    tsclock::SleepMs(20);
    EXPECT_GE(tsclock::TickCount() - a, 15u);
}
