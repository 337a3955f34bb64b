/*
 * Keeps the window classes and the local half of each window in one registry behind one mutex.
 * Lookups hand out copies, so callers never hold a reference into the maps; changes go through
 * UpdateLocal, which edits the entry under the lock. CallLocalProc builds on this: it copies the
 * entry, releases the lock and only then runs the window procedure, which may freely use the
 * registry again.
 */
#include "local_windows.h"

#include "liveness.h"
#include "painting.h"

#include <map>
#include <mutex>

namespace tsuser::detail {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<WindowClass> classes;
    ATOM nextAtom = 0xC000;
    std::map<uint32_t, LocalWindow> windows;
};

Registry& Reg() {
    static Registry* registry = new Registry; // outlives thread-exit clean-up at process end
    return *registry;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

ATOM AddClass(WindowClass cls) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    // An empty or taken name gives 0, which is never a valid atom here as numbering starts at
    // 0xC000.
    if (cls.name.empty()) {
        return 0;
    }
    for (const auto& c : r.classes) {
        if (EqualNoCase(c.name, cls.name)) {
            return 0;
        }
    }
    cls.atom = r.nextAtom++;
    r.classes.push_back(cls);
    return cls.atom;
}

bool RemoveClass(const std::string& name) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    return std::erase_if(r.classes,
                         [&](const WindowClass& c) { return EqualNoCase(c.name, name); }) > 0;
}

std::optional<WindowClass> FindClass(const std::string& name) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    for (const auto& c : r.classes) {
        if (EqualNoCase(c.name, name)) {
            return c;
        }
    }
    return std::nullopt;
}

std::optional<WindowClass> FindClassByAtom(ATOM atom) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    for (const auto& c : r.classes) {
        if (c.atom == atom) {
            return c;
        }
    }
    return std::nullopt;
}

void PutLocal(LocalWindow window) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    // The id is both key and field; an entry with the same id is replaced.
    r.windows[window.id] = std::move(window);
}

void EraseLocal(uint32_t id) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    r.windows.erase(id);
}

std::optional<LocalWindow> GetLocal(uint32_t id) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(id);
    if (it == r.windows.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool UpdateLocal(uint32_t id, const std::function<void(LocalWindow&)>& fn) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(id);
    if (it == r.windows.end()) {
        return false;
    }
    // Runs with the registry locked, so fn must be short and must not call back into functions
    // that take this mutex, such as GetLocal.
    fn(it->second);
    return true;
}

std::vector<uint32_t> LocalWindowsOfThread(uint32_t tid) {
    auto& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<uint32_t> ids;
    for (const auto& [id, w] : r.windows) {
        if (w.tid == tid) {
            ids.push_back(id);
        }
    }
    return ids;
}

LRESULT CallLocalProc(uint32_t id, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto local = GetLocal(id);
    // A window procedure runs only on the thread that owns the window; calls from other threads
    // get 0.
    if (!local || local->tid != CurrentThreadId() || local->proc == nullptr) {
        return 0;
    }
    LRESULT internal = 0;
    // Internal messages are answered here and never reach the program's procedure.
    if (HandleInternal(id, msg, wParam, lParam, &internal)) {
        return internal;
    }
    if (msg == WM_SHOWWINDOW) {
        // Comes before the procedure, so its effects are in place when the program handles
        // WM_SHOWWINDOW.
        VisibilityChanged(id, wParam != 0);
    }
    return local->proc(reinterpret_cast<HWND>(static_cast<uintptr_t>(id)), msg, wParam, lParam);
}

} // namespace tsuser::detail
