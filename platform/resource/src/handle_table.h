// Per-process tables of the handles the resource functions give out.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tsres::detail {

// Handle values are (tag << 24) | slot, below 4 GiB and far from any heap
// address, so a handle from elsewhere is recognised as foreign. Slots are not
// reused: a released handle stays invalid.
template <class T> class HandleTable {
  public:
    explicit HandleTable(uint32_t tag) : tag_(tag) {}

    void* Add(std::shared_ptr<T> object) {
        std::lock_guard lock(mutex_);
        if (slots_.size() >= kMaxSlots)
            return nullptr;
        slots_.push_back(std::move(object));
        return reinterpret_cast<void*>(static_cast<uintptr_t>((tag_ << 24) | slots_.size()));
    }
    std::shared_ptr<T> Get(const void* handle) {
        std::lock_guard lock(mutex_);
        const size_t slot = Slot(handle);
        return slot == 0 ? nullptr : slots_[slot - 1];
    }
    bool Remove(const void* handle) {
        std::lock_guard lock(mutex_);
        const size_t slot = Slot(handle);
        if (slot == 0 || !slots_[slot - 1])
            return false;
        slots_[slot - 1].reset();
        return true;
    }

  private:
    static constexpr size_t kMaxSlots = 0xFFFFFF;

    // 1-based slot of a handle of this table, 0 when it is none.
    size_t Slot(const void* handle) const {
        const auto v = reinterpret_cast<uintptr_t>(handle);
        if ((v >> 24) != tag_)
            return 0;
        const size_t slot = v & 0xFFFFFF;
        return slot >= 1 && slot <= slots_.size() ? slot : 0;
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<T>> slots_;
    const uint32_t tag_;
};

inline constexpr uint32_t kTagResInfo = 0x71;
inline constexpr uint32_t kTagResData = 0x72;
inline constexpr uint32_t kTagBitmap = 0x73;
inline constexpr uint32_t kTagIcon = 0x74;
inline constexpr uint32_t kTagMenu = 0x76;
inline constexpr uint32_t kTagAccel = 0x77;

} // namespace tsres::detail
