// Global memory blocks with an owner trailer: the caller's size rounded up to
// a multiple of 32 above it, plus a 32-byte trailer at the end of the block as
// the memory manager sizes it ("@MBLK", 0, owner slot, rounded size).
#include "nqtslib.h"
#include "port.h"
#include "process_context.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace tslib {
namespace {

constexpr size_t kTrailerSize = 32;
constexpr char kMarker[] = "@MBLK";
constexpr size_t kOwnerOffset = 6;
constexpr size_t kSizeOffset = 7;
constexpr int kMemoryErrorKind = 3;

constexpr uint32_t kNoMemory = 5522;
constexpr uint32_t kBadUnlock = 5517;
constexpr uint32_t kBadLock = 5518;
constexpr uint32_t kBadSize = 5519;
constexpr uint32_t kBadReAlloc = 5520;
constexpr uint32_t kReAllocFailed = 5521;
constexpr uint32_t kBadFree = 5523;

// ((n + 32) with the low five bits cleared); false when it does not fit 32 bits.
bool RoundedSize(DWORD n, uint32_t& rounded) {
    uint64_t value = (static_cast<uint64_t>(n) + kTrailerSize) & ~uint64_t{31};
    if (value + kTrailerSize > UINT32_MAX) {
        return false;
    }
    rounded = static_cast<uint32_t>(value);
    return true;
}

void MemoryError(uint32_t id, WORD owner) {
    std::string extra = " ";
    if (const SharedContext* ctx = Shared(); ctx != nullptr && owner < PROGRAM_SLOT_COUNT) {
        extra += std::string(ctx->slotOwnerName[owner],
                             strnlen(ctx->slotOwnerName[owner], sizeof ctx->slotOwnerName[owner]));
    }
    ShowLibMessage(id, kMemoryErrorKind, extra.c_str(), MB_ICONEXCLAMATION);
}

// A block counts as tagged when the memory manager sizes it above 32 bytes;
// it is locked and unlocked once on the way, leaving its lock count alone.
bool IsTagged(HGLOBAL block) {
    if (block == nullptr || GlobalSize(block) <= kTrailerSize) {
        return false;
    }
    if (GlobalLock(block) == nullptr) {
        return false;
    }
    GlobalUnlock(block);
    return true;
}

bool WriteTrailer(HGLOBAL block, uint32_t rounded, WORD owner) {
    auto* base = static_cast<uint8_t*>(GlobalLock(block));
    if (base == nullptr) {
        return false;
    }
    SIZE_T real = GlobalSize(block);
    uint8_t* trailer = base + real - kTrailerSize;
    std::memcpy(trailer, kMarker, 5);
    trailer[5] = 0;
    trailer[kOwnerOffset] = static_cast<uint8_t>(owner & 0xFF);
    std::memcpy(trailer + kSizeOffset, &rounded, sizeof rounded);
    GlobalUnlock(block);
    return true;
}

} // namespace
} // namespace tslib

using namespace tslib;

extern "C" HGLOBAL WINAPI TsGlobalAlloc(UINT flags, DWORD size, WORD owner) {
    uint32_t rounded = 0;
    HGLOBAL block =
        RoundedSize(size, rounded) ? GlobalAlloc(flags, rounded + kTrailerSize) : nullptr;
    if (block != nullptr && !WriteTrailer(block, rounded, owner)) {
        GlobalFree(block);
        block = nullptr;
    }
    if (block == nullptr) {
        MemoryError(kNoMemory, owner);
    }
    return block;
}

extern "C" LPVOID WINAPI TsGlobalLock(HGLOBAL block, WORD owner) {
    if (!IsTagged(block)) {
        MemoryError(kBadLock, owner);
        return nullptr;
    }
    return GlobalLock(block);
}

extern "C" BOOL WINAPI TsGlobalUnlock(HGLOBAL block, WORD owner) {
    if (!IsTagged(block)) {
        MemoryError(kBadUnlock, owner);
        return FALSE;
    }
    return GlobalUnlock(block);
}

extern "C" HGLOBAL WINAPI TsGlobalFree(HGLOBAL block, WORD owner) {
    if (!IsTagged(block)) {
        MemoryError(kBadFree, owner);
        return nullptr;
    }
    return GlobalFree(block);
}

extern "C" HGLOBAL WINAPI TsGlobalReAlloc(HGLOBAL block, DWORD size, UINT flags, WORD owner) {
    if (!IsTagged(block)) {
        MemoryError(kBadReAlloc, owner);
        return nullptr;
    }
    uint32_t rounded = 0;
    HGLOBAL resized =
        RoundedSize(size, rounded) ? GlobalReAlloc(block, rounded + kTrailerSize, flags) : nullptr;
    if (resized == nullptr) {
        MemoryError(kReAllocFailed, owner);
        return nullptr;
    }
    // A change of attributes only keeps the block and its trailer as they were.
    if ((flags & GMEM_MODIFY) == 0) {
        WriteTrailer(resized, rounded, owner);
    }
    return resized;
}

extern "C" DWORD WINAPI TsGlobalSize(HGLOBAL block, WORD owner) {
    if (!IsTagged(block)) {
        MemoryError(kBadSize, owner);
        return 0;
    }
    auto* base = static_cast<const uint8_t*>(GlobalLock(block));
    if (base == nullptr) {
        MemoryError(kBadSize, owner);
        return 0;
    }
    uint32_t rounded = 0;
    std::memcpy(&rounded, base + GlobalSize(block) - kTrailerSize + kSizeOffset, sizeof rounded);
    GlobalUnlock(block);
    return rounded;
}
