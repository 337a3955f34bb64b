// Tagged memory blocks: sizes, the trailer, and the boxes for bad handles.
#include "coord_fixture.h"
#include "ts_kernel.h"

#include <cstring>

namespace {

// The library is attached for each test, and failed calls are checked by their return value and by
// the message box they log. Failing allocations are switched off before the base teardown, so that
// neither it nor the next test meets them.
class TaggedMemory : public CoordRoot {
  protected:
    void SetUp() override {
        CoordRoot::SetUp();
        AttachInProcess();
    }
    void TearDown() override {
        tskernel::StopFailingAllocations();
        CoordRoot::TearDown();
    }

    static std::string Caption() { return "Corvantis RL-Q4800/Q4600/Q4200 Memory Error"; }
};

// The full block is always 32 bytes larger than the tagged size, and those 32 bytes hold the
// trailer.
struct SizeCase {
    DWORD size;
    SIZE_T blockSize;
    DWORD taggedSize;
};

// The size is rounded up to the next multiple of 32, and an exact multiple still gets 32 more: 31
// gives 32, 32 gives 64 and 360 gives 384. With the trailer, 360 bytes therefore need a block of
// 416.
TEST_F(TaggedMemory, BlockSizesAndTheTrailerAtTheEndOfTheBlock) {
    const SizeCase cases[] = {
        {0, 64, 32}, {31, 64, 32}, {32, 96, 64}, {33, 96, 64}, {360, 416, 384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        HGLOBAL block = TsGlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, c.size, 9);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(GlobalSize(block), c.blockSize);
        EXPECT_EQ(TsGlobalSize(block, 9), c.taggedSize);

        auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
        const uint8_t* trailer = bytes + GlobalSize(block) - 32;
        // The tag is followed by a zero byte and the owner, here 9. A string comparison would stop
        // at that zero, hence memcmp over 7 bytes.
        EXPECT_EQ(std::memcmp(trailer, "@MBLK\0\x09", 7), 0);
        uint32_t stored = 0;
        // The size is stored at offset 7, which is not aligned for a uint32_t, so it is copied out
        // and not read through a pointer.
        std::memcpy(&stored, trailer + 7, 4);
        EXPECT_EQ(stored, c.taggedSize);
        GlobalUnlock(block);
        EXPECT_EQ(TsGlobalFree(block, 9), nullptr);
    }
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
}

TEST_F(TaggedMemory, OnlyLockAndUnlockChangeTheLockCount) {
    HGLOBAL block = TsGlobalAlloc(GMEM_MOVEABLE, 100, 0);
    ASSERT_NE(block, nullptr);
    void* first = TsGlobalLock(block, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TsGlobalLock(block, 0), first);
    // Asked between the locks and unlocks on purpose: if the size query left a lock behind, the
    // two unlock results below would change.
    EXPECT_EQ(TsGlobalSize(block, 0), 128u);
    EXPECT_TRUE(TsGlobalUnlock(block, 0));  // still locked once
    EXPECT_FALSE(TsGlobalUnlock(block, 0)); // now unlocked
    EXPECT_EQ(TsGlobalFree(block, 0), nullptr);
}

TEST_F(TaggedMemory, ReAllocWritesTheTrailerAtTheEndOfTheNewBlock) {
    HGLOBAL block = TsGlobalAlloc(GMEM_MOVEABLE, 360, 0);
    // Unlocked again before the reallocation, which may move the block.
    std::memcpy(TsGlobalLock(block, 0), "keep", 4);
    TsGlobalUnlock(block, 0);

    HGLOBAL smaller = TsGlobalReAlloc(block, 40, GMEM_MOVEABLE, 0);
    ASSERT_NE(smaller, nullptr);
    // 40 bytes round up to 64, and the trailer makes it 96. It must therefore start at offset 64
    // of the new block, not where the old block had it.
    EXPECT_EQ(GlobalSize(smaller), 96u);
    EXPECT_EQ(TsGlobalSize(smaller, 0), 64u);
    auto* bytes = static_cast<const uint8_t*>(GlobalLock(smaller));
    EXPECT_EQ(std::memcmp(bytes, "keep", 4), 0);
    EXPECT_EQ(std::memcmp(bytes + 64, "@MBLK", 5), 0);
    GlobalUnlock(smaller);

    // A change of attributes only leaves size and trailer as they were.
    EXPECT_EQ(TsGlobalReAlloc(smaller, 4000, GMEM_MODIFY, 0), smaller);
    EXPECT_EQ(TsGlobalSize(smaller, 0), 64u);
    TsGlobalFree(smaller, 0);
}

// The block has no trailer at all, yet it can be locked and freed without a box, so a missing tag
// alone does not make a handle invalid.
TEST_F(TaggedMemory, APlainBlockAbove32BytesPassesTheValidityTest) {
    HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 40);
    EXPECT_NE(TsGlobalLock(plain, 0), nullptr);
    EXPECT_FALSE(TsGlobalUnlock(plain, 0));
    EXPECT_EQ(TsGlobalFree(plain, 0), nullptr);
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
}

