/*
 * Covers global, local and heap memory, injected allocation failures, critical sections and
 * interlocked operations. The memory tests follow blocks through allocation, locking, resizing and
 * release, and also use handles that are stale or belong elsewhere. Failure injection is switched
 * on through tskernel and affects later allocations of all three kinds, so the test that uses it
 * must switch it off before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "ts_kernel.h"
#include "winkernel.h"

namespace {

const HGLOBAL kForeign = reinterpret_cast<HGLOBAL>(uintptr_t{0x12345});

// Global sizes are reported in multiples of 16: 416 is already one, while 40 becomes 48, 1000
// becomes 1008 and 10 becomes 16.
TEST(GlobalMemory, SizesOfGoodBadFreedAndReallocatedBlocks) {
    EXPECT_EQ(GlobalSize(kForeign), 0u);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    int local = 0;
    EXPECT_EQ(GlobalSize(&local), 0u) << "an address that is no block";

    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 416);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 416u);
    HGLOBAL odd = GlobalAlloc(GHND, 40);
    EXPECT_EQ(GlobalSize(odd), 48u) << "rounded up to 16";
    auto* p = static_cast<unsigned char*>(GlobalLock(odd));
    ASSERT_NE(p, nullptr);
    // The loop runs to 48, not 40, so the bytes added by rounding must be zero too.
    for (int i = 0; i < 48; ++i) {
        ASSERT_EQ(p[i], 0) << "GHND zero-fills";
    }
    std::memcpy(p, "keep", 4);
    GlobalUnlock(odd);

    HGLOBAL bigger = GlobalReAlloc(odd, 1000, GMEM_MOVEABLE | GMEM_ZEROINIT);
    EXPECT_EQ(bigger, odd) << "a moveable block keeps its handle";
    EXPECT_EQ(GlobalSize(bigger), 1008u);
    p = static_cast<unsigned char*>(GlobalLock(bigger));
    EXPECT_EQ(std::memcmp(p, "keep", 4), 0);
    // GMEM_ZEROINIT clears what the reallocation added, up to the last rounded byte, while the old
    // contents stay at the front.
    EXPECT_EQ(p[1007], 0);
    GlobalUnlock(bigger);
    EXPECT_EQ(GlobalSize(GlobalReAlloc(bigger, 10, GMEM_MOVEABLE)), 16u);

    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(h), h) << "a second free fails";
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(bigger), nullptr);
}

TEST(GlobalMemory, LocksAndHandles) {
    HGLOBAL m = GlobalAlloc(GHND, 32);
    void* p = GlobalLock(m);
    // Locks are counted: the second lock returns the same address, and two unlocks are needed to
    // bring the count back to zero.
    EXPECT_EQ(GlobalLock(m), p);
    EXPECT_EQ(GlobalHandle(p), m);
    EXPECT_TRUE(GlobalUnlock(m)) << "still locked once";
    // The unlock that drops the count to zero returns FALSE just as a failure does, and only the
    // last error tells them apart. The planted 99 shows that the call really sets NO_ERROR.
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR)) << "unlocked now";
    EXPECT_FALSE(GlobalUnlock(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    GlobalFree(m);

    // A fixed block's handle is its address.
    HGLOBAL f = GlobalAlloc(GPTR, 24);
    EXPECT_EQ(GlobalLock(f), static_cast<void*>(f));
    EXPECT_EQ(GlobalHandle(f), f);
    // A fixed block's address is its handle, so moving it can change the handle; from here on only
    // the returned one is used.
    HGLOBAL moved = GlobalReAlloc(f, 100000, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(GlobalSize(moved), 100000u);
    GlobalFree(moved);

    HLOCAL l = LocalAlloc(LPTR, 10);
    EXPECT_EQ(LocalSize(l), 16u);
    EXPECT_EQ(LocalFree(l), nullptr);
    EXPECT_EQ(LocalSize(l), 0u);
}

TEST(GlobalMemory, InjectedAllocationFailures) {
    // Lets one allocation succeed and then fails two. GlobalAlloc uses up the success, LocalAlloc
    // and HeapAlloc the two failures, so the count is shared between the three families.
    tskernel::FailAllocations(1, 2);
    HGLOBAL first = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 8), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 8), nullptr);
    HGLOBAL after = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_NE(after, nullptr) << "only two fail";

    // A failed reallocation leaves the old block as it was.
    std::memcpy(GlobalLock(first), "abcdefgh", 8);
    // Without a second argument each allocation from the next one on fails until
    // StopFailingAllocations is called.
    tskernel::FailAllocations(0);
    EXPECT_EQ(GlobalReAlloc(first, 64, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 1), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 1), nullptr) << "fails until stopped";
    tskernel::StopFailingAllocations();
    EXPECT_EQ(GlobalSize(first), 16u);
    EXPECT_EQ(std::memcmp(GlobalLock(first), "abcdefgh", 8), 0);
    GlobalFree(first);
    GlobalFree(after);
}

TEST(Heap, BlocksOfOwnAndForeignHeaps) {
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(heap, nullptr);
    auto* p = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 20));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[19], 0);
    // Heap blocks report the exact size asked for, so 20 stays 20 where a global block would give
    // 32.
    EXPECT_EQ(HeapSize(heap, 0, p), 20u);
    p[0] = 7;
    p = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 4000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(p[3999], 0);
    // HeapSize signals failure with -1, since 0 can be the size of a valid block.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, p), static_cast<SIZE_T>(-1)) << "not that heap's";
    EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, p));
    EXPECT_TRUE(HeapFree(heap, 0, p));
    EXPECT_EQ(HeapSize(heap, 0, p), static_cast<SIZE_T>(-1));
    EXPECT_TRUE(HeapDestroy(heap));
    EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);
    EXPECT_FALSE(HeapDestroy(GetProcessHeap()));

    // The third argument caps the heap at 100 bytes; the first 80 fit, but a second 80 would make
    // 160.
    HANDLE capped = HeapCreate(0, 0, 100);
    void* a = HeapAlloc(capped, 0, 80);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(HeapAlloc(capped, 0, 80), nullptr) << "beyond the heap's maximum";
    HeapDestroy(capped);
}

TEST(Sync, CriticalSectionIsRecursive) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The attempt runs on another thread because the owner could always enter again. That thread
    // also leaves the section itself, as only the owner may, and the join makes the result ready
    // before it is returned.
    auto tryOther = [&cs] {
        BOOL got = FALSE;
        std::thread([&] {
            got = TryEnterCriticalSection(&cs);
            if (got) {
                LeaveCriticalSection(&cs);
            }
        }).join();
        return got;
    };
    EXPECT_FALSE(tryOther());
    LeaveCriticalSection(&cs);
    EXPECT_FALSE(tryOther()) << "entered twice, left once";
    LeaveCriticalSection(&cs);
    EXPECT_TRUE(tryOther());
    DeleteCriticalSection(&cs);

    // InterlockedIncrement returns the new value, the two exchange calls the old one. The value
    // goes 5, 6, 10, stays 10 when compared with 9, and becomes 3 when compared with 10.
    LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedExchange(&v, 10), 6);
    EXPECT_EQ(InterlockedCompareExchange(&v, 3, 9), 10) << "no swap: not equal";
    EXPECT_EQ(InterlockedCompareExchange(&v, 3, 10), 10);
    EXPECT_EQ(v, 3);
}

} // namespace
