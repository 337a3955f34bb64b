#include "handle_table.h"

#include <mutex>
#include <unordered_map>

namespace tskernel {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t next = 0x100;
};

// Never destroyed, so handles closed from static destructors of other code still work.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

} // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    uintptr_t value = t.next;
    t.next += 4; // Windows handles are multiples of 4; these fit a 32-bit HFILE
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle, ObjectKind kind) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end() || it->second->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

namespace {
bool Remove(HANDLE handle, bool (*accept)(ObjectKind, ObjectKind), ObjectKind kind) {
    std::shared_ptr<KernelObject> dropped; // released after the lock
    Table& t = TheTable();
    {
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == t.objects.end() || !accept(it->second->Kind(), kind)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        dropped = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}
} // namespace

bool RemoveHandle(HANDLE handle, ObjectKind kind) {
    return Remove(
        handle, [](ObjectKind have, ObjectKind want) { return have == want; }, kind);
}

bool RemoveAnyHandle(HANDLE handle, ObjectKind refused) {
    return Remove(
        handle, [](ObjectKind have, ObjectKind no) { return have != no; }, refused);
}

} // namespace tskernel

BOOL WINAPI CloseHandle(HANDLE handle) {
    // A find handle is closed with FindClose, as on Windows.
    return tskernel::RemoveAnyHandle(handle, tskernel::ObjectKind::Find) ? TRUE : FALSE;
}
