/*
 * Maps the handles of this process to hive, path and access. Predefined keys are computed from
 * their number and never enter the map; the others are added by NewHandle and removed by
 * CloseHandle under one mutex.
 */
#include "key_handles.h"

#include "winreg.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace tsreg {
namespace {

std::mutex g_mutex;
std::map<uintptr_t, OpenKey> g_handles;
uintptr_t g_next = 0x1000; // well below the predefined keys at 0x80000000

} // namespace

bool IsPredefined(HKEY key) {
    auto v = reinterpret_cast<uintptr_t>(key);
    return v >= 0x80000000u && v <= 0x80000003u;
}

std::optional<OpenKey> LookupHandle(HKEY key) {
    if (IsPredefined(key)) {
        static constexpr Hive kHives[] = {Hive::ClassesRoot, Hive::CurrentUser, Hive::LocalMachine,
                                          Hive::Users};
        // The handle's offset from 0x80000000 is the index, so 0x80000002 gives LocalMachine;
        // kHives must keep this order.
        return OpenKey{kHives[reinterpret_cast<uintptr_t>(key) - 0x80000000u], {}, KEY_ALL_ACCESS};
    }
    std::lock_guard lock(g_mutex);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(key));
    if (it == g_handles.end()) {
        return std::nullopt;
    }
    // Returns a copy, which stays valid if another thread closes the handle.
    return it->second;
}

HKEY NewHandle(OpenKey key) {
    std::lock_guard lock(g_mutex);
    uintptr_t id = g_next;
    g_next += 4;
    g_handles.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
}

bool CloseHandle(HKEY key) {
    std::lock_guard lock(g_mutex);
    return g_handles.erase(reinterpret_cast<uintptr_t>(key)) == 1;
}

} // namespace tsreg
