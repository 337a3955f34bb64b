#include "process_state.h"

#include <cstring>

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

void CopyResourceLibraryPath(WCHAR (&out)[MAX_PATH]) {
    std::lock_guard<std::mutex> hold(UiLock());
    std::memcpy(out, Paths().resourceLibrary, sizeof out);
}

ProcessPaths CopyPaths() {
    std::lock_guard<std::mutex> hold(UiLock());
    return Paths();
}

} // namespace nqgdiui
