// Engine objects handed to a driver by address (CLIPOBJ, XLATEOBJ, BRUSHOBJ)
// and the companions that hold what the engine keeps beside them. A service
// finds the companion of an address here; an unknown address finds nothing.
#pragma once

#include <map>
#include <mutex>

namespace tsengine::detail {

template <typename T> class ObjectRegistry {
  public:
    void Add(const void* object, T* companion) {
        std::lock_guard lock(mutex_);
        objects_[object] = companion;
    }
    void Remove(const void* object) {
        std::lock_guard lock(mutex_);
        objects_.erase(object);
    }
    T* Find(const void* object) {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(object);
        return it == objects_.end() ? nullptr : it->second;
    }

  private:
    std::mutex mutex_;
    std::map<const void*, T*> objects_;
};

} // namespace tsengine::detail
