/*
 * Keeps process-wide state in function-local statics; CopyPaths takes the non-recursive lock
 * itself, so a caller already holding it must use Paths().
 */
#include "process_state.h"

namespace nqgdiui {

ProcessPaths& Paths() {
    static ProcessPaths paths{};
    return paths;
}

std::mutex& UiLock() {
    static std::mutex lock;
    return lock;
}

HMODULE& ThisModule() {
    static HMODULE module = nullptr;
    return module;
}

ProcessPaths CopyPaths() {
    std::lock_guard<std::mutex> hold(UiLock());
    return Paths();
}

} // namespace nqgdiui
