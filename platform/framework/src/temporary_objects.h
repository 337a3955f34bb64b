// The temporary wrappers of one thread: a wrapper object per foreign handle,
// handed out by FromHandle and kept until the thread's next idle time (or
// its end). Freeing one never touches its handle.
#pragma once

#include <memory>
#include <unordered_map>

namespace fwdetail {

// Registers a function that frees one kind of temporaries of this thread.
void AddTemporaryFreer(void (*freer)());
// Runs every registered freer of this thread.
void FreeTemporaries();

// The temporaries of one wrapper type T, keyed by handle H: attach binds a
// fresh wrapper to the handle, release makes it give the handle up.
template <typename T, typename H, void (*attach)(T&, H), void (*release)(T&)> class Temporaries {
  public:
    // make, when given, chooses the wrapper's kind for the handle.
    static T* Get(H handle, std::unique_ptr<T> (*make)(H) = nullptr) {
        auto& map = Table().map;
        auto it = map.find(handle);
        if (it != map.end()) {
            return it->second.get();
        }
        std::unique_ptr<T> object = make != nullptr ? make(handle) : std::make_unique<T>();
        T* raw = object.get();
        attach(*raw, handle);
        map.emplace(handle, std::move(object));
        return raw;
    }
    static void Free() { Table().Clear(); }

  private:
    struct Holder {
        std::unordered_map<H, std::unique_ptr<T>> map;
        Holder() { AddTemporaryFreer(&Free); }
        ~Holder() { Clear(); }
        void Clear() {
            for (auto& entry : map) {
                release(*entry.second);
            }
            map.clear();
        }
    };
    static Holder& Table() {
        thread_local Holder holder;
        return holder;
    }
};

} // namespace fwdetail
