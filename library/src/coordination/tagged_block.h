// A tagged global memory block of the library (owner slot 9), locked for as
// long as this object holds it. Blocks like these hold what only this process
// may use (directory blocks, page buffers, compressed data), so they live in
// per-process state, never in the shared record.
#pragma once

#include "job_record.h"
#include "nqtslib.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <utility>

namespace tslib {

class TaggedBlock {
  public:
    TaggedBlock() = default;
    ~TaggedBlock() { Free(); }
    TaggedBlock(TaggedBlock&& other) noexcept { *this = std::move(other); }
    TaggedBlock& operator=(TaggedBlock&& other) noexcept {
        if (this != &other) {
            Free();
            std::swap(block_, other.block_);
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
        }
        return *this;
    }
    TaggedBlock(const TaggedBlock&) = delete;
    TaggedBlock& operator=(const TaggedBlock&) = delete;

    // A new block of at least size bytes, locked; the old one is freed first.
    bool Allocate(uint32_t size, UINT flags = GHND) {
        Free();
        block_ = TsGlobalAlloc(flags, size, kOwner);
        if (block_ == nullptr) {
            return false;
        }
        return LockAs(size);
    }

    // The block made size bytes large, keeping its start (unlocked, resized, locked again).
    bool Resize(uint32_t size, UINT flags = GHND) {
        if (block_ == nullptr) {
            return Allocate(size, flags);
        }
        TsGlobalUnlock(block_, kOwner);
        data_ = nullptr;
        HGLOBAL resized = TsGlobalReAlloc(block_, size, flags, kOwner);
        if (resized == nullptr) {
            Free();
            return false;
        }
        block_ = resized;
        return LockAs(size);
    }

    void Free() {
        if (block_ != nullptr) {
            if (data_ != nullptr) {
                TsGlobalUnlock(block_, kOwner);
            }
            TsGlobalFree(block_, kOwner);
        }
        block_ = nullptr;
        data_ = nullptr;
        size_ = 0;
    }

    explicit operator bool() const { return data_ != nullptr; }
    uint8_t* data() const { return data_; }
    // The size asked for, which every access is bounded by.
    uint32_t size() const { return size_; }
    std::span<uint8_t> bytes() const { return {data_, size_}; }

  private:
    static constexpr WORD kOwner = PROGRAM_SLOT_LIBRARY;

    bool LockAs(uint32_t size) {
        data_ = static_cast<uint8_t*>(TsGlobalLock(block_, kOwner));
        if (data_ == nullptr) {
            Free();
            return false;
        }
        size_ = size;
        return true;
    }

    HGLOBAL block_ = nullptr;
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

} // namespace tslib
