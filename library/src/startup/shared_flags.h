// The flag words by which processes take turns are read and written
// atomically: several processes touch them through one shared mapping.
#pragma once

#include <atomic>
#include <cstdint>

namespace tslib {

inline uint32_t LoadFlag(uint32_t& word) {
    return std::atomic_ref<uint32_t>(word).load(std::memory_order_acquire);
}

inline void StoreFlag(uint32_t& word, uint32_t value) {
    std::atomic_ref<uint32_t>(word).store(value, std::memory_order_release);
}

inline uint32_t ExchangeFlag(uint32_t& word, uint32_t value) {
    return std::atomic_ref<uint32_t>(word).exchange(value, std::memory_order_acq_rel);
}

} // namespace tslib
