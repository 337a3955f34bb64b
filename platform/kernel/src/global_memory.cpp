// GlobalAlloc and LocalAlloc (one family, as on Win32) with a per-process block table.
//
// A fixed block's handle is its address; a moveable block gets a handle of its own, an odd
// value that no block address can equal. Sizes are rounded up to multiples of 16 bytes and
// GlobalSize answers the rounded size. Anything not in the table fails without touching it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "alloc_failure.h"
#include "winkernel.h"

namespace tskernel {
namespace {

constexpr SIZE_T kRound = 16;

struct Block {
    std::unique_ptr<std::byte[]> data;
    SIZE_T size = 0; // rounded size
    bool moveable = false;
    UINT locks = 0;
};

struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, Block> byHandle;
    std::unordered_map<uintptr_t, uintptr_t> handleOfData; // data address -> handle
    uintptr_t nextMoveable = 0x5001;
};

Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

bool RoundSize(SIZE_T bytes, SIZE_T& rounded) {
    if (bytes > SIZE_T(1) << 40) {
        return false; // far beyond anything this system asks for: refuse, as Windows would
    }
    rounded = (bytes + kRound - 1) / kRound * kRound;
    return true;
}

std::unique_ptr<std::byte[]> NewData(SIZE_T rounded) {
    if (AllocationShouldFail()) {
        return nullptr;
    }
    // At least one unit, so that every block has an address of its own.
    return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[std::max(rounded, kRound)]);
}

Block* Find(Table& t, HGLOBAL mem) {
    auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
    return it == t.byHandle.end() ? nullptr : &it->second;
}

HGLOBAL Alloc(UINT flags, SIZE_T bytes) {
    SIZE_T rounded = 0;
    if (!RoundSize(bytes, rounded)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block block;
    block.data = NewData(rounded);
    if (!block.data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((flags & GMEM_ZEROINIT) != 0) {
        std::memset(block.data.get(), 0, std::max(rounded, kRound));
    }
    block.size = rounded;
    block.moveable = (flags & GMEM_MOVEABLE) != 0;
    auto data = reinterpret_cast<uintptr_t>(block.data.get());
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    uintptr_t handle = data;
    if (block.moveable) {
        handle = t.nextMoveable;
        t.nextMoveable += 2;
    }
    t.handleOfData[data] = handle;
    t.byHandle.emplace(handle, std::move(block));
    return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID Lock(HGLOBAL mem) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, mem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (b->moveable) {
        ++b->locks;
    }
    return b->data.get();
}

BOOL Unlock(HGLOBAL mem) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, mem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!b->moveable) {
        return TRUE; // a fixed block is never locked; Windows answers TRUE
    }
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->locks == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

HGLOBAL Free(HGLOBAL mem) {
    Block gone;
    {
        Table& t = TheTable();
        std::lock_guard lock(t.mutex);
        auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
        if (it == t.byHandle.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return mem;
        }
        gone = std::move(it->second);
        t.handleOfData.erase(reinterpret_cast<uintptr_t>(gone.data.get()));
        t.byHandle.erase(it);
    }
    return nullptr;
}

HGLOBAL ReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(mem));
    if (it == t.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((flags & GMEM_MODIFY) != 0) {
        return mem; // attributes only; nothing of them is kept here
    }
    SIZE_T rounded = 0;
    if (!RoundSize(bytes, rounded)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block& b = it->second;
    auto data = NewData(rounded);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr; // the old block stays as it was
    }
    SIZE_T keep = std::min(b.size, rounded);
    std::memcpy(data.get(), b.data.get(), keep);
    if ((flags & GMEM_ZEROINIT) != 0 && rounded > keep) {
        std::memset(data.get() + keep, 0, rounded - keep);
    }
    t.handleOfData.erase(reinterpret_cast<uintptr_t>(b.data.get()));
    auto newData = reinterpret_cast<uintptr_t>(data.get());
    if (b.moveable) {
        // Same handle, new storage.
        b.data = std::move(data);
        b.size = rounded;
        t.handleOfData[newData] = it->first;
        return mem;
    }
    // A fixed block's handle is its address, which changes with the storage.
    Block moved{std::move(data), rounded, false, 0};
    t.byHandle.erase(it);
    t.handleOfData[newData] = newData;
    t.byHandle.emplace(newData, std::move(moved));
    return reinterpret_cast<HGLOBAL>(newData);
}

SIZE_T Size(HGLOBAL mem) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    Block* b = Find(t, mem);
    if (b == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->size;
}

HGLOBAL HandleOf(LPCVOID pointer) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.handleOfData.find(reinterpret_cast<uintptr_t>(pointer));
    if (it == t.handleOfData.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(it->second);
}

} // namespace
} // namespace tskernel

using namespace tskernel;

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    return Alloc(flags, bytes);
}
LPVOID WINAPI GlobalLock(HGLOBAL mem) {
    return Lock(mem);
}
BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
    return Unlock(mem);
}
HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
    return Free(mem);
}
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    return ReAlloc(mem, bytes, flags);
}
SIZE_T WINAPI GlobalSize(HGLOBAL mem) {
    return Size(mem);
}
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
    return HandleOf(pointer);
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
    return Alloc(flags, bytes);
}
LPVOID WINAPI LocalLock(HLOCAL mem) {
    return Lock(mem);
}
BOOL WINAPI LocalUnlock(HLOCAL mem) {
    return Unlock(mem);
}
HLOCAL WINAPI LocalFree(HLOCAL mem) {
    return Free(mem);
}
HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
    return ReAlloc(mem, bytes, flags);
}
SIZE_T WINAPI LocalSize(HLOCAL mem) {
    return Size(mem);
}
HLOCAL WINAPI LocalHandle(LPCVOID pointer) {
    return HandleOf(pointer);
}
