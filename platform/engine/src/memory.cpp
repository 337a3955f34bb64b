// Pool memory with its tag, and the allocation filter of the tests.
#include "ts_engine.h"
#include "winddi.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// One mutex guards both the tags and the filter. The tags hold just the live blocks, keyed by
// address.
struct Pool {
    std::mutex mutex;
    std::map<const void*, ULONG> tags;
    tsengine::AllocFilter filter;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

} // namespace

extern "C" PVOID APIENTRY EngAllocMem(ULONG Flags, ULONG MemSize, ULONG Tag) {
    if (MemSize == 0) {
        return nullptr;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    // The filter runs with the pool locked, so it must not call back into the pool: the mutex is
    // not recursive. Returning true makes the allocation fail.
    if (pool.filter && pool.filter(MemSize, Tag)) {
        return nullptr;
    }
    // Without FL_ZERO_MEMORY the contents are undefined.
    void* p = (Flags & FL_ZERO_MEMORY) ? std::calloc(1, MemSize) : std::malloc(MemSize);
    if (p != nullptr) {
        pool.tags[p] = Tag;
    }
    return p;
}

extern "C" VOID APIENTRY EngFreeMem(PVOID Mem) {
    if (Mem == nullptr) {
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    // A pointer the pool never gave out is ignored rather than freed.
    if (pool.tags.erase(Mem) == 1) {
        std::free(Mem);
    }
}

namespace tsengine {

void SetAllocFailure(AllocFilter filter) {
    std::lock_guard lock(ThePool().mutex);
    ThePool().filter = std::move(filter);
}

void ClearAllocFailure() {
    // A null filter tests as false in EngAllocMem, so requests go through again.
    SetAllocFailure(nullptr);
}

size_t LiveAllocations() {
    std::lock_guard lock(ThePool().mutex);
    return ThePool().tags.size();
}

ULONG AllocationTag(const void* p) {
    std::lock_guard lock(ThePool().mutex);
    auto it = ThePool().tags.find(p);
    // Zero also stands for an unknown pointer, so it cannot be told from a block tagged 0.
    return it == ThePool().tags.end() ? 0 : it->second;
}

} // namespace tsengine
