// A table of engine objects addressed by opaque handle values. Handles of all
// tables come from one counter, so a handle of one kind never names an object
// of another, and a freed handle is never given out again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace tsengine::detail {

uintptr_t NextHandleValue();

template <typename T> class HandleTable {
  public:
    uintptr_t Add(std::unique_ptr<T> object) {
        std::lock_guard lock(mutex_);
        uintptr_t h = NextHandleValue();
        objects_[h] = std::move(object);
        return h;
    }

    // The object, or nullptr for a handle this table does not hold. The pointer
    // stays valid until Remove of the same handle.
    T* Find(uintptr_t h) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(h);
        return it == objects_.end() ? nullptr : it->second.get();
    }

    std::unique_ptr<T> Remove(uintptr_t h) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(h);
        if (it == objects_.end()) {
            return nullptr;
        }
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

    size_t Count() {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

  private:
    std::mutex mutex_;
    std::map<uintptr_t, std::unique_ptr<T>> objects_;
};

template <typename H> uintptr_t ToValue(H h) {
    return reinterpret_cast<uintptr_t>(h);
}
template <typename H> H FromValue(uintptr_t v) {
    return reinterpret_cast<H>(v);
}

} // namespace tsengine::detail
