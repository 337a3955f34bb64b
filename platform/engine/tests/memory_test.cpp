/*
 * Checks the engine's allocator through its live count, its stored tags and a filter that makes
 * chosen requests fail. The count covers the whole process, so tests compare it with a value taken
 * beforehand.
 */
#include "ts_engine.h"

#include <gtest/gtest.h>

namespace {

constexpr ULONG kTag = 'i' << 24 | 'd' << 16 | 'G' << 8 | 'S'; // "SGdi" in memory

TEST(EngineMemory, ZeroedBlockCarriesItsTag) {
    size_t before = tsengine::LiveAllocations();
    auto* p = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, 64, kTag));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(p[i], 0);
    }
    EXPECT_EQ(tsengine::AllocationTag(p), kTag);
    EXPECT_EQ(tsengine::LiveAllocations(), before + 1);
    EngFreeMem(p);
    EXPECT_EQ(tsengine::LiveAllocations(), before);
}

TEST(EngineMemory, FilterRefusesChosenAllocations) {
    // The filter stays in force until cleared, so it is removed before the checks. 999 passes and
    // 1000 is refused.
    tsengine::SetAllocFailure([](ULONG size, ULONG) { return size >= 1000; });
    void* small = EngAllocMem(0, 999, kTag);
    void* large = EngAllocMem(0, 1000, kTag);
    tsengine::ClearAllocFailure();
    EXPECT_NE(small, nullptr);
    EXPECT_EQ(large, nullptr);
    EngFreeMem(small);
    void* again = EngAllocMem(0, 1000, kTag);
    EXPECT_NE(again, nullptr);
    EngFreeMem(again);
}

TEST(EngineMemory, ForeignAndNullPointersAreIgnored) {
    int local = 0;
    size_t before = tsengine::LiveAllocations();
    // The address of a local variable must neither be freed nor change the count.
    EngFreeMem(&local);
    EngFreeMem(nullptr);
    EXPECT_EQ(EngAllocMem(0, 0, kTag), nullptr);
    EXPECT_EQ(tsengine::LiveAllocations(), before);
}

} // namespace