struct BadHandleCase {
    const char* call;
    // The owner number chooses the name at the end of the text: 0 and 12 give SPOOLER, 3 gives
    // TPSD, 9 gives TSLIB and 20 gives an empty name.
    WORD owner;
    const char* text;
};

TEST_F(TaggedMemory, BadHandlesGiveTheFailureValueAndTheirBox) {
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 32);
    HGLOBAL foreign = reinterpret_cast<HGLOBAL>(uintptr_t{0xBAD0});
    const BadHandleCase cases[] = {
        {"lock", 0, "Lock an invalid memory handle: SPOOLER"},
        {"unlock", 3, "Unlock an invalid memory handle: TPSD"},
        {"size", 9, "Sizing an invalid memory handle: TSLIB"},
        {"realloc", 12, "Reallocate an invalid memory handle: SPOOLER"},
        {"free", 20, "Deallocate an invalid memory handle: "},
    };
    // Three kinds of bad handle: a real block of 32 bytes, which has room for nothing but a
    // trailer, a number that is no handle, and null. All must fail in the same way.
    for (HGLOBAL handle : {small, foreign, HGLOBAL{nullptr}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.call);
            // Each call has to raise exactly one box, so the log starts empty for every case.
            tsuser::ClearMessageBoxLog();
            std::string call = c.call;
            if (call == "lock") {
                EXPECT_EQ(TsGlobalLock(handle, c.owner), nullptr);
            } else if (call == "unlock") {
                EXPECT_FALSE(TsGlobalUnlock(handle, c.owner));
            } else if (call == "size") {
                EXPECT_EQ(TsGlobalSize(handle, c.owner), 0u);
            } else if (call == "realloc") {
                EXPECT_EQ(TsGlobalReAlloc(handle, 10, GMEM_MOVEABLE, c.owner), nullptr);
            } else {
                EXPECT_EQ(TsGlobalFree(handle, c.owner), nullptr);
            }
            auto log = tsuser::MessageBoxLog();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].text, c.text);
            EXPECT_EQ(log[0].caption, Caption());
            EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        }
    }
    // The small block was never touched by the failed calls.
    EXPECT_EQ(GlobalSize(small), 32u);
    GlobalFree(small);
}

TEST_F(TaggedMemory, AllocationFailuresKeepWhatExists) {
    // One allocation fails, and later ones succeed again without a reset.
    tskernel::FailAllocations(0, 1);
    EXPECT_EQ(TsGlobalAlloc(GMEM_MOVEABLE, 360, 0), nullptr);
    ASSERT_EQ(tsuser::MessageBoxLog().size(), 1u);
    EXPECT_EQ(tsuser::MessageBoxLog()[0].text, "No memory available for SPOOLER");
    EXPECT_EQ(tsuser::MessageBoxLog()[0].caption, Caption());

    // A size whose rounding does not fit 32 bits is refused, not wrapped.
    EXPECT_EQ(TsGlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFF0u, 9), nullptr);
    EXPECT_EQ(tsuser::MessageBoxLog().back().text, "No memory available for TSLIB");

    HGLOBAL block = TsGlobalAlloc(GMEM_MOVEABLE, 100, 0);
    ASSERT_NE(block, nullptr);
    tskernel::FailAllocations(0, 1);
    EXPECT_EQ(TsGlobalReAlloc(block, 5000, GMEM_MOVEABLE, 0), nullptr);
    EXPECT_EQ(tsuser::MessageBoxLog().back().text, "Fail to reallocate an memory handle: SPOOLER");
    // After a failed reallocation the old block still belongs to the caller, with its size
    // unchanged, and has to be freed as usual.
    EXPECT_EQ(TsGlobalSize(block, 0), 128u);
    EXPECT_EQ(TsGlobalFree(block, 0), nullptr);
}

} // namespace
