// HeapCreate and friends: each heap is a table of its blocks, so a foreign pointer or a
// destroyed heap fails instead of faulting.
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "alloc_failure.h"
#include "winkernel.h"

namespace tskernel {
namespace {

// One heap: every live block keyed by its address, together with the size the caller asked for.
// `mutex` guards `blocks` and `used`; `maximum` is set before the heap is registered and does not
// change after that.
struct Heap {
    std::mutex mutex;
    // The array is owned here, so erasing an entry frees the memory, and destroying the heap frees
    // all blocks left in it.
    std::unordered_map<uintptr_t, std::pair<std::unique_ptr<std::byte[]>, SIZE_T>> blocks;
    SIZE_T maximum = 0; // 0: may grow
    // Sum of the requested sizes in `blocks`. Each path that adds, resizes or drops a block must
    // adjust it under `mutex`, or the limit check in NewBlock drifts.
    SIZE_T used = 0;
};

// Registry of heaps. A handle is simply the address of its Heap, used as the key and never
// dereferenced before it is found here.
struct Heaps {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::unique_ptr<Heap>> all;
    Heap* process = nullptr;
};

// The process heap is created with the registry on first use. Neither is destroyed at exit, so
// static destructors can still free blocks.
Heaps& TheHeaps() {
    static Heaps* heaps = [] {
        auto* h = new Heaps;
        auto process = std::make_unique<Heap>();
        h->process = process.get();
        h->all.emplace(reinterpret_cast<uintptr_t>(process.get()), std::move(process));
        return h;
    }();
    return *heaps;
}

// The heap behind a handle; the registry lock is released before the heap's own is taken,
// which is safe because only HeapDestroy removes heaps and using a heap while destroying it
// is the caller's fault on Windows too.
Heap* Find(HANDLE handle) {
    Heaps& h = TheHeaps();
    std::lock_guard lock(h.mutex);
    auto it = h.all.find(reinterpret_cast<uintptr_t>(handle));
    if (it == h.all.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

// Allocates but does not record: the caller holds the heap's mutex, then updates `used` and
// `blocks` itself. The size cap is tested before the sum, so `used + bytes` cannot wrap for a huge
// request.
std::unique_ptr<std::byte[]> NewBlock(Heap& heap, SIZE_T bytes) {
    if (AllocationShouldFail() || bytes > (SIZE_T(1) << 40) ||
        (heap.maximum != 0 && heap.used + bytes > heap.maximum)) {
        return nullptr;
    }
    // A zero-byte request still gets one real byte, so that its address is unique and can serve as
    // a key.
    return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[bytes == 0 ? 1 : bytes]);
}

} // namespace
} // namespace tskernel

using namespace tskernel;

// The options and the initial size are ignored; only the maximum counts.
HANDLE WINAPI HeapCreate(DWORD, SIZE_T, SIZE_T maximumSize) {
    auto heap = std::make_unique<Heap>();
    heap->maximum = maximumSize;
    auto handle = reinterpret_cast<uintptr_t>(heap.get());
    Heaps& h = TheHeaps();
    std::lock_guard lock(h.mutex);
    h.all.emplace(handle, std::move(heap));
    return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI HeapDestroy(HANDLE handle) {
    // Declared before the lock so that it is destroyed after it: the blocks are freed once the
    // registry is unlocked.
    std::unique_ptr<Heap> gone;
    Heaps& h = TheHeaps();
    std::lock_guard lock(h.mutex);
    auto it = h.all.find(reinterpret_cast<uintptr_t>(handle));
    // The process heap is refused like an unknown handle, because `process` would be left
    // dangling.
    if (it == h.all.end() || it->second.get() == h.process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    gone = std::move(it->second);
    h.all.erase(it);
    return TRUE;
}

HANDLE WINAPI GetProcessHeap() {
    // `process` is written only while the registry is being built, so it is read without the lock.
    return reinterpret_cast<HANDLE>(TheHeaps().process);
}

LPVOID WINAPI HeapAlloc(HANDLE handle, DWORD flags, SIZE_T bytes) {
    Heap* heap = Find(handle);
    if (heap == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(heap->mutex);
    auto data = NewBlock(*heap, bytes);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((flags & HEAP_ZERO_MEMORY) != 0) {
        std::memset(data.get(), 0, bytes);
    }
    // The address is taken before `data` is moved into the table.
    void* p = data.get();
    heap->used += bytes;
    heap->blocks.emplace(reinterpret_cast<uintptr_t>(p), std::make_pair(std::move(data), bytes));
    return p;
}

// An unknown `mem`, NULL included, fails here and does not act as a fresh allocation.
LPVOID WINAPI HeapReAlloc(HANDLE handle, DWORD flags, LPVOID mem, SIZE_T bytes) {
    Heap* heap = Find(handle);
    if (heap == nullptr) {
        return nullptr;
    }
    std::lock_guard lock(heap->mutex);
    auto it = heap->blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SIZE_T old = it->second.second;
    if ((flags & HEAP_REALLOC_IN_PLACE_ONLY) != 0) {
        if (bytes > old) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        heap->used -= old - bytes;
        // Only the recorded size shrinks; the array keeps its length. After 100 to 40 in place, a
        // request for 60 in place is refused, since 40 is now the old size.
        it->second.second = bytes;
        return mem;
    }
    // The old block is taken out of the sum first, so the limit applies to the final state. With
    // maximum 100, used 80 and an old size of 60, growing to 70 checks 20 + 70 and passes. A
    // failure puts the 60 back.
    heap->used -= old;
    auto data = NewBlock(*heap, bytes);
    if (!data) {
        heap->used += old;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr; // the old block stays valid
    }
    std::memcpy(data.get(), mem, std::min(old, bytes));
    // Only the bytes beyond the old size are cleared; the copied ones stay.
    if ((flags & HEAP_ZERO_MEMORY) != 0 && bytes > old) {
        std::memset(data.get() + old, 0, bytes - old);
    }
    void* p = data.get();
    // This frees the memory behind `mem`, so it has to follow the copy.
    heap->blocks.erase(it);
    heap->used += bytes;
    heap->blocks.emplace(reinterpret_cast<uintptr_t>(p), std::make_pair(std::move(data), bytes));
    return p;
}

// NULL succeeds before the handle is looked at, so even a bad heap handle gives TRUE then.
BOOL WINAPI HeapFree(HANDLE handle, DWORD, LPVOID mem) {
    if (mem == nullptr) {
        return TRUE; // freeing NULL is allowed
    }
    Heap* heap = Find(handle);
    if (heap == nullptr) {
        return FALSE;
    }
    std::lock_guard lock(heap->mutex);
    auto it = heap->blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    heap->used -= it->second.second;
    heap->blocks.erase(it);
    return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE handle, DWORD, LPCVOID mem) {
    Heap* heap = Find(handle);
    if (heap == nullptr) {
        return static_cast<SIZE_T>(-1);
    }
    std::lock_guard lock(heap->mutex);
    auto it = heap->blocks.find(reinterpret_cast<uintptr_t>(mem));
    if (it == heap->blocks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<SIZE_T>(-1);
    }
    // The requested size, so a zero-byte block answers 0 although it occupies one byte.
    return it->second.second;
}
